#pragma once
// A started four-player round with the meld panel over it; the test chooses the local
// player's hand and the melds on the table, opens the panel and drags cards in it.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Button.h"
#include "rules/CardSuit.h"
#include "table/DroppingCards.h"
#include "table/JokerPositionSelector.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/table/OverlayFixture.h"
#include "ui/CardSuitHolder.h"

class MeldPanelTest : public rt::GameFixtureOn<OverlayTest> {
protected:
    void SetUp() override {
        GameFixtureOn::SetUp();
        startRound(4);
        panel = DroppingCards::create(false);
        ASSERT_NE(panel, nullptr);
        panel->setContentSize(plat::Director::getInstance().getVisibleSize());
        panel->setPosition(0, 0);
        panel->setVisible(false);
        scene->addChild(panel, 100);
        closes = plat::Director::getInstance().getEventDispatcher().addCustomEventListener(
            kCloseDropEvent, [this](plat::EventCustom*) { ++closed; });
    }
    void TearDown() override {
        plat::Director::getInstance().getEventDispatcher().removeCustomEventListeners(kCloseDropEvent);
        GameFixtureOn::TearDown();
    }

    ZeltoPlayer* me() { return player(0); }

    // The local player's turn with this hand (ranked in this order), not yet opened.
    void myTurn(std::initializer_list<int> hand, bool drawn = false) {
        setHand(0, hand);
        for (size_t i = 0; i < me()->hand.size(); ++i) me()->hand[i]->setRank(10 * int(i));
        turnOf(0, drawn);
    }

    void open() {
        panel->setVisible(true);
        panel->build(me());
        app().frames(1);
    }

    Card* row(int id) {
        for (Card* c : panel->handRow)
            if (c->id == id) return c;
        return nullptr;
    }
    std::vector<int> rowIds() {
        std::vector<int> ids = rt::ids(panel->handRow);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static std::vector<int> sortedIds(const std::vector<Card*>& cards) {
        std::vector<int> ids = rt::ids(cards);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    plat::Vec2 worldOf(Card* c) { return panel->cardBatch->convertToWorldSpace(c->getSprite()->getPosition()); }
    void expectAt(Card* c, const plat::Vec2& at) {
        const plat::Vec2 p = worldOf(c);
        EXPECT_NEAR(p.x, at.x, 0.01f);
        EXPECT_NEAR(p.y, at.y, 0.01f);
    }
    // A point on the visible strip of a hand-row card (neighbours overlap from the right).
    plat::Vec2 pickPoint(Card* c) { return worldOf(c) - plat::Vec2(45, 0); }
    plat::Vec2 centreOf(CardSuitHolder& h) { return panel->meldLayer->convertToWorldSpace(h.frame->getPosition()); }
    plat::Vec2 newMeldAt(size_t i) { return centreOf(*panel->newMelds.at(i)); }
    CardSuitHolder* copyOf(int meldId) {
        for (auto& h : panel->tableMeldCopies)
            if (h->cardSuit->id == meldId) return h.get();
        return nullptr;
    }

    // Drags the hand-row card with this id and lets it go at `to`; the panel's 0.5 s moves run.
    void lay(int cardId, const plat::Vec2& to) {
        Card* c = row(cardId);
        ASSERT_NE(c, nullptr) << "card " << cardId << " not in the hand row";
        app().drag(pickPoint(c), to);
        app().advance(0.6);
    }
    void layAll(std::initializer_list<int> ids, const plat::Vec2& to) {
        for (int id : ids) lay(id, to);
    }
    void doubleTap(const plat::Vec2& at) {
        app().tap(at);
        app().tap(at);
        app().advance(0.3);
    }
    void tapChooser(bool high) {
        ASSERT_TRUE(panel->jokerSelector->isVisible());
        plat::MenuItem* b = high ? panel->jokerSelector->highButton : panel->jokerSelector->lowButton;
        ASSERT_NE(b, nullptr);
        app().tap(worldCentre(b));
    }
    void pressMeld() { app().tap(worldCentre(panel->meldButton)); }
    void pressReset() { app().tap(worldCentre(panel->resetButton)); }

    std::string label() { return panel->totalLabel->getString(); }
    bool labelGreen() { return panel->totalLabel->getTextColor() == plat::Color4B(0, 255, 20, 255); }
    bool labelRed() { return panel->totalLabel->getTextColor() == plat::Color4B(255, 0, 20, 255); }

    // The table meld and the panel's copy of it hold the same cards.
    void expectCopyMatchesTable(int meldId) {
        CardSuit* table = mgr->getCardSuitById(meldId);
        CardSuitHolder* copy = copyOf(meldId);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(sortedIds(copy->cardSuit->cards), sortedIds(table->cards)) << "copy of meld " << meldId;
        for (Card* c : copy->cardSuit->cards) {
            EXPECT_TRUE(c->getSprite()->isVisible());
            for (Card* t : table->cards) {
                if (t->id == c->id) { EXPECT_EQ(c->gameValue, t->gameValue) << "card " << c->id; }
            }
        }
    }
    // The last lay-down the game manager queued (event 12), or null.
    const DropModel* lastLayDown() {
        for (auto it = mgr->events.rbegin(); it != mgr->events.rend(); ++it)
            if (it->type == ZeltoEvent::CardsDropped) return it->dropModel;
        return nullptr;
    }

    DroppingCards* panel = nullptr;
    plat::EventListenerCustom* closes = nullptr;
    int closed = 0;
};
