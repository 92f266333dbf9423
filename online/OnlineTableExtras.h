#pragma once
// What every online table builds on top of its game at the end of its set-up: the table chat,
// the player details card, the owner's invitation panel and the friend notices. Each hooks
// into the table's server messages and observer; the table's touch input is the table's own
// (CardTable).
class ChatLayer;
class InvitationLayer;
class OnlineZeltoGameScene;
class TablePlayerDetails;

class OnlineTableExtras {
public:
    // Builds the extras into the table (its set-up calls it once).
    static void attach(OnlineZeltoGameScene& table);

    // The extras a table holds (null when it has none of that kind).
    static ChatLayer* chatOf(OnlineZeltoGameScene& table);
    static TablePlayerDetails* detailsOf(OnlineZeltoGameScene& table);
    static InvitationLayer* invitationsOf(OnlineZeltoGameScene& table);
};
