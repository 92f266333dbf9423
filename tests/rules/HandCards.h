#pragma once

// Cards by face for the computer-player tests: the real 108-card deck, picked by value,
// suit letter and deck (0 blue, 1 red), plus table melds put on the game manager's table
// for the duration of a test.

#include <memory>
#include <string>
#include <vector>

#include "rules/Card.h"
#include "rules/CardSuit.h"
#include "rules/Croupier.h"
#include "rules/ZeltoGameManager.h"

class HandCards {
public:
    HandCards() : deck_(Croupier::GetCardDeck(GameType::Zelto)) {}
    ~HandCards() {
        ZeltoGameManager::getInstance()->tableMelds = savedTable_;
        for (Card* card : deck_) delete card;
    }
    HandCards(const HandCards&) = delete;
    HandCards& operator=(const HandCards&) = delete;

    static int idOf(int value, char suit, int deckIndex = 0) {
        int s = suit == 'h' ? 0 : suit == 'c' ? 1 : suit == 'd' ? 2 : 3;
        return 54 * deckIndex + 4 * (value - 1) + s + 1;
    }
    Card* card(int value, char suit, int deckIndex = 0) { return byId(idOf(value, suit, deckIndex)); }
    // Jokers 0..3: ids 53, 54, 107, 108.
    Card* joker(int index = 0) { return byId(index < 2 ? 53 + index : 105 + index); }
    Card* byId(int id) { return deck_.at(size_t(id - 1)); }

    // "7h 7c J 9s2": value + suit letter (+ deck digit), "J" / "J1".. for jokers.
    std::vector<Card*> hand(const std::string& text) {
        std::vector<Card*> out;
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && text[i] == ' ') ++i;
            size_t j = text.find(' ', i);
            if (j == std::string::npos) j = text.size();
            if (j > i) out.push_back(parse(text.substr(i, j - i)));
            i = j;
        }
        return out;
    }

    // Lays a meld (fresh clones of the given cards) on the manager's table with the next id.
    CardSuit* table(const std::string& text) {
        if (!tableTouched_) {
            savedTable_ = ZeltoGameManager::getInstance()->tableMelds;
            ZeltoGameManager::getInstance()->tableMelds.clear();
            tableTouched_ = true;
        }
        auto meld = std::make_unique<CardSuit>();
        for (Card* card : hand(text)) {
            clones_.emplace_back(card->clone());
            meld->cards.push_back(clones_.back().get());
        }
        meld->lock(true);
        auto& onTable = ZeltoGameManager::getInstance()->tableMelds;
        meld->id = int(onTable.size()) + 1;
        meld->cardLimit = 14;
        meld->updatePlacableCards();
        onTable.push_back(meld.get());
        melds_.push_back(std::move(meld));
        return onTable.back();
    }

private:
    Card* parse(const std::string& token) {
        if (token[0] == 'J' && (token.size() == 1 || isdigit(static_cast<unsigned char>(token[1]))))
            return joker(token.size() > 1 ? token[1] - '0' : 0);
        size_t k = 0;
        int value = 0;
        if (token[0] == 'A') {
            value = 1;
            k = 1;
        } else if (token[0] == 'Q') {
            value = 12;
            k = 1;
        } else if (token[0] == 'K') {
            value = 13;
            k = 1;
        } else if (token[0] == 'V') {
            value = 11;
            k = 1;
        } // valet: the jack
        else {
            while (k < token.size() && isdigit(static_cast<unsigned char>(token[k])))
                value = value * 10 + (token[k++] - '0');
        }
        char suit = token[k];
        int deckIndex = k + 1 < token.size() ? token[k + 1] - '0' : 0;
        return card(value, suit, deckIndex);
    }

    std::vector<Card*> deck_;
    std::vector<std::unique_ptr<Card>> clones_;
    std::vector<std::unique_ptr<CardSuit>> melds_;
    std::vector<CardSuit*> savedTable_;
    bool tableTouched_ = false;
};
