#pragma once

// Helpers for the rules tests: card ids by face, cards of the manager's deck by id, and a
// fixture that sets up a game whose hands the test chooses.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "rules/CardSuit.h"
#include "rules/Croupier.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"

namespace rt {

// Id of a card of the rummy deck: value 1..13 (15 joker), suit 'h' 'c' 'd' 's', deck 0 (blue) or 1.
inline int cid(int value, char suit, int deck = 0) {
    int suitIndex = suit == 'h' ? 0 : suit == 'c' ? 1 : suit == 'd' ? 2 : 3;
    int id = value == 15 ? 53 + (suit == 'c' ? 1 : 0) : 4 * (value - 1) + suitIndex + 1;
    return id + 54 * deck;
}

inline CardType suitOf(char suit) {
    return suit == 'h' ? CardType::Hearts
        : suit == 'c'  ? CardType::Clubs
        : suit == 'd'  ? CardType::Diamonds
                       : CardType::Spades;
}

// Cards made outside any deck; the owner deletes them.
struct CardBox {
    std::vector<std::unique_ptr<Card>> cards;
    Card* make(int value, char suit, int deck = 0) {
        Card* c = Card::create(suitOf(suit), CardValue(value));
        c->id = cid(value, suit, deck);
        cards.emplace_back(c);
        return c;
    }
    Card* joker(int n = 0) {
        Card* c = Card::create(n % 2 ? CardType::Clubs : CardType::Hearts, CardValue::Joker);
        c->id = (n % 2 ? 54 : 53) + 54 * (n / 2);
        cards.emplace_back(c);
        return c;
    }
};

inline std::vector<int> ids(const std::vector<Card*>& cards) {
    std::vector<int> out;
    for (const Card* c : cards) out.push_back(c->id);
    return out;
}

inline CardModel* model(const Card* c, int gameValue = -1, bool fixed = false) {
    return new CardModel(c->id, int(c->cardValue), int(c->cardType), gameValue < 0 ? c->gameValue : gameValue, fixed);
}

// The card of the manager's deck with that id, or null.
inline Card* deckCard(ZeltoGameManager* mgr, int id) {
    for (Card* c : mgr->deck)
        if (c->id == id) return c;
    return nullptr;
}

// Replaces the player's hand with these cards, taken out of every other hand and pile; the
// cards that were in the hand go under the main deck. The caller holds the manager's lock
// when other threads may look.
inline void setHand(ZeltoGameManager* mgr, int playerId, const std::vector<int>& cardIds) {
    for (int id : cardIds) {
        Card* c = deckCard(mgr, id);
        for (auto& [pid, p] : mgr->players)
            p->hand.erase(std::remove(p->hand.begin(), p->hand.end(), c), p->hand.end());
        mgr->mainDeck.erase(std::remove(mgr->mainDeck.begin(), mgr->mainDeck.end(), c), mgr->mainDeck.end());
        mgr->trash.erase(std::remove(mgr->trash.begin(), mgr->trash.end(), c), mgr->trash.end());
    }
    ZeltoPlayer* p = mgr->getPlayer(playerId);
    for (Card* c : p->hand) mgr->mainDeck.insert(mgr->mainDeck.begin(), c);
    p->hand.clear();
    for (int id : cardIds) p->hand.push_back(deckCard(mgr, id));
}

// A game of the given size with every seat dealt, then hands replaced as the test wishes.
// `Base` is the test fixture it extends (screens' tests put it on their headless fixture).
template <class Base> class GameFixtureOn : public Base {
protected:
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    ZeltoGameState state;

    void SetUp() override {
        Base::SetUp();
        ZeltoEventsDispatcher::getInstance()->stopAndWait();
        mgr->stopCurrentGame();
    }
    void TearDown() override {
        mgr->stopCurrentGame();
        Base::TearDown();
    }

    // A started round with `players` seats (seed 1 unless given), events cleared.
    void startRound(int players = 4, uint32_t seed = 1) {
        // A dispatcher thread may be serving already: its passes take the manager's lock too.
        auto guard = mgr->lock();
        state = ZeltoGameState();
        state.nbPlayers = players;
        state.seed = seed;
        mgr->initDeck();
        ZeltoGameManager::seedGenerator(seed);
        state.starterId = int(seed % uint32_t(players));
        mgr->initNewGame(&state);
        mgr->startGame();
        mgr->startNewRound();
        mgr->events.clear();
    }
    Card* card(int id) { return deckCard(mgr, id); }
    ZeltoPlayer* player(int id) { return mgr->getPlayer(id); }
    // Replaces the player's hand with these cards (taken out of every other place).
    void setHand(int playerId, std::initializer_list<int> cardIds) { setHand(playerId, std::vector<int>(cardIds)); }
    void setHand(int playerId, const std::vector<int>& cardIds) { rt::setHand(mgr, playerId, cardIds); }
    // Makes it the player's turn, after a draw or not.
    void turnOf(int playerId, bool drawn) {
        for (auto& [id, p] : mgr->players) {
            p->canDraw = false;
            p->hasDrawn = false;
        }
        ZeltoPlayer* p = player(playerId);
        state.currentPlayerId = playerId;
        p->hasDrawn = drawn;
        p->canDraw = !drawn;
        p->canDrop = true;
        mgr->playing = true;
    }
    // Lays a meld on the table for a player, through the unchecked path.
    CardSuit* tableMeld(int playerId, std::initializer_list<int> cardIds, std::initializer_list<int> jokerValues = {}) {
        ZeltoPlayer* p = player(playerId);
        std::vector<int> keep = ids(p->hand);
        bool opened = p->hasOpened, withMin = p->openedWithMinimum;
        int minimum = state.currentMinimum;
        setHand(playerId, cardIds);
        DropModel drop;
        drop.playerId = playerId;
        auto* m = new CardSuitModel(0);
        auto jv = jokerValues.begin();
        for (int id : cardIds) {
            Card* c = card(id);
            int value = c->gameValue;
            bool fixed = false;
            if (c->cardValue == CardValue::Joker && jv != jokerValues.end()) {
                value = *jv++;
                fixed = value != 15;
            }
            m->cards.push_back(new CardModel(c->id, int(c->cardValue), int(c->cardType), value, fixed));
        }
        drop.newMelds.push_back(m);
        size_t before = mgr->tableMelds.size();
        mgr->dropCardSuitsWithoutValidation(&drop);
        EXPECT_EQ(mgr->tableMelds.size(), before + 1) << "meld not laid";
        // Back to the hand and flags the test had.
        setHand(playerId, keep);
        p->hasOpened = opened;
        p->openedWithMinimum = withMin;
        state.currentMinimum = minimum;
        mgr->events.clear();
        return mgr->tableMelds.back();
    }
    std::vector<int> eventTypes() {
        std::vector<int> t;
        for (const ZeltoCustomEventData& e : mgr->events) t.push_back(e.type);
        return t;
    }
};

class GameFixture : public GameFixtureOn<::testing::Test> {};

} // namespace rt
