// The online table with its extras against the table server: the touch input (the local
// player's own moves only while current, the online joker rule), the table chat through the
// server, the owner's kick-out from the details card, the invitation panel and the friend
// notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "online/ChatLayer.h"
#include "online/InvitationLayer.h"
#include "online/OnlineTableExtras.h"
#include "online/TablePlayerDetails.h"
#include "net/WSMessage.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/Menu.h"
#include "tests/support/NodeFinder.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/CheckBox.h"
#include "rules/CardModels.h"
#include "rules/CardSuit.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoThrowRules.h"
#include "rules/HandSolution.h"
#include "table/HandSolutionPreview.h"
#include "table/JokerPositionSelector.h"
#include "table/TableTouchInput.h"
#include "tests/rules/RulesTestUtil.h"
#include "ui/CardSuitHolder.h"
#include "tests/support/OnlineTableFlow.h"
#include "ui/Dialogs.h"
#include "ui/PlayerIcon.h"

using testsupport::LobbyWorld;
using testsupport::ServerFrame;
using testsupport::tap;

namespace {

LobbyWorld::Table twoSeats(bool isPrivate = false) {
    LobbyWorld::Table t;
    t.seed = 10; // the dealer sits at seat 0: the local player starts
    t.speed = 3;
    t.maxParticipants = 2;
    t.ownerId = "me";
    t.isPrivate = isPrivate;
    t.settings["NbPlayers"] = "2";
    t.settings["Score"] = "101";
    return t;
}

std::vector<int> typesTo(testsupport::TableServer& server, const std::string& user, size_t from) {
    std::vector<int> out;
    const auto frames = server.world().framesTo(user);
    for (size_t i = from; i < frames.size(); ++i) out.push_back(frames[i].messageType);
    return out;
}

class OnlineExtras : public OnlineTableFlow {
protected:
    void TearDown() override {
        ApplicationContext::OnlineState.friends.clear();
        OnlineTableFlow::TearDown();
    }
    void openWithBob(bool isPrivate = false) {
        tableId = addTable(twoSeats(isPrivate), {{1, "bob"}});
        ASSERT_NE(open(tableId), nullptr) << log().text();
    }
    void startGame() { ASSERT_TRUE(startWithBob(true)); }
    static bool isFriend(const std::string& name) {
        const auto& friends = ApplicationContext::OnlineState.friends;
        return std::any_of(friends.begin(), friends.end(), [&](const User& u) { return u.Username == name; });
    }
    plat::Vec2 worldOf(plat::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    plat::Vec2 discardPile() {
        const plat::Rect box = table->discardPileHolder->getBoundingBox();
        return table->tableLayer->convertToWorldSpace(plat::Vec2(box.getMidX(), box.getMidY()));
    }
    std::vector<ModalDialog*> dialogs() {
        return testsupport::findNodes<ModalDialog>(plat::Director::getInstance().getRunningScene());
    }
    // Drags the hand card under `card`'s centre onto the discard pile by touch; the id of the
    // card the input picked (the last whose centre lies right of the finger), -1 when none.
    int dragOntoDiscardPile(Card* card) {
        TableTouchInput* input = table->input.get();
        app().touchBegan(worldOf(card->getSprite()));
        const int id = input->heldCard ? input->heldCard->id : -1;
        app().touchMoved(discardPile() + plat::Vec2(0, 100));
        app().touchMoved(discardPile());
        app().touchEnded(discardPile());
        return id;
    }
    // The local player's turn after the draw, laid down with the run 5-6-7 of hearts (shown on
    // the table) and holding `hand` in this order (a touch on the middle of the last card picks it).
    void laidDownHolding(const std::vector<int>& hand) {
        using rt::cid;
        ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
        {
            auto lock = mgr->lock();
            const std::vector<int> run{cid(5, 'h'), cid(6, 'h'), cid(7, 'h')};
            rt::setHand(mgr, 0, run);
            DropModel drop;
            drop.playerId = 0;
            auto* meld = new CardSuitModel(0);
            for (int id : run) meld->cards.push_back(CardModel::fromCard(rt::deckCard(mgr, id)));
            drop.newMelds.push_back(meld);
            mgr->dropCardSuitsWithoutValidation(&drop);
            mgr->events.clear();
            rt::setHand(mgr, 0, hand);
            ZeltoPlayer* me = mgr->getPlayer(0);
            for (size_t i = 0; i < me->hand.size(); ++i) me->hand[i]->setRank(10 * static_cast<int>(i));
            mgr->state->currentPlayerId = 0;
            me->canDraw = false;
            me->hasDrawn = true;
            me->hasOpened = true;
            me->openedWithMinimum = true;
            me->mustOpen = false;
        }
        table->buildSuitHolders();
        table->refreshHand(mgr->getPlayer(0));
        table->setTouchEnabled(true);
        app().frames(2);
    }
    plat::Vec2 meldCentre() {
        const plat::Rect box = table->meldHolders.at(0)->frame->getBoundingBox();
        return table->tableLayer->convertToWorldSpace(plat::Vec2(box.getMidX(), box.getMidY()));
    }
    // A card of the local hand that is no joker and fits no meld on the table.
    Card* plainCard() {
        for (Card* c : ZeltoGameManager::getInstance()->getPlayer(0)->hand)
            if (!c->isJoker()) return c;
        return nullptr;
    }
};

} // namespace

TEST_F(OnlineExtras, EveryTableGetsTheInputTheChatTheDetailsAndTheInvitations) {
    // No install step: a table built straight away takes touches and has its panels.
    openWithBob();
    ASSERT_NE(table->input, nullptr);
    ASSERT_NE(table->touchListener, nullptr);
    EXPECT_TRUE(table->touchListener->onTouchCancelled != nullptr);
    ChatLayer* chat = OnlineTableExtras::chatOf(*table);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->getLocalZOrder(), 91);
    EXPECT_EQ(chat->id, tableId);
    // Two seated users: the chat button works.
    EXPECT_TRUE(chat->chatButton->isEnabled());
    TablePlayerDetails* details = OnlineTableExtras::detailsOf(*table);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(static_cast<plat::Node*>(table->playerDetailsLayer), details);
    EXPECT_EQ(details->getLocalZOrder(), 200);
    // Not private: no panel.
    InvitationLayer* invitations = OnlineTableExtras::invitationsOf(*table);
    ASSERT_NE(invitations, nullptr);
    EXPECT_FALSE(invitations->isVisible());
    EXPECT_EQ(invitations->inviteButton, nullptr);
}

TEST_F(OnlineExtras, ALocalThrowByDragGoesOutAndOutOfTurnTheSameDragIsRefused) {
    openWithBob();
    startGame();
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    Card* card = plainCard();
    ASSERT_NE(card, nullptr);
    const size_t from = sentCount();
    const int id = dragOntoDiscardPile(card);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(waitFor([&] {
        advance(0.05);
        return !sentSince(from).empty();
    }));
    EXPECT_EQ(sentSince(from)[0], "70|" + tableId + R"(|{"U":"me","AS":[{"T":15,"C":)" + std::to_string(id) + "}]}");
    ASSERT_EQ(mgr->state->currentPlayerId, 1);

    // Bob's turn: the same drag is refused with the error sound, and nothing more goes out.
    advance(0.5);
    table->setTouchEnabled(true);
    const size_t errors = played("sounds/error.wav");
    Card* other = plainCard();
    ASSERT_NE(other, nullptr);
    const size_t after = sentCount();
    app().drag(worldOf(other->getSprite()), discardPile(), 6);
    advance(0.5);
    EXPECT_TRUE(sync());
    EXPECT_EQ(sentCount(), after);
    EXPECT_EQ(played("sounds/error.wav"), errors + 1);
    EXPECT_GE(mgr->getPlayer(0)->findInHand(other->id), 0);
    // A tap on the main deck out of turn takes nothing.
    app().tap(table->tableLayer->convertToWorldSpace(table->mainDeckPosition));
    advance(0.3);
    EXPECT_TRUE(sync());
    EXPECT_EQ(sentCount(), after);
}

TEST_F(OnlineExtras, AfterTheOthersThrowATapTakesFromTheMainDeckAndADragThrows) {
    openWithBob();
    startGame();
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    ZeltoPlayer* me = mgr->getPlayer(0);
    const size_t before = sentCount();
    ASSERT_TRUE(table->throwLocalCard(plainCard()));
    // The server has the throw before bob moves.
    ASSERT_TRUE(waitFor([&] {
        advance(0.1);
        return mgr->state->currentPlayerId == 1 && !table->animating && !sentSince(before).empty();
    }));
    // Bob takes from the main deck and throws his last card.
    peerSends("bob", 70, R"({"U":"bob","AS":[{"T":10}]})");
    ASSERT_TRUE(waitFor([&] {
        advance(0.1);
        return mgr->getPlayer(1)->hasDrawn && !table->animating;
    }));
    const int bobsCard = mgr->getPlayer(1)->hand.back()->id;
    peerSends("bob", 70, R"({"U":"bob","AS":[{"T":15,"C":)" + std::to_string(bobsCard) + "}]}");
    ASSERT_TRUE(waitFor([&] {
        advance(0.1);
        return mgr->state->currentPlayerId == 0 && me->canDraw && !table->animating && table->touchEnabled();
    }));
    const size_t hand = me->hand.size();
    const size_t from = sentCount();
    app().tap(table->tableLayer->convertToWorldSpace(table->mainDeckPosition));
    ASSERT_TRUE(waitFor([&] {
        advance(0.1);
        return me->hand.size() == hand + 1 && !table->animating;
    }));
    advance(1);
    const int id = dragOntoDiscardPile(me->hand.back());
    ASSERT_GE(id, 0);
    ASSERT_TRUE(waitFor([&] {
        advance(0.05);
        return sentSince(from).size() >= 2;
    }));
    EXPECT_EQ(sentSince(from)[0], "70|" + tableId + R"(|{"U":"me","AS":[{"T":10}]})");
    EXPECT_EQ(sentSince(from)[1], "70|" + tableId + R"(|{"U":"me","AS":[{"T":15,"C":)" + std::to_string(id) + "}]}");
}

TEST_F(OnlineExtras, AJokerOnARunWithAnAceHasOnePlaceAndOnARunWithoutOneTheChooserAsks) {
    openWithBob();
    TableTouchInput* input = table->input.get();
    ASSERT_TRUE(input->hooks.jokerChooses);
    struct Case {
        std::vector<CardValue> values;
        bool chooses;
    };
    for (const Case& c : {Case{{CardValue::Ace, CardValue::Two, CardValue::Three}, false},
             Case{{static_cast<CardValue>(12), static_cast<CardValue>(13), CardValue::Ace}, false},
             Case{{CardValue::Four, CardValue::Five, CardValue::Six}, true}}) {
        std::vector<std::unique_ptr<Card>> cards;
        CardSuit run;
        run.type = CardSuitType::Run;
        for (CardValue v : c.values) {
            cards.push_back(std::make_unique<Card>());
            cards.back()->cardValue = v;
            run.cards.push_back(cards.back().get());
        }
        PlacableCardModel result;
        result.isJoker = true;
        result.placeable = true;
        result.freeJokerSlots = 2;
        EXPECT_EQ(input->hooks.jokerChooses(result, run), c.chooses);
    }
}

TEST_F(OnlineExtras, ATouchInTheDoubleTapWindowLeavesItsEndWhereItWas) {
    openWithBob();
    startGame();
    table->setTouchEnabled(true);
    TableTouchInput* input = table->input.get();
    const plat::Vec2 nothing(1250, 420);
    app().touchBegan(nothing);
    app().touchEnded(nothing);
    advance(0.15);
    app().touchBegan(nothing);
    EXPECT_EQ(input->tapCount, 2);
    // 0.25 s after the first touch and 0.1 s after the second: the window opened by the first
    // has closed (at the offline table the second would have opened it again).
    advance(0.1);
    EXPECT_EQ(input->tapCount, 0);
    app().touchEnded(nothing);
}

TEST_F(OnlineExtras, TheLastCardOfADrawnTurnIsThrownNeverPlaced) {
    using rt::cid;
    openWithBob();
    startGame();
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    laidDownHolding({cid(8, 'h')});
    ZeltoPlayer* me = mgr->getPlayer(0);
    me->cardsOnTable = ZeltoThrowRules::kWholeHandLaid;
    Card* last = rt::deckCard(mgr, cid(8, 'h'));
    EXPECT_EQ(ZeltoThrowRules::placementRefusal(*mgr->state, *me), HandMoveRefusal::kLastCardPlaced);
    const size_t from = sentCount();
    // The run takes the 8, but the last card stays for the throw.
    app().drag(worldOf(last->getSprite()), meldCentre(), 6);
    advance(0.5);
    EXPECT_TRUE(sync());
    EXPECT_TRUE(sentSince(from).empty());
    EXPECT_GE(me->findInHand(last->id), 0);
    EXPECT_EQ(table->meldHolders.at(0)->cardSuit->cards.size(), 3u);
    // Thrown, it goes out (with the whole hand on the table a card a meld takes may go).
    EXPECT_EQ(ZeltoThrowRules::throwRefusal(*mgr, *me, *last), HandMoveRefusal::kNone);
    dragOntoDiscardPile(last);
    ASSERT_TRUE(waitFor([&] {
        advance(0.05);
        return !sentSince(from).empty();
    }));
    EXPECT_EQ(
        sentSince(from)[0], "70|" + tableId + R"(|{"U":"me","AS":[{"T":15,"C":)" + std::to_string(last->id) + "}]}");
}

TEST_F(OnlineExtras, TheJokersChosenPlaceLaysItAndTheChooserLeaves) {
    using rt::cid;
    openWithBob();
    startGame();
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    laidDownHolding({cid(2, 'c'), cid(12, 's'), cid(15, 'c')});
    Card* joker = rt::deckCard(mgr, cid(15, 'c'));
    const size_t from = sentCount();
    app().drag(worldOf(joker->getSprite()), meldCentre(), 6);
    advance(0.3);
    JokerPositionSelector* chooser = table->jokerChooser;
    ASSERT_TRUE(chooser->isVisible());
    // Drawn over the joker let go on the table.
    plat::Node* root = plat::Director::getInstance().getRunningScene();
    EXPECT_GT(testsupport::drawPlace(root, chooser->panel), testsupport::drawPlace(root, joker->getSprite()));
    ASSERT_NE(chooser->highButton, nullptr);
    tap(app(), chooser->highButton);
    app().frames(2);
    EXPECT_FALSE(chooser->isVisible()) << "the chooser left with the choice";
    EXPECT_LT(mgr->getPlayer(0)->findInHand(joker->id), 0);
    ASSERT_TRUE(waitFor([&] {
        advance(0.05);
        return !sentSince(from).empty();
    }));
    EXPECT_NE(sentSince(from)[0].find(R"("T":13,"C":)" + std::to_string(joker->id)), std::string::npos)
        << sentSince(from)[0];
    // The table takes touches again.
    const plat::Vec2 nothing(1250, 420);
    app().touchBegan(nothing);
    EXPECT_GE(table->input->tapCount, 1);
    app().touchEnded(nothing);
}

TEST_F(OnlineExtras, TheAssistToggleShowsTheComputersReadingOfTheLocalHandAndHidesIt) {
    using rt::cid;
    openWithBob();
    startGame();
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    {
        auto lock = mgr->lock();
        rt::setHand(
            mgr, 0, {cid(2, 'c'), cid(3, 'c'), cid(4, 'c'), cid(9, 'h'), cid(9, 's'), cid(9, 'd'), cid(12, 'd')});
    }
    HandSolutionPreview* preview = table->handSolutionPreview.get();
    ASSERT_FALSE(preview->isVisible());
    const size_t from = sentCount();
    table->btnAssistCallback();
    ASSERT_TRUE(preview->isVisible());
    ASSERT_NE(preview->solution, nullptr);
    // The best reading at the hardest level: the run and the group laid, the queen left over,
    // on clones of the hand (the hand itself is untouched).
    EXPECT_EQ(preview->solution->melds.size(), 2u);
    ASSERT_EQ(preview->solution->remaining.size(), 1u);
    EXPECT_EQ(preview->solution->remaining[0]->id, cid(12, 'd'));
    EXPECT_NE(preview->solution->remaining[0], rt::deckCard(mgr, cid(12, 'd')));
    EXPECT_EQ(mgr->getPlayer(0)->hand.size(), 7u);
    table->btnAssistCallback();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(sync());
    EXPECT_TRUE(sentSince(from).empty()) << "nothing of it goes to the server";
}

TEST_F(OnlineExtras, ChatLinesComeBackFromTheServerAndFreeTextWaitsForTheSwitch) {
    openWithBob();
    ChatLayer* chat = OnlineTableExtras::chatOf(*table);
    ASSERT_NE(chat, nullptr);
    // A free-text line while the table's switch is off: nothing.
    table->chatOn = false;
    peerSends("bob", 51, R"({"Username":"bob","DisplayName":"","Message":"hi there","Type":4})");
    EXPECT_TRUE(sync());
    waitFor([] { return false; }, 0.3);
    EXPECT_TRUE(dialogs().empty());
    // A predefined text is shown, by bob's seat (at the top with two users).
    peerSends("bob", 51, R"({"Username":"bob","DisplayName":"","Message":"chat_text_2","Type":1})");
    ASSERT_TRUE(waitFor([&] { return !dialogs().empty(); }));
    const plat::Node* content = dialogs().front()->contentNode;
    EXPECT_GT(content->getPosition().y, 450);
    advance(3.5);
    EXPECT_TRUE(dialogs().empty());
    // With the switch on, free text shows; a line of another table never.
    table->chatOn = true;
    peerSends("bob", 51, R"({"Username":"bob","DisplayName":"","Message":"hi there","Type":4})");
    ASSERT_TRUE(waitFor([&] { return !dialogs().empty(); }));
    advance(5.5);
    WSMessage other;
    other.MessageType = 51;
    other.ReferenceId = "another-table";
    other.Data = R"({"Username":"bob","DisplayName":"","Message":"chat_text_2","Type":1})";
    table->onServerMessageReceived(&other);
    app().frames(1);
    EXPECT_TRUE(dialogs().empty());

    // The local pick goes to the table and comes back to the sender too.
    const size_t from = sentCount();
    chat->selector->selectedText.clear();
    for (auto* w : testsupport::findNodes<plat::ui::Widget>(chat->selector))
        if (w->getName() == "chat_text_5") {
            chat->selector->onChatTextItemSelected(w);
            break;
        }
    ASSERT_TRUE(waitFor([&] { return !dialogs().empty(); }));
    EXPECT_EQ(sentSince(from).at(0),
        "51|" + tableId + R"(|{"Username":"me","DisplayName":"","Message":"chat_text_5","Type":1})");
    EXPECT_LT(dialogs().front()->contentNode->getPosition().y, 450);
}

TEST_F(OnlineExtras, TheOwnerKicksOutASeatedUserFromTheDetailsCardBeforeTheStart) {
    openWithBob();
    TablePlayerDetails* details = OnlineTableExtras::detailsOf(*table);
    ASSERT_NE(details, nullptr);
    int fetched = 0;
    details->fetchProfile = [&](const std::string& id, TablePlayerDetails::ProfileReply reply) {
        ++fetched;
        UserProfileData profile;
        profile.Id = id;
        reply(true, profile, 200);
    };
    // One's own badge opens nothing; bob's opens the card.
    tap(app(), table->playerIcons[0]->avatarButton);
    app().frames(1);
    EXPECT_FALSE(details->isVisible());
    tap(app(), table->playerIcons[1]->avatarButton);
    app().frames(1);
    ASSERT_TRUE(details->isVisible());
    EXPECT_EQ(fetched, 1);
    auto* kick = dynamic_cast<plat::ui::Button*>(details->buttonsLayer()->getChildByName("kickOutButton"));
    ASSERT_NE(kick, nullptr);
    const size_t bob0 = server().world().framesTo("bob").size();
    tap(app(), kick);
    app().frames(1);
    EXPECT_FALSE(details->isVisible());
    EXPECT_TRUE(sync());
    EXPECT_EQ(typesTo(server(), "bob", bob0), std::vector<int>{42});
}

TEST_F(OnlineExtras, TheOwnersPrivateTableInvitesFriendsAndTheGamesStartHidesThePanel) {
    server().world().peer("dan", "Dan");
    ApplicationContext::OnlineState.friends.clear();
    User dan;
    dan.Username = "dan";
    dan.DisplayName = "Dan";
    ApplicationContext::OnlineState.friends.push_back(dan);
    openWithBob(true);
    InvitationLayer* invitations = OnlineTableExtras::invitationsOf(*table);
    ASSERT_NE(invitations, nullptr);
    ASSERT_TRUE(invitations->isVisible());
    ASSERT_NE(invitations->inviteButton, nullptr);
    EXPECT_EQ(invitations->getLocalZOrder(), 150);
    tap(app(), invitations->inviteButton);
    app().frames(1);
    auto* box = dynamic_cast<plat::ui::CheckBox*>(invitations->friendsList->getItem(0)->getChildByName("chk"));
    ASSERT_NE(box, nullptr);
    tap(app(), box);
    app().frames(1);
    auto danPeer = server().world().peer("dan");
    const size_t dan0 = danPeer.inbox().size();
    const size_t from = sentCount();
    tap(app(), invitations->sendButton);
    app().frames(1);
    EXPECT_TRUE(sync());
    EXPECT_EQ(sentSince(from).at(0), "43|" + tableId + R"(|["dan"])");
    const auto toDan = danPeer.inbox();
    ASSERT_EQ(toDan.size(), dan0 + 1);
    EXPECT_EQ(toDan.back().messageType, 43);
    EXPECT_EQ(toDan.back().referenceId, tableId);
    EXPECT_FALSE(box->isVisible());

    startGame();
    EXPECT_FALSE(invitations->isVisible());
}

TEST_F(OnlineExtras, ASeatedUsersFriendRequestIsAnsweredFromTheNotice) {
    openWithBob();
    server().world().peer("bob").sendFriendRequest("me");
    ASSERT_TRUE(waitFor([&] { return !dialogs().empty(); }));
    EXPECT_EQ(played("sounds/notif-1.wav"), 1u);
    auto* accept = testsupport::findNode<plat::ui::Button>(plat::Director::getInstance().getRunningScene(),
        [](plat::ui::Button* b) { return b->getName() == "acceptButton"; });
    ASSERT_NE(accept, nullptr);
    advance(0.4);
    const size_t bob0 = server().world().framesTo("bob").size();
    tap(app(), accept);
    app().frames(1);
    EXPECT_TRUE(sync());
    const auto toBob = server().world().framesTo("bob");
    ASSERT_EQ(typesTo(server(), "bob", bob0), std::vector<int>{46});
    EXPECT_EQ(toBob.back().referenceId, "me");
    EXPECT_EQ(toBob.back().data, "true");
    advance(0.5);
    // The server made them friends (48 to me): the client keeps bob among the friends; the
    // acceptance notice is bob's side.
    EXPECT_TRUE(waitFor([&] { return dialogs().empty(); }));
    // Both sides' lists: nothing pending any more, friends on both accounts and here.
    EXPECT_TRUE(waitFor([&] { return isFriend("bob"); }));
    EXPECT_TRUE(GameServerProxy::getInstance()->receivedFriendRequests.empty());
    EXPECT_TRUE(server().world().account("bob").sentRequests.empty());
    EXPECT_TRUE(server().world().account("me").receivedRequests.empty());
    EXPECT_EQ(server().world().account("bob").friends, std::vector<std::string>{"me"});
    EXPECT_EQ(server().world().account("me").friends, std::vector<std::string>{"bob"});
}

// The other way round: the request made from the details card at the table, answered by the
// other client; both sides' lists follow, and the card no longer offers a request.
TEST_F(OnlineExtras, AFriendRequestFromTheDetailsCardIsAnsweredAndBothListsFollow) {
    openWithBob();
    TablePlayerDetails* details = OnlineTableExtras::detailsOf(*table);
    ASSERT_NE(details, nullptr);
    details->fetchProfile = [](const std::string& id, TablePlayerDetails::ProfileReply reply) {
        UserProfileData profile;
        profile.Id = id;
        reply(true, profile, 200);
    };
    tap(app(), table->playerIcons[1]->avatarButton);
    app().frames(1);
    ASSERT_TRUE(details->isVisible());
    auto* request = dynamic_cast<plat::ui::Button*>(details->buttonsLayer()->getChildByName("friendRequestButton"));
    ASSERT_NE(request, nullptr);
    tap(app(), request);
    app().frames(1);
    EXPECT_FALSE(details->isVisible());
    ASSERT_TRUE(sync());
    EXPECT_EQ(server().world().account("me").sentRequests, std::vector<std::string>{"bob"});
    EXPECT_EQ(server().world().account("bob").receivedRequests, std::vector<std::string>{"me"});
    const auto& sentHere = GameServerProxy::getInstance()->sentFriendRequests;
    ASSERT_EQ(sentHere.size(), 1u);
    EXPECT_EQ(sentHere[0].Username, "bob");
    // Asked already: the card offers the request disabled.
    tap(app(), table->playerIcons[1]->avatarButton);
    app().frames(1);
    request = dynamic_cast<plat::ui::Button*>(details->buttonsLayer()->getChildByName("friendRequestButton"));
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->isEnabled());
    tap(app(), details->getChildByName("closeButton"));

    server().world().peer("bob").answerFriendRequest("me", true);
    ASSERT_TRUE(waitFor([&] { return isFriend("bob"); }));
    EXPECT_TRUE(GameServerProxy::getInstance()->sentFriendRequests.empty());
    EXPECT_TRUE(server().world().account("me").sentRequests.empty());
    EXPECT_TRUE(server().world().account("bob").receivedRequests.empty());
    EXPECT_TRUE(waitFor([&] { return !dialogs().empty(); })) << "the 'is now your friend' notice";
    // A friend's card offers no request.
    tap(app(), table->playerIcons[1]->avatarButton);
    app().frames(1);
    EXPECT_EQ(details->buttonsLayer()->getChildByName("friendRequestButton"), nullptr);
}
