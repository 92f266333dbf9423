/*
 * Works out what a meld of cards is and what may be added to it. Adding or locking cards ends in
 * refresh, which derives the status, the choice of run or group, the ace and joker values and,
 * when tracked, the open places; later steps read what earlier ones stored. The drop checks and
 * replaceJoker rely on that stored state, so it has to be current when they run. The meld deletes
 * its open-place records but not its cards. With showsOnly set, refreshing leaves card values,
 * fixed flags and ranks untouched.
 */
#include "rules/CardSuit.h"

#include <algorithm>
#include <climits>

#include <boost/container/small_vector.hpp>

#include "rules/Croupier.h"

namespace {

bool isJoker(const Card* c) { return c->cardValue == CardValue::Joker; }

// A few cards of one meld, without a heap allocation in the usual case.
using FewCards = boost::container::small_vector<Card*, 4>;

void setNextCard(Card& next, CardType suit, int value) {
    next = Card();
    next.cardType = suit;
    next.cardValue = CardValue(value);
    next.gameValue = value;
    next.color = (suit == CardType::Hearts || suit == CardType::Diamonds) ? 0 : 1;
    next.frameName = Card::suitLetter(suit);
    next.frameName += '_';
    next.frameName += std::to_string(value);
}

} // namespace

// Moving the open places into the spare list first leaves one list that holds every record, so
// each is deleted once.
CardSuit::~CardSuit() {
    clearPlaceables();
    for (PlacableCardModel* p : spare_) delete p;
}

// Records go to the spare list instead of being deleted, so frequent rebuilds need few
// allocations.
void CardSuit::clearPlaceables() {
    spare_.insert(spare_.end(), placeableCards.begin(), placeableCards.end());
    placeableCards.clear();
}

PlacableCardModel* CardSuit::newPlaceable() {
    if (spare_.empty()) return new PlacableCardModel();
    PlacableCardModel* p = spare_.back();
    spare_.pop_back();
    *p = PlacableCardModel();
    return p;
}

// Play values are capped at 10: a run of queen, king and high ace (12, 13, 14) makes 30 points,
// while a low ace counts 1.
int CardSuit::meldPoints() const {
    int total = 0;
    for (const Card* c : cards) total += std::min(c->gameValue, 10);
    return total;
}

bool CardSuit::contains(const Card* card) const { return std::find(cards.begin(), cards.end(), card) != cards.end(); }

// Looks at counts only. Valid means three or more cards with at least two naturals: one natural
// with two jokers is TooManyJokers, two naturals with two jokers is Valid. Whether the cards fit
// together is left to isConsistent.
void CardSuit::refreshStatus() {
    int n = int(cards.size());
    int jokerCount = int(std::count_if(cards.begin(), cards.end(), isJoker));
    if (n == 0)
        status = CardSuitStatus::Empty;
    else if (n < 3)
        status = CardSuitStatus::TooFewCards;
    else if (jokerCount >= n - 1)
        status = CardSuitStatus::TooManyJokers;
    else
        status = CardSuitStatus::Valid;
}

void CardSuit::refreshType() {
    // A type once found is kept while cards are added; lock and clear set it back to Unknown so
    // that it can be decided afresh.
    if (type != CardSuitType::Unknown || cards.size() < 2) return;
    size_t naturals = 0;
    const Card* last = nullptr;
    for (const Card* c : cards)
        if (!isJoker(c)) {
            ++naturals;
            last = c;
        }
    if (naturals < 2) return;
    const CardType suits[] = {CardType::Hearts, CardType::Clubs, CardType::Diamonds, CardType::Spades};
    for (CardType suit : suits) {
        size_t ofSuit = size_t(std::count_if(
            cards.begin(), cards.end(), [&](const Card* c) { return !isJoker(c) && c->cardType == suit; }));
        // Naturals all of one suit make a run. Anything else becomes a group without a check that
        // the values match, so 5 of hearts with 9 of clubs is a group here and fails only in
        // isConsistent.
        if (ofSuit > 1 && ofSuit == naturals) {
            type = CardSuitType::Run;
            runSuit = suit;
            return;
        }
    }
    type = CardSuitType::Group;
    groupValue = last->cardValue;
}

// Rebuilds the joker list in card order and counts the jokers not needed to hold the meld
// together. While the type is unknown all of them count as extra.
void CardSuit::refreshExtraJokers() {
    jokers.clear();
    for (Card* c : cards)
        if (isJoker(c)) jokers.push_back(c);
    extraJokers = int(jokers.size());
    if (jokers.empty()) return;
    if (type == CardSuitType::Group) {
        // The fourth card of a group is one more than the three it needs.
        extraJokers = cards.size() == 4 ? 1 : 0;
    } else if (type == CardSuitType::Run) {
        int lo = INT_MAX, hi = INT_MIN;
        for (const Card* c : cards) {
            if (isJoker(c)) continue;
            lo = std::min(lo, c->gameValue);
            hi = std::max(hi, c->gameValue);
        }
        if (lo == INT_MAX) return;
        // Two neighbouring values still need a third card, so 5, 6 and a joker leave no extra
        // joker.
        if (hi == lo + 1) {
            extraJokers = int(jokers.size()) - 1;
        } else {
            int gaps = 0;
            for (int v = lo + 1; v < hi; ++v) {
                bool present =
                    std::any_of(cards.begin(), cards.end(), [&](const Card* c) { return int(c->cardValue) == v; });
                if (!present) ++gaps;
            }
            // Each missing value between the lowest and highest natural uses up one joker: 5, 7
            // and two jokers have one gap at 6, which leaves one extra.
            extraJokers = int(jokers.size()) - gaps;
        }
    }
}

void CardSuit::refreshAceValues() {
    if (type == CardSuitType::Run) {
        FewCards aces;
        int lowest = 20;
        for (Card* c : cards) {
            if (c->cardValue == CardValue::Ace)
                aces.push_back(c);
            else
                lowest = std::min(lowest, int(c->cardValue));
        }
        if (aces.empty()) return;
        if (aces.size() == 1) {
            // Low when the run reaches up from the ace: count + lowest other value within 14.
            aces[0]->gameValue = int(cards.size()) + lowest <= 14 ? 1 : 14;
            return;
        }
        // Two aces: one low, one high. The one already counted high keeps it.
        size_t high = aces.size() - 1;
        // Without an ace already counted as 14, the last one in the list becomes the high one.
        for (size_t i = 0; i < aces.size(); ++i)
            if (aces[i]->gameValue == 14) {
                high = i;
                break;
            }
        for (size_t i = 0; i < aces.size(); ++i) aces[i]->gameValue = i == high ? 14 : 1;
    } else if (type == CardSuitType::Group && groupValue == CardValue::Ace) {
        // High aces give the value that updateJokersValues also hands to the jokers of an ace
        // group.
        for (Card* c : cards)
            if (c->cardValue == CardValue::Ace) c->gameValue = 14;
    }
}

// Gives jokers the value they stand for. In a group that is the group's value, with 14 for aces.
// In a run, jokers already fixed count like naturals, and the others fill gaps first, then the
// places above, then those below. It needs the joker list and the ace values of the earlier
// refresh steps.
void CardSuit::updateJokersValues() {
    if (type == CardSuitType::Group) {
        int value = groupValue == CardValue::Ace ? 14 : int(groupValue);
        for (Card* j : jokers) j->gameValue = value;
        return;
    }
    if (type != CardSuitType::Run) return;
    FewCards freeJokers;
    for (Card* j : jokers)
        if (!j->valueFixed) freeJokers.push_back(j);
    if (freeJokers.empty()) return;
    int lo = INT_MAX, hi = INT_MIN;
    auto settled = [&](const Card* c) { return !isJoker(c) || c->valueFixed; };
    for (const Card* c : cards) {
        if (!settled(c)) continue;
        lo = std::min(lo, c->gameValue);
        hi = std::max(hi, c->gameValue);
    }
    if (lo == INT_MAX) return;
    size_t next = 0;
    int below = lo - 1;
    int count = int(cards.size());
    // Starting just above the lowest settled value, this range has a free place for every loose
    // joker. With 5, 7 and two jokers it runs from 6 to 8: the first joker becomes 6, 7 is taken,
    // and the second becomes 8.
    for (int v = lo + 1; v < lo + count && next < freeJokers.size(); ++v) {
        bool taken =
            std::any_of(cards.begin(), cards.end(), [&](const Card* c) { return settled(c) && c->gameValue == v; });
        if (taken) continue;
        Card* joker = freeJokers[next];
        if (v <= 14) {
            joker->gameValue = v;
            // A joker inside a gap, or in a run that starts at 1, is fixed. One beyond the top
            // stays loose, so a later refresh may move it: the joker at 8 above can still change
            // its value.
            joker->valueFixed = (v - 1 < hi) || lo == 1;
        } else if (below >= 1) {
            // Above 14 the jokers continue downwards from the low end: queen, king, high ace and a
            // joker reach 15, so the joker becomes 11.
            joker->gameValue = below--;
            joker->valueFixed = true;
        } else {
            // No place left within 1 to 14: the joker stands for nothing.
            joker->gameValue = 15;
            joker->valueFixed = false;
        }
        ++next;
    }
}

// The vector is a copy, but the records in it stay the meld's property and are overwritten and
// reused by later rebuilds, so read them before the meld changes.
std::vector<PlacableCardModel*> CardSuit::updatePlacableCards() {
    rebuildPlaceables();
    return placeableCards;
}

void CardSuit::rebuildPlaceables() {
    clearPlaceables();
    if (type == CardSuitType::Run) {
        for (Card* c : cards) {
            if (!isJoker(c)) continue;
            auto* p = newPlaceable();
            p->cardType = runSuit;
            // Places name an ace by its face value 1, even when the joker stands for 14;
            // replaceJoker allows for both.
            p->cardValue = c->gameValue == 14 ? 1 : c->gameValue;
            p->jokerSlot = true;
            p->jokerId = c->id;
            placeableCards.push_back(p);
        }
        // Jokers count towards the ends too, by the value they stand for. A joker left at 15
        // pushes the upper end past 14, so no place above is offered.
        int lo = INT_MAX, hi = INT_MIN;
        for (const Card* c : cards) {
            lo = std::min(lo, c->gameValue);
            hi = std::max(hi, c->gameValue);
        }
        if (!cards.empty()) {
            // The run 5, 6, 7 opens 4 with 3 as the next card, and 8 with 9 as the next. A run
            // from 2 opens only the ace below it, with no next card, as nothing lies under 1.
            if (lo >= 2) {
                auto* p = newPlaceable();
                p->cardType = runSuit;
                p->cardValue = lo - 1;
                if (lo > 2) {
                    p->hasNextCard = true;
                    setNextCard(p->nextCard, runSuit, lo - 2);
                }
                placeableCards.push_back(p);
            }
            if (hi < 14) {
                auto* p = newPlaceable();
                p->cardType = runSuit;
                // The place above a king is an ace, written as 1. With a queen on top the place is
                // the king and the ace is the next card.
                p->cardValue = hi + 1 == 14 ? 1 : hi + 1;
                if (hi < 13) {
                    p->hasNextCard = true;
                    setNextCard(p->nextCard, runSuit, hi + 2 == 14 ? 1 : hi + 2);
                }
                placeableCards.push_back(p);
            }
        }
    } else if (type == CardSuitType::Group) {
        int present = 0;
        bool hasJoker = false;
        for (const Card* c : cards) {
            if (isJoker(c))
                hasJoker = true;
            else
                present |= int(c->cardType);
        }
        // Suit values are used as single bits that add up to 15, so the bits left over are the
        // suits no natural holds.
        int missing = 15 & ~present;
        const CardType suits[] = {CardType::Hearts, CardType::Clubs, CardType::Diamonds, CardType::Spades};
        for (CardType suit : suits) {
            if (!(missing & int(suit))) continue;
            auto* p = newPlaceable();
            p->cardType = suit;
            p->cardValue = groupValue;
            // Only a full group has its joker's place offered for exchange. With hearts, clubs and
            // one joker, diamonds and spades are still plain additions.
            p->jokerSlot = cards.size() == 4 && hasJoker;
            placeableCards.push_back(p);
        }
    }
    // Type and id are stamped last, so they are the same for run and group places.
    for (PlacableCardModel* p : placeableCards) {
        p->meldType = type;
        p->meldId = id;
    }
}

void CardSuit::sortCards() {
    if (type == CardSuitType::Group) {
        int black = 0, red = 0;
        for (const Card* c : cards) {
            if (isJoker(c)) continue;
            if (c->color == 1)
                ++black;
            else
                ++red;
        }
        // The colour with more cards comes first, red on a tie, and jokers come last. Two black
        // cards and one red give bases 20 and 15, so black ranks from 21 and red from 16.
        // Positions add at most 4 in a group of four, too little for the bands to overlap.
        int b = 10 * black, r = 5 + 10 * red;
        auto rankAt = [&](size_t i) {
            const Card* c = cards[i];
            int p = int(i) + 1;
            return isJoker(c) ? p : (c->color == 1 ? b + p : r + p);
        };
        if (showsOnly) {
            // The same order, with the ranks kept here.
            std::vector<std::pair<int, Card*>> ranked;
            ranked.reserve(cards.size());
            for (size_t i = 0; i < cards.size(); ++i) ranked.push_back({rankAt(i), cards[i]});
            Croupier::stableSortFew(ranked.begin(), ranked.end(),
                [](const std::pair<int, Card*>& x, const std::pair<int, Card*>& y) { return x.first > y.first; });
            for (size_t i = 0; i < cards.size(); ++i) cards[i] = ranked[i].second;
            return;
        }
        for (size_t i = 0; i < cards.size(); ++i) cards[i]->rank = rankAt(i);
        Croupier::stableSortFew(cards.begin(), cards.end(), Croupier::RankComparerReverse());
    } else {
        Croupier::stableSortFew(cards.begin(), cards.end(), Croupier::GameValueComparerReverse());
    }
}

// Empties the meld for reuse without deleting the cards; showsOnly and tracksPlaceables keep their
// settings.
void CardSuit::clear() {
    extraJokers = 0;
    jokers.clear();
    id = 0;
    ownerId = 0;
    cardLimit = 5;
    points = 0;
    cards.clear();
    status = CardSuitStatus::Empty;
    type = CardSuitType::Unknown;
    runSuit = CardType::Hearts;
    groupValue = CardValue::Ace;
    clearPlaceables();
}

// Settles the cards as they lie: values already given are fixed, so later additions cannot shift a
// joker, and the type is worked out again from the cards.
void CardSuit::lock(bool sort) {
    status = CardSuitStatus::Empty;
    type = CardSuitType::Unknown;
    jokers.clear();
    for (Card* c : cards) {
        if (showsOnly) {
            if (isJoker(c)) jokers.push_back(c);
            continue;
        }
        c->valueFixed = true;
        if (isJoker(c)) {
            jokers.push_back(c);
            // A joker at 15 stands for nothing yet, so it stays loose and the refresh below can
            // place it.
            if (c->gameValue == 15) c->valueFixed = false;
        }
    }
    refresh(sort);
}

// Status, type (while still unknown), extra jokers, ace and joker values, open places, and the
// display order when asked.
void CardSuit::refresh(bool sort) {
    // The order matters: the type decides how jokers and aces are read, aces must have their value
    // before jokers are fitted around them, and both open places and the order of a run are taken
    // from the final values.
    refreshStatus();
    refreshType();
    refreshExtraJokers();
    if (!showsOnly) {
        refreshAceValues();
        updateJokersValues();
    }
    if (tracksPlaceables) rebuildPlaceables();
    if (sort) sortCards();
}

// Adds the card without asking whether it fits, so callers that need the rules kept must ask
// isValidToDrop first.
void CardSuit::addCardWithNoValidation(Card* card, bool sort) {
    cards.push_back(card);
    if (isJoker(card)) jokers.push_back(card);
    refresh(sort);
}

// Only answers the question and changes nothing. A group takes up to four cards, with one natural
// per suit; the other cases go to the check for a run or for a meld of unknown type.
bool CardSuit::isValidToDrop(Card* card) {
    if (!card) return false;
    if (type == CardSuitType::Group) {
        if (cards.size() >= 4) return false;
        if (isJoker(card)) return true;
        if (card->cardValue != groupValue) return false;
        return std::none_of(
            cards.begin(), cards.end(), [&](const Card* c) { return !isJoker(c) && c->cardType == card->cardType; });
    }
    if (type == CardSuitType::Run) return validateForDropInSequence(card, cards);
    return validateForDropInUnknown(card, cards);
}

bool CardSuit::validateForDropInSequence(Card* card, const std::vector<Card*>& list) {
    if (int(list.size()) >= cardLimit) return false;
    if (isJoker(card)) return true;
    if (card->cardType != runSuit) return false;
    int c = int(card->cardValue);
    int freeCount = 0;
    int lo = INT_MAX, hi = INT_MIN;
    for (const Card* m : list) {
        // Loose jokers can still move, so they widen the reach of the run instead of marking a
        // value as taken.
        if (isJoker(m) && !m->valueFixed) {
            ++freeCount;
            continue;
        }
        lo = std::min(lo, m->gameValue);
        hi = std::max(hi, m->gameValue);
    }
    for (const Card* m : list) {
        // Comparing face values also turns away a second ace, whether the first counts 1 or 14.
        if (int(m->cardValue) == c) return false;
        if (isJoker(m) && m->valueFixed) {
            if (m->gameValue == card->gameValue) return false;
            // A loose ace may carry game value 1, so the comparison above would miss a joker fixed
            // as the high ace.
            if (c == CardValue::Ace && m->gameValue == 14) return false;
        }
    }
    if (lo == INT_MAX) return true;
    // Each loose joker can bridge one missing value: 5, 6, 7 with one of them accepts from 3 to 9.
    if (lo - freeCount - 1 <= c && c <= hi + freeCount + 1) return true;
    // The ace has face value 1, so its place above the king needs its own test: a king on top
    // gives 13, a queen with one loose joker gives 12 + 1, and both pass.
    return c == CardValue::Ace && hi + freeCount > 12;
}

// With the type still open, the card is held against the first natural only. Equal values need
// different suits (a group in the making), different values need the same suit (a run), and a list
// of jokers alone takes anything.
bool CardSuit::validateForDropInUnknown(Card* card, const std::vector<Card*>& list) {
    if (list.size() >= 5) return false;
    int j = int(std::count_if(list.begin(), list.end(), isJoker));
    if (isJoker(card)) return j <= 2;
    const Card* first = nullptr;
    for (const Card* m : list)
        if (!isJoker(m)) {
            first = m;
            break;
        }
    if (!first) return true;
    int a = int(card->cardValue), b = int(first->cardValue);
    if (card->cardType != first->cardType || a == b) return a == b && card->cardType != first->cardType;
    // The jokers may fill the distance: a 7 with one joker accepts 5 to 9 of its suit. The line
    // below covers the high ace from either side, such as a queen and an ace with one joker.
    if (b - j - 1 <= a && a <= b + j + 1) return true;
    return (a == 1 && j + b > 12) || (b == 1 && j + a > 12);
}

// Swaps a natural for the joker standing in its place and returns that joker, or null with the
// meld unchanged. It reads the open places as last rebuilt, so they must be up to date. The
// returned joker keeps the value and fixed flag it had in the meld.
Card* CardSuit::replaceJoker(Card* natural) {
    if (!natural || isJoker(natural) || jokers.empty() || placeableCards.empty()) return nullptr;
    bool slot = std::any_of(placeableCards.begin(), placeableCards.end(), [&](const PlacableCardModel* p) {
        return p->jokerSlot && p->cardType == natural->cardType && p->cardValue == natural->cardValue;
    });
    if (!slot) return nullptr;
    auto stands = [&](const Card* j) {
        if (natural->cardValue == CardValue::Ace) return j->gameValue == 1 || j->gameValue == 14;
        return j->gameValue == int(natural->cardValue);
    };
    auto it = std::find_if(jokers.begin(), jokers.end(), stands);
    if (it == jokers.end()) return nullptr;
    Card* joker = *it;
    jokers.erase(it);
    cards.erase(std::remove(cards.begin(), cards.end(), joker), cards.end());
    addCardWithNoValidation(natural, true);
    return joker;
}

// Checks the meld as a whole, using the status, type, suit and group value stored by the last
// refresh. A Valid status also vouches for the three or more cards that the run branch needs
// before it reads the first and last value.
bool CardSuit::isConsistent() const {
    if (status != CardSuitStatus::Valid) return false;
    if (type == CardSuitType::Group) {
        if (cards.size() < 3 || cards.size() > 4) return false;
        int suits = 0;
        for (const Card* c : cards) {
            if (isJoker(c)) continue;
            // The mask remembers suits already seen, so a second natural of one suit fails.
            if (c->cardValue != groupValue || (suits & int(c->cardType))) return false;
            suits |= int(c->cardType);
        }
        return true;
    }
    if (type == CardSuitType::Run) {
        if (cards.size() > 14) return false;
        std::vector<int> values;
        for (const Card* c : cards) {
            if (!isJoker(c) && c->cardType != runSuit) return false;
            if (c->gameValue < 1 || c->gameValue > 14) return false;
            values.push_back(c->gameValue);
        }
        std::sort(values.begin(), values.end());
        if (std::adjacent_find(values.begin(), values.end()) != values.end()) return false;
        // With duplicates ruled out, the span equals the count only when there are no gaps: 5, 6,
        // 8 spans 4 values with 3 cards and fails.
        return values.back() - values.front() + 1 == int(values.size());
    }
    return false;
}

// A group has room up to four cards. Otherwise there are two places, or one when some card counts
// as an ace, and a run is further limited to its open ends: queen, king, high ace leaves only 11,
// so one.
int CardSuit::freeJokerSlots() const {
    if (type == CardSuitType::Group) return std::max(0, 4 - int(cards.size()));
    bool hasAce =
        std::any_of(cards.begin(), cards.end(), [](const Card* c) { return c->gameValue == 1 || c->gameValue == 14; });
    int slots = hasAce ? 1 : 2;
    if (type == CardSuitType::Run) slots = std::min(slots, int(openJokerValues().size()));
    return slots;
}

// Lists the values a joker could take at the ends of a run, the lower first; other types give an
// empty list. The place above a king is 14 here, not 1 as in the open-place records.
std::vector<int> CardSuit::openJokerValues() const {
    std::vector<int> open;
    if (type != CardSuitType::Run || cards.empty() || cards.size() >= 14) return open;
    int lo = INT_MAX, hi = INT_MIN;
    for (const Card* c : cards) {
        // A joker that stands for nothing (15) must not stretch the ends.
        if (c->gameValue < 1 || c->gameValue > 14) continue;
        lo = std::min(lo, c->gameValue);
        hi = std::max(hi, c->gameValue);
    }
    if (lo == INT_MAX) return open;
    if (lo >= 2) open.push_back(lo - 1);
    if (hi < 14) open.push_back(hi + 1);
    return open;
}
