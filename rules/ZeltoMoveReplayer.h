#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "rules/ZeltoMessageData.h"

// Replays the game-action messages a table receives from the game server on the rules engine
// bound to the calling thread (the engine thread), through the game manager's operations, so
// that every table applies the same moves in the same order, each only when its own engine can
// take it.
//
// Holding: messages wait, in arrival order, until the game has started, its round is dealt and
// not over, play is on and the current player owes no penalty turn (its skip comes with the
// previous discard's continuation). A message that will never apply (the game is over, the
// acting user plays at no seat) is logged and dropped. The table calls pump() after every
// continuation it runs and every message it receives.
//
// Applying, item by item for the player the message names (U):
// - a vote (17) hands its votes to the table and, when every active player accepted and the
//   round is not over, ends the round as a redeal; votes are never held past a round end (a
//   vote seen while the round is over is dropped);
// - 9 naming the local user makes that user's next replayed draw or throw the server's;
// - draws (10, 11), lay-downs (12), placements (13, 14) and throws (15) are replayed only for
//   the current player, a throw only once that player has drawn; any other move is logged and
//   dropped with the rest of the message;
// - a lay-down none of whose cards is in the mover's hand is skipped (it would mark the player
//   as having laid down); a joker's value is written only into a card in the mover's hand; a
//   joker without a value stands for nothing;
// - a draw or throw the server made for the local user that the engine refuses (the local
//   user's own move crossed it) is reported: the table reloads the game.
class ZeltoMoveReplayer {
public:
    struct Listener {
        // An item 9 naming the local user: the server plays the local turn now.
        std::function<void()> serverTakesLocalTurn;
        // The server's draw or throw for the local user was replayed.
        std::function<void()> serverMoveReplayed;
        // The server's draw or throw for the local user could not be replayed.
        std::function<void()> serverMoveRefused;
        // The votes of a relayed vote (user name to accepted), before the tally.
        std::function<void(const std::map<std::string, bool>&)> votes;
        // A message or the rest of one dropped, with the reason (also logged).
        std::function<void(const std::string&)> dropped;
    };

    explicit ZeltoMoveReplayer(std::string localUsername);

    void setListener(Listener listener) { listener_ = std::move(listener); }
    const std::string& localUsername() const { return localUsername_; }

    // Takes one received message and replays what can be replayed now.
    void receive(ZeltoMessageData message);
    // Replays the held messages that the engine can now take.
    void pump();
    // For a server's own copy of the game: replays the message at once when the engine can
    // take it now (nothing is held), and returns the items that were replayed.
    std::vector<ZeltoActionItem> replayNow(const ZeltoMessageData& message);
    // Drops the held messages (logged with the reason): a state is loaded, the table leaves.
    void clear(const char* reason);
    size_t held() const { return held_.size(); }
    // The local user's next replayed draw or throw is the server's.
    bool serverPlaysLocal() const { return playedByServer_; }

private:
    enum class Ready { Now, Hold, Never };
    Ready readiness(const ZeltoMessageData& message) const;
    void apply(const ZeltoMessageData& message);
    void drop(const std::string& reason);

    std::string localUsername_;
    std::deque<ZeltoMessageData> held_;
    bool playedByServer_ = false;
    bool pumping_ = false;
    std::vector<ZeltoActionItem>* replayed_ = nullptr; // collects what replayNow replayed
    Listener listener_;
};
