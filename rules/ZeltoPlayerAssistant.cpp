/*
 * Turns a hand of cards into a plan for the turn: which melds to form, which leftover cards fit
 * melds on the table, what to lay down and which card to throw. getBestSolution is the centre: it
 * clones the hand into a HandSolution, lets the finders list overlapping candidate melds, has
 * GetBestCombination pick compatible ones, first without jokers and then with jokers from what is
 * left, and splits the rest into placements and remaining cards. The lay-down and discard methods
 * read that solution afterwards. Clones and melds belong to the solution, so pointers to them must
 * not outlive it. Table melds come from the shared game manager, so a result fits the table as it
 * stood during the analysis.
 */
#include "rules/ZeltoPlayerAssistant.h"

#include <algorithm>
#include <array>

#include <boost/container/small_vector.hpp>
#include <cstdint>

#include "rules/RulesPlatform.h"
#include "rules/Card.h"
#include "rules/CardModels.h"
#include "rules/CardSuit.h"
#include "rules/Croupier.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoPlayer.h"

namespace {

// A set of card ids (1 to 108, two decks) as two words of bits.
struct IdSet {
    // Ids 0 to 63 live in lo and 64 to 127 in hi; id 70, for example, is bit 6 of hi.
    uint64_t lo = 0, hi = 0;
    void add(int id) {
        // An id out of range is ignored, so such a card would never count as shared between two
        // melds.
        if (id < 0 || id >= 128) return;
        if (id < 64)
            lo |= uint64_t(1) << id;
        else
            hi |= uint64_t(1) << (id - 64);
    }
    bool intersects(const IdSet& o) const { return (lo & o.lo) || (hi & o.hi); }
    bool operator==(const IdSet& o) const { return lo == o.lo && hi == o.hi; }
};

// Jokers are included here, which the duplicate test of the candidates needs.
IdSet allIds(const CardSuit* meld) {
    IdSet set;
    for (const Card* card : meld->cards) set.add(card->id);
    return set;
}

// Jokers are left out because the candidates of the joker finders carry clones of one joker, all
// with the same id. Counting that id would make any two joker melds exclude each other.
IdSet naturalIds(const CardSuit* meld) {
    IdSet set;
    for (const Card* card : meld->cards)
        if (!card->isJoker()) set.add(card->id);
    return set;
}

bool isValid(const CardSuit* meld) { return meld->status == CardSuitStatus::Valid; }

// A meld of the analysis, owned by the solution: its open places are never asked for.
CardSuit* analysisMeld(HandSolution& owner) {
    CardSuit* meld = owner.newMeld();
    meld->tracksPlaceables = false;
    return meld;
}

// The working meld of a finder, emptied for its next start.
CardSuit& workingMeld(CardSuit& working) {
    working.clear();
    return working;
}

// The cards of a hand by face value (1 to 14) or by suit (1, 2, 4, 8, at index 0 to 3), jokers
// left out, in the hand's order: the maps' contents in their key order, without the map.
struct ByValue {
    // The index is the face value itself, so slot 0 stays empty. A ninth card of a value would
    // move the list to the heap, not fail.
    std::array<boost::container::small_vector<Card*, 8>, 15> lists; // two decks: 8 of a value
    explicit ByValue(const std::vector<Card*>& cards) {
        for (Card* card : cards) {
            const int value = int(card->cardValue);
            if (!card->isJoker() && value >= 1 && value <= 14) lists[size_t(value)].push_back(card);
        }
    }
    template <class F> void forEach(F&& f) {
        for (int value = 1; value <= 14; ++value) f(lists[size_t(value)]);
    }
};

struct BySuit {
    std::array<boost::container::small_vector<Card*, 16>, 4> lists;
    explicit BySuit(const std::vector<Card*>& cards) {
        for (Card* card : cards) {
            if (card->isJoker()) continue;
            // The suits are single bits, mapped here to a dense index. A card with another suit
            // value lands in no list and takes no part in the search for runs.
            switch (int(card->cardType)) {
                case 1: lists[0].push_back(card); break;
                case 2: lists[1].push_back(card); break;
                case 4: lists[2].push_back(card); break;
                case 8: lists[3].push_back(card); break;
                default: break;
            }
        }
    }
    // The lists are passed as mutable so that the joker run finder can sort them in place.
    template <class F> void forEach(F&& f) {
        for (auto& list : lists) f(list);
    }
};

// Candidate melds of one finder call, with the duplicate test of the finders: a working meld
// is not offered again when an earlier candidate has the same cards.
class CandidateList {
public:
    explicit CandidateList(HandSolution& owner) : owner_(owner) {}

    // Offers the working meld's cards as a new candidate; `sort` is the lock of the copy.
    void offer(const CardSuit& working, bool sort) {
        // Sets are compared, not card order: the run 5-6-7 grown from the 5 and again from the 7
        // gives the same ids and is kept once.
        IdSet ids = allIds(&working);
        for (size_t i = 0; i < melds_.size(); ++i)
            if (melds_[i]->cards.size() == working.cards.size() && ids_[i] == ids) return;
        // The candidate needs a meld of its own, since the finder empties the working meld for its
        // next start.
        CardSuit* meld = analysisMeld(owner_);
        meld->cards = working.cards;
        meld->lock(sort);
        meld->points = meld->meldPoints();
        melds_.push_back(meld);
        ids_.push_back(ids);
    }
    // Takes a finished meld without the duplicate test. The group finder with a joker builds one
    // meld per face value, so its melds cannot repeat.
    void add(CardSuit* meld) {
        melds_.push_back(meld);
        ids_.push_back(allIds(meld));
    }
    // Moves the list out, so this is the last call on the object. The melds themselves stay with
    // the solution.
    std::vector<CardSuit*> take() { return std::move(melds_); }

private:
    HandSolution& owner_;
    std::vector<CardSuit*> melds_;
    boost::container::small_vector<IdSet, 32> ids_;
};

// Drops the melds of more than `count` cards, keeping the others' order.
void keepAtMost(std::vector<CardSuit*>& melds, int count) {
    // The order of the kept melds matters: GetBestCombination keeps the first of several equal
    // scores.
    melds.erase(std::remove_if(melds.begin(), melds.end(),
                    [count](const CardSuit* meld) { return int(meld->cards.size()) > count; }),
        melds.end());
}

std::vector<CardSuit*> atMost(const std::vector<CardSuit*>& melds, int count) {
    std::vector<CardSuit*> out;
    for (CardSuit* meld : melds)
        if (int(meld->cards.size()) <= count) out.push_back(meld);
    return out;
}

// This is a reference to the manager's live list, not a snapshot, so it must not be held across a
// change of the table.
const std::vector<CardSuit*>& tableMelds() { return ZeltoGameManager::getInstance()->tableMelds; }

bool placeableOnTable(Card* card) { return ZeltoGameManager::getInstance()->isPlacableCard(card); }

CardModel* modelOf(const Card* card) { return CardModel::fromCard(card); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Maps

std::map<int, std::vector<Card*>> ZeltoPlayerAssistant::getGroupsMap(const std::vector<Card*>& cards) {
    std::map<int, std::vector<Card*>> map;
    // Naming a key creates its empty list, so the map has the keys 1 to 14 even for an empty hand.
    for (int value = 1; value <= 14; ++value) map[value];
    for (Card* card : cards)
        if (!card->isJoker()) map[int(card->cardValue)].push_back(card);
    return map;
}

std::map<int, std::vector<Card*>> ZeltoPlayerAssistant::getSequencesMap(const std::vector<Card*>& cards) {
    std::map<int, std::vector<Card*>> map;
    // As with the values, each suit key exists even when the hand has no card of that suit.
    for (int suit : {1, 2, 4, 8}) map[suit];
    for (Card* card : cards)
        if (!card->isJoker()) map[int(card->cardType)].push_back(card);
    return map;
}

// ---------------------------------------------------------------------------------------------
// Candidate finders

std::vector<CardSuit*> ZeltoPlayerAssistant::getGroupSuits(HandSolution& owner, const std::vector<Card*>& cards) {
    // Grows one group from each card of a value and offers it at three cards and at each size
    // after that. Four cards a, b, c, d that all fit together give abc, abcd and, from the start
    // d, abd; the other starts only repeat these sets and are refused by offer. The smaller groups
    // matter because the search may need to leave a card for another meld or for the throw.
    CandidateList result(owner);
    CardSuit reused;
    reused.tracksPlaceables = false;
    reused.cards.reserve(16);
    ByValue(cards).forEach([&](const auto& list) {
        if (list.size() < 3) return;
        for (Card* start : list) {
            CardSuit& working = workingMeld(reused);
            if (working.isValidToDrop(start)) working.addCardWithNoValidation(start, false);
            for (Card* card : list) {
                if (!working.isValidToDrop(card)) continue;
                working.addCardWithNoValidation(card, false);
                if (working.cards.size() >= 3) result.offer(working, true);
            }
        }
    });
    return result.take();
}

std::vector<CardSuit*> ZeltoPlayerAssistant::getSequenceSuits(HandSolution& owner, const std::vector<Card*>& cards) {
    // Grows a run from each card of a suit, taking one fitting card per pass. Shorter runs are
    // offered on the way to longer ones, so 5-6-7 stays available beside 5-6-7-8 when the 8 serves
    // better elsewhere.
    CandidateList result(owner);
    CardSuit reused;
    reused.tracksPlaceables = false;
    reused.cards.reserve(16);
    BySuit(cards).forEach([&](const auto& list) {
        if (list.size() < 3) return;
        for (size_t first = 0; first < list.size(); ++first) {
            CardSuit& working = workingMeld(reused);
            working.addCardWithNoValidation(list[first], false);
            // A card already in the run never fits it again (its value is taken): skip it
            // instead of asking.
            boost::container::small_vector<bool, 16> inRun(list.size(), false);
            // The start was added above without being asked for, so it has to be marked by hand.
            inRun[first] = true;
            bool added = true;
            while (added) {
                added = false;
                for (size_t i = 0; i < list.size(); ++i) {
                    if (inRun[i] || !working.isValidToDrop(list[i])) continue;
                    working.addCardWithNoValidation(list[i], false);
                    inRun[i] = true;
                    added = true;
                    if (isValid(&working)) result.offer(working, true);
                    // The scan restarts at the front because the new card can make an earlier one
                    // fit. With the list 7, 5, 6 and the start 5, a meld that takes only
                    // neighbours refuses the 7, takes the 6, and takes the 7 on the next pass.
                    break;
                }
            }
        }
    });
    return result.take();
}

std::vector<CardSuit*> ZeltoPlayerAssistant::getGroupSuitsRequiringJoker(
    HandSolution& owner, Card* joker, const std::vector<Card*>& cards) {
    // Builds at most one meld per face value: the joker and exactly two natural cards. All fitting
    // cards are added first and the size is judged afterwards, so a value with three fitting cards
    // ends at four and is dropped, as is one whose second card is refused.
    CandidateList result(owner);
    ByValue(cards).forEach([&](const auto& list) {
        if (list.size() < 2) return;
        CardSuit* meld = analysisMeld(owner);
        // Each candidate gets its own clone because a joker carries the value it stands for, and
        // that value differs from meld to meld.
        meld->addCardWithNoValidation(owner.ownClone(*joker), false);
        for (Card* card : list)
            if (meld->isValidToDrop(card)) meld->addCardWithNoValidation(card, false);
        if (meld->cards.size() != 3) return;
        meld->lock(true);
        meld->points = meld->meldPoints();
        result.add(meld);
    });
    return result.take();
}

std::vector<CardSuit*> ZeltoPlayerAssistant::getSequenceSuitsRequiringJoker(
    HandSolution& owner, Card* joker, const std::vector<Card*>& cards) {
    // Starts a run from the joker and each card of the suit in turn, then adds fitting cards in
    // one pass. One pass relies on the list being sorted by value first; the natural run finder
    // works on unsorted lists and rescans instead.
    CandidateList result(owner);
    CardSuit reused;
    reused.tracksPlaceables = false;
    reused.cards.reserve(16);
    BySuit(cards).forEach([&](auto& list) {
        if (list.size() < 2) return;
        Croupier::stableSortFew(list.begin(), list.end(), Croupier::CardValueComparer());
        for (Card* start : list) {
            Card* jokerClone = owner.ownClone(*joker);
            // The clone starts with a free value, whatever the joker in the hand was last used
            // for.
            jokerClone->valueFixed = false;
            CardSuit& working = workingMeld(reused);
            working.addCardWithNoValidation(jokerClone, false);
            working.addCardWithNoValidation(start, false);
            for (Card* card : list) {
                // The start is recognised by id, so its twin from the other deck is still put to
                // the meld.
                if (card->id == start->id || !working.isValidToDrop(card)) continue;
                working.addCardWithNoValidation(card, false);
                // A run is offered only while the meld counts no joker as extra, that is, when the
                // joker has a place in it.
                if (working.cards.size() >= 3 && working.extraJokers == 0) result.offer(working, false);
            }
        }
    });
    return result.take();
}

// ---------------------------------------------------------------------------------------------
// Combination search

std::vector<CardSuit*> ZeltoPlayerAssistant::filterValidRemaining(
    const CardSuit* meld, const std::vector<CardSuit*>& list) {
    // Keeps the melds that share no natural card with the given one. Two melds that share only the
    // joker's id remain compatible.
    IdSet used = naturalIds(meld);
    std::vector<CardSuit*> out;
    for (CardSuit* other : list)
        if (!allIds(other).intersects(used)) out.push_back(other);
    return out;
}

// Chooses up to k melds, at most four, that share no natural card and together use no more than n
// cards. The first combination of exactly n cards wins outright, whatever its points; otherwise
// the highest points win and a tie keeps the combination found first. No candidate may have more
// than n cards: the first level does not test for it, and the callers filter beforehand.
std::vector<CardSuit*> ZeltoPlayerAssistant::GetBestCombination(
    const std::vector<CardSuit*>& candidates, int n, int k) {
    // The search runs on indices with precomputed sizes, points and card sets; it visits the
    // combinations in the same order as a search over the meld lists would.
    const int count = int(candidates.size());
    // Scratch lists kept from one search to the next (the computer player searches every turn).
    thread_local std::vector<int> size, points, every, r1, r2, r3;
    thread_local std::vector<IdSet> natural, all;
    // Every entry is overwritten, so nothing of the previous search on this thread shows through.
    size.assign(size_t(count), 0);
    points.assign(size_t(count), 0);
    natural.assign(size_t(count), IdSet());
    all.assign(size_t(count), IdSet());
    for (int i = 0; i < count; ++i) {
        size[i] = int(candidates[i]->cards.size());
        points[i] = candidates[i]->points;
        natural[i] = naturalIds(candidates[i]);
        all[i] = allIds(candidates[i]);
    }
    auto filter = [&](int m, const std::vector<int>& from, std::vector<int>& to) {
        // The target is emptied first, so it must be a different list from the source. A meld
        // removes itself here too, as it shares its own natural cards.
        to.clear();
        for (int x : from)
            if (!all[x].intersects(natural[m])) to.push_back(x);
    };

    int best[4] = {-1, -1, -1, -1};
    int bestCount = 0, bestPoints = 0;
    auto take = [&](std::initializer_list<int> combo, int sum) {
        // The count restarts at zero, so a shorter combination fully replaces a longer one;
        // entries past the count are not read.
        bestCount = 0;
        for (int i : combo) best[bestCount++] = i;
        bestPoints = sum;
    };

    every.resize(size_t(count));
    for (int i = 0; i < count; ++i) every[size_t(i)] = i;
    r1.clear();
    r2.clear();
    r3.clear();

    bool done = false;
    for (int m1 = 0; m1 < count && !done; ++m1) {
        const int t1 = size[m1], p1 = points[m1];
        // Fewer than three cards are left to fill, and no meld is that small, so going deeper is
        // pointless. With n = 13, a total of 11 or 12 is scored as it stands and 13 ends the
        // search.
        if (t1 >= n - 2) {
            if (t1 == n) {
                take({m1}, p1);
                done = true;
            } else if (p1 > bestPoints) {
                take({m1}, p1);
            }
            continue;
        }
        // The filter runs over all candidates, not just the later ones, so a pair also comes up in
        // reverse order. The strict comparison of points then keeps the first version.
        filter(m1, every, r1);
        // The meld is scored alone when no second one is allowed or none is compatible.
        if (k < 2 || r1.empty()) {
            if (p1 > bestPoints) take({m1}, p1);
            continue;
        }
        for (size_t i2 = 0; i2 < r1.size() && !done; ++i2) {
            const int m2 = r1[i2];
            const int t2 = t1 + size[m2], p2 = p1 + points[m2];
            if (t2 >= n - 2) {
                // More cards than the target would leave no card to throw: never taken.
                if (t2 > n) continue;
                if (t2 == n) {
                    take({m1, m2}, p2);
                    done = true;
                } else if (p2 > bestPoints) {
                    take({m1, m2}, p2);
                }
                continue;
            }
            filter(m2, r1, r2);
            if (k < 3 || r2.empty()) {
                if (p2 > bestPoints) take({m1, m2}, p2);
                continue;
            }
            for (size_t i3 = 0; i3 < r2.size() && !done; ++i3) {
                const int m3 = r2[i3];
                const int t3 = t2 + size[m3], p3 = p2 + points[m3];
                if (t3 >= n - 2) {
                    if (t3 > n) continue;
                    if (t3 == n) {
                        take({m1, m2, m3}, p3);
                        done = true;
                    } else if (p3 > bestPoints) {
                        take({m1, m2, m3}, p3);
                    }
                    continue;
                }
                filter(m3, r2, r3);
                if (k < 4 || r3.empty()) {
                    if (p3 > bestPoints) take({m1, m2, m3}, p3);
                    continue;
                }
                for (size_t i4 = 0; i4 < r3.size(); ++i4) {
                    const int m4 = r3[i4];
                    const int t4 = t3 + size[m4], p4 = p3 + points[m4];
                    if (t4 > n) continue;
                    if (t4 == n) {
                        take({m1, m2, m3, m4}, p4);
                        done = true;
                        // This leaves the innermost loop only; the flag set above stops the outer
                        // three.
                        break;
                    }
                    if (p4 > bestPoints) take({m1, m2, m3, m4}, p4);
                }
            }
        }
    }

    std::vector<CardSuit*> out;
    for (int i = 0; i < bestCount; ++i) out.push_back(candidates[best[i]]);
    return out;
}

std::vector<CardSuit*> ZeltoPlayerAssistant::getBestSuitsCombinationWithoutJokers(
    HandSolution& owner, BotPlayerLevel, const std::vector<Card*>& cards, bool hasDrawn) {
    // After a draw one card is held back for the throw: 14 cards give n = 13, and n / 3 allows
    // four melds, the full depth of the search.
    const int n = int(cards.size()) - (hasDrawn ? 1 : 0);
    if (n < 3) return {};
    std::vector<CardSuit*> candidates = getGroupSuits(owner, cards);
    keepAtMost(candidates, n);
    // Runs are added behind the groups. Since the first of equal scores is kept, this order
    // decides ties and changing it changes how the computer plays.
    for (CardSuit* run : getSequenceSuits(owner, cards))
        if (int(run->cards.size()) <= n) candidates.push_back(run);
    if (candidates.empty()) return {};
    return GetBestCombination(candidates, n, n / 3);
}

std::vector<CardSuit*> ZeltoPlayerAssistant::getBestSuitsCombinationWithJokers(
    HandSolution& owner, BotPlayerLevel level, const std::vector<Card*>& cards, bool hasDrawn) {
    std::vector<Card*> jokers;
    for (Card* card : cards)
        if (card->isJoker()) jokers.push_back(card);
    const int n = int(cards.size()) - (hasDrawn ? 1 : 0);
    if (n < 3 || jokers.empty()) return {};

    std::vector<CardSuit*> candidates;
    // Hard looks at joker runs and joker groups, in that order, and Medium at groups only. Another
    // level leaves the list empty and gets no joker meld.
    if (level == BotPlayerLevel::Hard) candidates = atMost(getSequenceSuitsRequiringJoker(owner, jokers[0], cards), n);
    if (level == BotPlayerLevel::Medium || level == BotPlayerLevel::Hard)
        for (CardSuit* group : atMost(getGroupSuitsRequiringJoker(owner, jokers[0], cards), n))
            candidates.push_back(group);
    if (candidates.empty()) return {};

    // Each candidate uses one joker, so the number of jokers is the limit on the number of melds.
    std::vector<CardSuit*> chosen = GetBestCombination(candidates, n, int(jokers.size()));
    // Every candidate was built with a clone of the first joker: each chosen meld now gets a
    // real joker of its own, standing for what the clone stood for.
    const int cloneId = jokers[0]->id;
    // With two jokers and two chosen melds, the first meld gets the first joker and the second
    // meld the second. Without this both would hold clones with one id, and the second joker would
    // be counted as left over. The jokers changed here come from the list passed in;
    // getBestSolution passes clones, so the player's own cards keep their values.
    for (size_t i = 0; i < chosen.size() && i < jokers.size(); ++i) {
        CardSuit* meld = chosen[i];
        auto clone = std::find_if(meld->cards.begin(), meld->cards.end(),
            [cloneId](const Card* c) { return c->isJoker() && c->id == cloneId; });
        Card* joker = jokers[i];
        joker->valueFixed = false;
        if (clone != meld->cards.end()) {
            // The value has to be read before the erase, which invalidates the iterator.
            joker->gameValue = (*clone)->gameValue;
            meld->cards.erase(clone);
        }
        meld->cards.push_back(joker);
        // The joker was appended at the end, so the meld is locked with sorting once more.
        meld->lock(true);
    }
    return chosen;
}

// ---------------------------------------------------------------------------------------------
// Analysis

namespace {

// Placements and remaining cards (the cards of no meld), for a player who keeps `keep` cards.
void fillPlacementsAndRemaining(HandSolution& solution, const std::vector<Card*>& candidates, int keep) {
    const std::vector<CardSuit*>& onTable = tableMelds();
    // With five candidates and one card to keep, at most four are placed; the last one stays in
    // the hand even if it fits.
    const int limit = int(candidates.size()) - keep;
    int placed = 0;
    for (Card* card : candidates) {
        bool done = false;
        if (placed < limit && !card->isJoker()) {
            // The first table meld with a matching open place takes the card. Open places are read
            // as they stand on the table, not as they would be after an earlier placement in this
            // loop.
            for (const CardSuit* meld : onTable) {
                bool fits = std::any_of(
                    meld->placeableCards.begin(), meld->placeableCards.end(), [card](const PlacableCardModel* p) {
                        return p->cardType == int(card->cardType) && p->cardValue == int(card->cardValue);
                    });
                if (!fits) continue;
                // An open place can be filled once. A twin with the same suit and value is refused
                // for this meld, but may still go to another meld on the table.
                auto entry = solution.placements.find(meld->id);
                if (entry != solution.placements.end()
                    && std::any_of(entry->second.begin(), entry->second.end(), [card](const Card* c) {
                           return c->cardValue == card->cardValue && c->cardType == card->cardType;
                       }))
                    continue;
                solution.placements[meld->id].push_back(card);
                ++placed;
                done = true;
                break;
            }
        }
        if (done) continue;
        solution.remaining.push_back(card);
        if (card->isJoker()) ++solution.remainingJokers;
    }
}

std::vector<Card*> cardsOutside(const std::vector<Card*>& clones, const std::vector<CardSuit*>& melds) {
    // Cards are matched by id, not by pointer, and the result keeps the order of the input.
    IdSet used;
    for (const CardSuit* meld : melds)
        for (const Card* card : meld->cards) used.add(card->id);
    std::vector<Card*> out;
    for (Card* card : clones) {
        IdSet one;
        one.add(card->id);
        if (!one.intersects(used)) out.push_back(card);
    }
    return out;
}

} // namespace

std::unique_ptr<HandSolution> ZeltoPlayerAssistant::getBestSolution(
    BotPlayerLevel level, const std::vector<Card*>& hand, bool hasDrawn, int, int) {
    auto solution = std::make_unique<HandSolution>();
    std::vector<Card*> clones;
    clones.reserve(hand.size());
    // The analysis writes joker values, so it works on clones. They keep the ids of the originals,
    // which is how a result is traced back to the player's hand.
    for (const Card* card : hand) clones.push_back(solution->ownClone(*card));
    // Sorting by id makes the result independent of how the player has arranged the hand.
    std::sort(clones.begin(), clones.end(), Croupier::CardIdComparer());

    const int d = hasDrawn ? 1 : 0;
    solution->cardCount = int(clones.size());
    solution->hasDrawn = hasDrawn;

    const bool analyses = level >= BotPlayerLevel::Easy && level <= BotPlayerLevel::Hard;
    // At least three cards must be free for melds, not counting the one held back for the throw.
    if (analyses && solution->cardCount - d > 2) {
        solution->melds = getBestSuitsCombinationWithoutJokers(*solution, level, clones, hasDrawn);
        for (CardSuit* meld : solution->melds) {
            meld->lock(false);
            solution->points += meld->meldPoints();
        }
    }
    const bool hasJoker = std::any_of(clones.begin(), clones.end(), [](const Card* c) { return c->isJoker(); });
    if (analyses && level != BotPlayerLevel::Easy && hasJoker) {
        // Jokers are tried only on cards the natural melds left over, so a joker never breaks up a
        // natural meld.
        std::vector<Card*> free = cardsOutside(clones, solution->melds);
        // The card for the throw is among the free ones. If the melds take 10 of 14 cards after a
        // draw, 4 are free, and 4 - 1 = 3 still allows one joker meld.
        if (int(free.size()) - d > 2) {
            for (CardSuit* meld : getBestSuitsCombinationWithJokers(*solution, level, free, hasDrawn)) {
                // The id is the meld's index in the list: after two natural melds, the first joker
                // meld gets 2.
                meld->id = int(solution->melds.size());
                solution->melds.push_back(meld);
                meld->lock(false);
                solution->points += meld->meldPoints();
            }
        }
    }

    fillPlacementsAndRemaining(*solution, cardsOutside(clones, solution->melds), d);

    if (hasDrawn && solution->remaining.empty() && !clones.empty()) {
        // The melds took every card and left none to throw; the search never picks such a
        // combination, but should it happen the hand counts as having no melds.
        zeltoLog("ZeltoPlayerAssistant: no card left to throw, the hand is read without melds");
        // The second fill appends to these containers, so they are reset first. The remaining list
        // needs no reset, as this branch runs only when it is empty.
        solution->melds.clear();
        solution->points = 0;
        solution->placements.clear();
        solution->remainingJokers = 0;
        fillPlacementsAndRemaining(*solution, clones, d);
    }
    return solution;
}

std::unique_ptr<HandSolutionModel> ZeltoPlayerAssistant::getBestSolutionModel(
    BotPlayerLevel level, const std::vector<Card*>& hand, bool hasDrawn, int, int, int) {
    // The solution is destroyed at the end of this statement, so the model must not point to its
    // clones or melds.
    return getBestSolution(level, hand, hasDrawn)->toModel();
}

std::unique_ptr<HandSolutionModel> ZeltoPlayerAssistant::getBestSolutionModel(
    BotPlayerLevel level, Card* extra, const std::vector<Card*>& hand, bool hasDrawn, int, int, int) {
    // The extra card goes into a copy, which leaves the caller's hand unchanged. A null extra
    // gives the plain analysis of the hand.
    std::vector<Card*> cards = hand;
    if (extra) cards.push_back(extra);
    return getBestSolution(level, cards, hasDrawn)->toModel();
}

// ---------------------------------------------------------------------------------------------
// Lay-down

std::unique_ptr<DropModel> ZeltoPlayerAssistant::getDroppingStrategy(
    ZeltoPlayer* player, const std::vector<CardSuit*>& onTable, int minimum, bool hasDrawn) {
    if (!player) return std::make_unique<DropModel>();
    auto solution = getBestSolution(player->level, player->hand, hasDrawn, 0, 500);
    return getDroppingStrategy(solution.get(), player, onTable, minimum);
}

std::unique_ptr<DropModel> ZeltoPlayerAssistant::getDroppingStrategy(
    const HandSolution* solution, ZeltoPlayer* player, const std::vector<CardSuit*>&, int minimum) {
    // Without a solution or a player the plan stays empty, so callers get an object in every case.
    auto drop = std::make_unique<DropModel>();
    if (!solution || !player) return drop;
    const int d = solution->hasDrawn ? 1 : 0;
    drop->playerId = player->id;
    drop->extraCards = solution->remainingJokers;
    int used = 0;

    const int naturalsLeft = int(solution->remaining.size()) - solution->remainingJokers;
    // Melds are laid down when the points reach the minimum, or when no natural card is left
    // beyond the one to throw. With a minimum of 40, a solution worth 33 still goes down if it
    // leaves a single natural card after a draw.
    const bool layMelds = player->canDrop && (naturalsLeft <= d || solution->points >= minimum);
    if (layMelds) {
        int index = 0;
        for (CardSuit* meld : solution->melds) {
            // Renumbering from zero matches the ids to the models in the plan. It also changes the
            // melds of the caller's solution, although that is passed as const.
            meld->id = index;
            meld->ownerId = player->id;
            auto* suit = new CardSuitModel(index);
            for (const Card* card : meld->cards) suit->cards.push_back(modelOf(card));
            drop->newMelds.push_back(suit);
            used += int(meld->cards.size());
            ++index;
        }
    } else if (!player->hasOpened) {
        // A player who has not opened and lays no melds now may not place cards either, so the
        // plan ends with the player id and the joker count.
        return drop;
    }

    // Once the melds leave no more than the card for the throw, there is nothing to spare for
    // placements.
    if (int(player->hand.size()) - used <= d) return drop;

    const int limit = solution->cardCount - d;
    for (const auto& [meldId, cards] : solution->placements) {
        for (const Card* card : cards) {
            // Melds and placements share one count. With 14 cards after a draw the limit is 13, so
            // melds of 9 cards leave room for four placements.
            if (used >= limit) break;
            drop->placements[meldId].push_back(modelOf(card));
            ++used;
        }
    }
    return drop;
}

// ---------------------------------------------------------------------------------------------
// Discard choice

namespace {

// Steps between two face values, with 1 also counted as 14: from 1 to 13 is min(12, 14 - 13) = 1,
// and from 1 to 2 is 1 as well.
int distance(int a, int b) {
    int best = a > b ? a - b : b - a;
    if (a == 1) best = std::min(best, 14 - b);
    if (b == 1) best = std::min(best, 14 - a);
    return best;
}

// Measures how useful a leftover card still is, from its neighbours in the hand and its equals in
// value. A higher category means it is thrown sooner.
ZeltoCardStats statsOf(const Card* card, const HandSolution* solution, const std::vector<Card*>& hand) {
    ZeltoCardStats stats;
    stats.cardId = card->id;
    stats.cardValue = int(card->cardValue);
    for (const Card* other : hand) {
        if (other->isJoker()) continue;
        // The card itself is in the hand and is counted too, so 1 means that no other card has
        // this value.
        if (other->cardValue == card->cardValue) {
            ++stats.handSameValue;
            if (other->cardType == card->cardType && other->id != card->id) stats.hasTwin = true;
        }
        // From here on only cards of the same suit and another value matter, those that could form
        // a run with the card.
        if (other->cardType != card->cardType || other->cardValue == card->cardValue) continue;
        bool inGroup = false;
        for (const CardSuit* meld : solution->melds) {
            if (meld->type != CardSuitType::Group) continue;
            for (const Card* m : meld->cards)
                if (m->cardType == other->cardType && m->cardValue == other->cardValue) inGroup = true;
        }
        // A neighbour tied up in a group is not available for a run, so it does not make the card
        // worth keeping.
        if (inGroup) continue;
        stats.minDistance = std::min(stats.minDistance, distance(int(card->cardValue), int(other->cardValue)));
    }
    // This count includes the card itself when it is a leftover, so 2 stands for the card and one
    // equal.
    for (const Card* other : solution->remaining)
        if (!other->isJoker() && other->cardValue == card->cardValue) ++stats.remainingSameValue;

    // The first matching test wins, so the order is part of the rule. Two equal leftover cards
    // whose nearest suit neighbour is 4 away get 10; a card alone in its value at that distance
    // gets 6; one without a twin and with a neighbour 1 away gets 3 and is kept longest.
    const ZeltoCardStats& s = stats;
    if (s.minDistance > 2 && s.remainingSameValue == 2 && s.hasTwin)
        stats.category = 10;
    else if (s.minDistance >= 2 && s.handSameValue == 2 && s.hasTwin)
        stats.category = 9;
    else if (s.remainingSameValue == 2 && s.hasTwin)
        stats.category = 8;
    else if (s.hasTwin)
        stats.category = 7;
    else if (s.minDistance > 2 && s.handSameValue == 1)
        stats.category = 6;
    else if (s.minDistance >= 2 && s.remainingSameValue == 1)
        stats.category = 5;
    else if (s.minDistance >= 2)
        stats.category = 4;
    else
        stats.category = 3;
    return stats;
}

// Decides whether the challenger is thrown instead of the card chosen so far. The category comes
// first; in category 3 the lower face value goes, in the others the more isolated card and then
// the lower value. On a full tie the earlier choice stands.
bool replaces(const ZeltoCardStats& challenger, const ZeltoCardStats& chosen) {
    if (challenger.category != chosen.category) return challenger.category > chosen.category;
    if (chosen.category == 3) return challenger.cardValue < chosen.cardValue;
    if (challenger.minDistance != chosen.minDistance) return challenger.minDistance > chosen.minDistance;
    return challenger.cardValue < chosen.cardValue;
}

// Last resort: the natural card of the highest face value, else the hand's last card.
int fallbackCard(const std::vector<Card*>& hand) {
    const Card* best = nullptr;
    for (const Card* card : hand)
        if (!card->isJoker() && (!best || card->cardValue > best->cardValue)) best = card;
    if (best) return best->id;
    return hand.empty() ? -1 : hand.back()->id;
}

} // namespace

int ZeltoPlayerAssistant::getCardToFold(BotPlayerLevel, const std::vector<Card*>& hand) {
    // The level passed in is not used: the hand is read as Easy, so with natural melds only. It
    // counts as drawn, which keeps one card out of the melds for the throw.
    auto solution = getBestSolution(BotPlayerLevel::Easy, hand, true, 0, 1000);
    return getCardIdToFold(solution.get(), hand);
}

// Returns the id of the card to throw, or -1 for an empty hand. Ids taken from the solution's
// clones are valid for the hand, provided the solution was made from it.
int ZeltoPlayerAssistant::getCardIdToFold(const HandSolution* solution, const std::vector<Card*>& hand) {
    if (hand.empty()) return -1;
    if (hand.size() == 1) return hand[0]->id;
    if (hand.size() == 2) {
        // Two cards need no analysis: the first in id order goes, unless it is a joker. The copy
        // keeps the hand's own order.
        std::vector<Card*> two = hand;
        std::sort(two.begin(), two.end(), Croupier::CardIdComparer());
        return two[0]->isJoker() ? two[1]->id : two[0]->id;
    }
    if (!solution) return fallbackCard(hand);

    std::vector<Card*> candidates;
    // Jokers and cards that fit a meld on the table are held back from the throw as long as
    // another leftover exists.
    for (Card* card : solution->remaining)
        if (!card->isJoker() && !placeableOnTable(card)) candidates.push_back(card);
    // On equal statistics the first candidate stays chosen, so sorting by id makes the choice
    // repeatable.
    std::sort(candidates.begin(), candidates.end(), Croupier::CardIdComparer());

    if (!candidates.empty()) {
        ZeltoCardStats chosen = statsOf(candidates[0], solution, hand);
        for (size_t i = 1; i < candidates.size(); ++i) {
            ZeltoCardStats stats = statsOf(candidates[i], solution, hand);
            if (replaces(stats, chosen)) chosen = stats;
        }
        return chosen.cardId;
    }

    // Nothing left over to throw: break up the meld worth least.
    const CardSuit* cheapest = nullptr;
    int cheapestPoints = 0;
    for (const CardSuit* meld : solution->melds) {
        // Points are compared strictly, so the first of equally cheap melds is broken up.
        int points = meld->meldPoints();
        if (!cheapest || points < cheapestPoints) {
            cheapest = meld;
            cheapestPoints = points;
        }
    }
    // This point is also reached when the leftovers are all jokers or placeable cards, so there
    // may be no meld at all. The highest natural card of the hand is then thrown, even if it fits
    // the table.
    if (cheapest)
        for (const Card* card : cheapest->cards)
            if (!card->isJoker()) return card->id;
    return fallbackCard(hand);
}
