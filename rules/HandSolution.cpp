#include "rules/HandSolution.h"

#include <algorithm>

#include "rules/Card.h"
#include "rules/CardSuit.h"

HandSolution::HandSolution()
{
    // A hand's clones and the candidate melds of its analysis: room for the usual numbers.
    ownedCards_.reserve(32);
    ownedMelds_.reserve(64);
}
HandSolution::~HandSolution() = default;

Card* HandSolution::own(std::unique_ptr<Card> card)
{
    ownedCards_.push_back(std::move(card));
    return ownedCards_.back().get();
}

CardSuit* HandSolution::own(std::unique_ptr<CardSuit> meld)
{
    ownedMelds_.push_back(std::move(meld));
    return ownedMelds_.back().get();
}

std::unique_ptr<HandSolutionModel> HandSolution::toModel() const
{
    auto model = std::make_unique<HandSolutionModel>();
    model->points = points;
    model->cardCount = cardCount;
    model->hasDrawn = hasDrawn;
    model->remainingJokers = remainingJokers;
    for (const Card* card : remaining) model->remaining.push_back(CardModel::fromCard(card));
    for (const auto& [meldId, cards] : placements) {
        CardModelList& list = model->placements[meldId];
        for (const Card* card : cards) list.push_back(CardModel::fromCard(card));
    }
    for (const CardSuit* meld : melds) {
        auto* suit = new CardSuitModel(meld->id);
        for (const Card* card : meld->cards) suit->cards.push_back(CardModel::fromCard(card));
        model->melds.push_back(suit);
    }
    return model;
}

HandSolutionModel::HandSolutionModel() = default;

HandSolutionModel::~HandSolutionModel()
{
    for (CardSuitModel* meld : melds) delete meld;
    for (auto& entry : placements) deleteCardModels(entry.second);
    deleteCardModels(remaining);
}

std::unique_ptr<HandSolution> ZeltoCommonHelper::buildHandSolution(const HandSolutionModel* model,
                                                                   const std::vector<Card*>& cards)
{
    auto solution = std::make_unique<HandSolution>();
    if (!model) return solution;
    solution->points = model->points;
    solution->cardCount = model->cardCount;
    solution->hasDrawn = model->hasDrawn;
    solution->remainingJokers = model->remainingJokers;

    // Each card of `cards` is cloned at most once, on first use.
    std::vector<std::pair<int, Card*>> clones;
    auto cloneOf = [&](int id) -> Card* {
        for (auto& [cloneId, clone] : clones)
            if (cloneId == id) return clone;
        auto it = std::find_if(cards.begin(), cards.end(), [id](const Card* c) { return c && c->id == id; });
        if (it == cards.end()) return nullptr;
        Card* clone = solution->own(std::unique_ptr<Card>((*it)->clone()));
        clones.emplace_back(id, clone);
        return clone;
    };

    for (const CardModel* entry : model->remaining)
        if (Card* card = cloneOf(entry->id)) solution->remaining.push_back(card);
    for (const auto& [meldId, list] : model->placements) {
        std::vector<Card*>& target = solution->placements[meldId];
        for (const CardModel* entry : list)
            if (Card* card = cloneOf(entry->id)) target.push_back(card);
    }
    for (const CardSuitModel* suitModel : model->melds) {
        CardSuit* meld = solution->own(std::make_unique<CardSuit>());
        meld->id = suitModel->id;
        for (const CardModel* entry : suitModel->cards) {
            Card* card = cloneOf(entry->id);
            if (!card) continue;
            if (card->isJoker()) card->gameValue = entry->gameValue;
            meld->cards.push_back(card);
        }
        meld->lock(true);
        solution->melds.push_back(meld);
    }
    return solution;
}
