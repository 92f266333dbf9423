/*
 * Copies, compares to empty and frees the id-based snapshots that describe cards, melds and
 * lay-downs. Copies are deep, down to the single card models, so two snapshots never share an
 * entry and each destructor can delete its own.
 */
#include "rules/CardModels.h"

CardModel* CardModel::fromCard(const Card* card) {
    return new CardModel(card->id, int(card->cardValue), int(card->cardType), card->gameValue, card->valueFixed);
}

CardModelList copyCardModels(const CardModelList& list) {
    CardModelList copy;
    copy.reserve(list.size());
    // Null entries stay null, so indexes in the copy match those in the source.
    for (const CardModel* m : list) copy.push_back(m ? new CardModel(*m) : nullptr);
    return copy;
}

void deleteCardModels(CardModelList& list) {
    for (CardModel* m : list) delete m;
    list.clear();
}

CardSuitModel::CardSuitModel(const CardSuitModel& other) : id(other.id), cards(copyCardModels(other.cards)) {}

CardSuitModel& CardSuitModel::operator=(const CardSuitModel& other) {
    if (this != &other) {
        // Copying comes before deleting, so the old cards survive if an allocation throws.
        CardModelList copy = copyCardModels(other.cards);
        deleteCardModels(cards);
        cards = std::move(copy);
        id = other.id;
    }
    return *this;
}

CardSuitModel::~CardSuitModel() { deleteCardModels(cards); }

DropModel::DropModel(const DropModel& other) : playerId(other.playerId), extraCards(other.extraCards) {
    for (const CardSuitModel* m : other.newMelds) newMelds.push_back(m ? new CardSuitModel(*m) : nullptr);
    for (const auto& [meldId, list] : other.placements) placements[meldId] = copyCardModels(list);
}

DropModel& DropModel::operator=(const DropModel& other) {
    if (this != &other) {
        // After the swaps the local copy holds the old contents, and its destructor frees them.
        DropModel copy(other);
        std::swap(playerId, copy.playerId);
        std::swap(extraCards, copy.extraCards);
        std::swap(newMelds, copy.newMelds);
        std::swap(placements, copy.placements);
    }
    return *this;
}

DropModel::~DropModel() {
    for (CardSuitModel* m : newMelds) delete m;
    newMelds.clear();
    for (auto& [meldId, list] : placements) deleteCardModels(list);
}

// A placement key with an empty list counts as nothing to lay, and extraCards is ignored.
bool DropModel::empty() const {
    if (!newMelds.empty()) return false;
    for (const auto& [meldId, list] : placements)
        if (!list.empty()) return false;
    return true;
}
