/*
 * Builds the deck for a game type by choosing back colours, values and suits, then creating one
 * card per combination in nested loops. Ids come from a running counter starting at 1, so changing
 * the order of the loops or of the lists changes which card gets which id.
 */
#include "rules/Croupier.h"

std::vector<Card*> Croupier::GetCardDeck(GameType type) {
    std::vector<CardBackColor> backs;
    std::vector<int> values;
    std::vector<CardType> suits = {CardType::Hearts, CardType::Clubs, CardType::Diamonds, CardType::Spades};
    switch (type) {
        case GameType::Zelto:
            backs = {CardBackColor::Blue, CardBackColor::Red};
            for (int v = 1; v <= 13; ++v) values.push_back(v);
            // With the jokers, each back colour gives 13 * 4 + 2 = 54 cards, so the blue jokers
            // get ids 53 and 54 and the red cards start at 55.
            values.push_back(15);
            break;
        case GameType::Deck32:
            backs = {CardBackColor::Blue};
            values = {7, 8, 9, 10, 11, 12, 13, 1};
            break;
        case GameType::HiLo:
            backs = {CardBackColor::Blue};
            for (int v = 1; v <= 13; ++v) values.push_back(v);
            break;
        case GameType::RSP:
            backs = {CardBackColor::Blue, CardBackColor::Red};
            values = {1, 2, 3};
            suits = {CardType::Clubs};
            break;
        default: return {};
    }

    std::vector<Card*> deck;
    int nextId = 1;
    for (CardBackColor back : backs) {
        for (int value : values) {
            // Jokers are made with the first half of the suit list only (hearts and clubs).
            size_t suitCount = value == CardValue::Joker ? suits.size() / 2 : suits.size();
            for (size_t s = 0; s < suitCount; ++s) {
                Card* card = Card::create(suits[s], CardValue(value), back);
                card->id = nextId++;
                deck.push_back(card);
            }
        }
    }
    return deck;
}
