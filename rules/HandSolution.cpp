/*
 * Gives a solution the storage for its cloned cards and melds, and converts solutions to and from
 * records that name cards by id. Clones and melds are constructed in blocks of 32 places taken
 * from a cache of the calling thread; the solution's destructor ends the objects and hands the
 * blocks back. toModel copies a solution into records the model owns. buildHandSolution goes the
 * other way: it clones the given cards by id, fills the melds and locks each one.
 */
#include "rules/HandSolution.h"

#include <algorithm>
#include <new>

#include "rules/Card.h"
#include "rules/CardSuit.h"

namespace {

constexpr size_t kBlockSize = 32;

// Under AddressSanitizer every block is freed at once, so that a card or meld used after its
// solution ended is reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kKeptBlocks = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kKeptBlocks = 0;
#else
constexpr size_t kKeptBlocks = 32;
#endif
#else
constexpr size_t kKeptBlocks = 32;
#endif

// Blocks of a size, kept by the thread that let them go for the next solution it makes (the
// computer player analyses several hands a turn). A few are kept; the rest are freed.
template <class T> class BlockCache {
public:
    // The objects in a cached block were destroyed before it was given back, so only raw memory is
    // freed here, with the alignment it was allocated with.
    ~BlockCache() {
        for (void* block : free_) ::operator delete(block, std::align_val_t(alignof(T)));
    }
    void* take() {
        if (free_.empty()) return ::operator new(sizeof(T) * kBlockSize, std::align_val_t(alignof(T)));
        void* block = free_.back();
        free_.pop_back();
        return block;
    }
    void give(void* block) {
        if (free_.size() < kKeptBlocks)
            free_.push_back(block);
        else
            ::operator delete(block, std::align_val_t(alignof(T)));
    }

private:
    std::vector<void*> free_;
};

template <class T> BlockCache<T>& blockCache() {
    // One cache per thread needs no lock. A solution destroyed on another thread than the one that
    // built it simply leaves its blocks in that thread's cache.
    thread_local BlockCache<T> cache;
    return cache;
}

// The next free place of the blocks (a new block when the last one is full).
template <class T, class Blocks> void* nextPlace(Blocks& blocks, size_t& inBlock) {
    // inBlock counts the used places of the last block only: the 33rd object opens a second block
    // and takes its place 0. Blocks are never resized, so pointers to earlier objects stay valid.
    if (blocks.empty() || inBlock == kBlockSize) {
        blocks.push_back(blockCache<T>().take());
        inBlock = 0;
    }
    return static_cast<T*>(blocks.back()) + inBlock++;
}

template <class T, class Blocks> void releaseBlocks(Blocks& blocks, size_t inBlock) {
    for (size_t b = 0; b < blocks.size(); ++b) {
        T* items = static_cast<T*>(blocks[b]);
        // Only the last block can be partly filled. With 40 objects the first block has 32 to
        // destroy and the second 8; going further would destroy objects that were never
        // constructed.
        const size_t count = b + 1 == blocks.size() ? inBlock : kBlockSize;
        for (size_t i = 0; i < count; ++i) items[i].~T();
        blockCache<T>().give(blocks[b]);
    }
    blocks.clear();
}

} // namespace

HandSolution::HandSolution() = default;

HandSolution::~HandSolution() {
    // The lists of plain pointers are emptied first, then the melds end before the cards, because
    // melds hold pointers to cards.
    melds.clear();
    placements.clear();
    remaining.clear();
    ownedMelds_.clear();
    ownedCards_.clear();
    releaseBlocks<CardSuit>(meldBlocks_, meldsInBlock_);
    releaseBlocks<Card>(cardBlocks_, cardsInBlock_);
}

Card* HandSolution::ownClone(const Card& card) { return card.cloneAt(nextPlace<Card>(cardBlocks_, cardsInBlock_)); }

CardSuit* HandSolution::newMeld() { return new (nextPlace<CardSuit>(meldBlocks_, meldsInBlock_)) CardSuit(); }

Card* HandSolution::own(std::unique_ptr<Card> card) {
    // When the vector grows it moves the unique_ptr, not the object, so pointers returned earlier
    // remain good.
    ownedCards_.push_back(std::move(card));
    return ownedCards_.back().get();
}

CardSuit* HandSolution::own(std::unique_ptr<CardSuit> meld) {
    ownedMelds_.push_back(std::move(meld));
    return ownedMelds_.back().get();
}

std::unique_ptr<HandSolutionModel> HandSolution::toModel() const {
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

HandSolutionModel::~HandSolutionModel() {
    for (CardSuitModel* meld : melds) delete meld;
    for (auto& entry : placements) deleteCardModels(entry.second);
    deleteCardModels(remaining);
}

std::unique_ptr<HandSolution> ZeltoCommonHelper::buildHandSolution(
    const HandSolutionModel* model, const std::vector<Card*>& cards) {
    auto solution = std::make_unique<HandSolution>();
    if (!model) return solution;
    solution->points = model->points;
    solution->cardCount = model->cardCount;
    solution->hasDrawn = model->hasDrawn;
    solution->remainingJokers = model->remainingJokers;

    // Each card of `cards` is cloned at most once, on first use.
    std::vector<std::pair<int, Card*>> clones;
    // Returns the clone already made for the id, so a card named in several lists is one object in
    // the solution. An id that is not among the given cards yields null, and the loops below leave
    // that entry out.
    auto cloneOf = [&](int id) -> Card* {
        for (auto& [cloneId, clone] : clones)
            if (cloneId == id) return clone;
        auto it = std::find_if(cards.begin(), cards.end(), [id](const Card* c) { return c && c->id == id; });
        if (it == cards.end()) return nullptr;
        Card* clone = solution->ownClone(**it);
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
        CardSuit* meld = solution->newMeld();
        meld->id = suitModel->id;
        for (const CardModel* entry : suitModel->cards) {
            Card* card = cloneOf(entry->id);
            if (!card) continue;
            // A joker takes the value recorded for this meld, which the card passed in need not
            // hold at the moment. It is set before the meld is locked; natural cards keep the
            // value of their clone.
            if (card->isJoker()) card->gameValue = entry->gameValue;
            meld->cards.push_back(card);
        }
        meld->lock(true);
        solution->melds.push_back(meld);
    }
    return solution;
}
