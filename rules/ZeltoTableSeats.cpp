/*
 * Converts between room seats and local player indexes, in which the local user is 0, and puts the
 * room's users on the engine's players. The offset found from the user name feeds the other
 * conversions. Redeal votes are matched by the user names that seating assigns, so seats must be
 * applied before votes are counted.
 */
#include "rules/ZeltoTableSeats.h"

#include "rules/ZeltoGameManager.h"

int ZeltoTableSeats::localIndex(int seat, int seatOffset, int players) {
    if (players <= 0 || seat < 0 || seat >= players) return -1;
    // Seat 0 with offset 1 and four players: -1 % 4 is -1, and adding 4 gives index 3.
    return ((seat - seatOffset) % players + players) % players;
}

int ZeltoTableSeats::roomSeat(int localIndex, int seatOffset, int players) {
    if (players <= 0 || localIndex < 0 || localIndex >= players) return -1;
    return ((localIndex + seatOffset) % players + players) % players;
}

// Returns 0 also when the name is not found, the same as for a user on seat 0.
int ZeltoTableSeats::seatOffset(const std::map<int32_t, User>& seats, const std::string& username) {
    for (const auto& [seat, user] : seats)
        if (user.Username == username) return seat;
    return 0;
}

std::string ZeltoTableSeats::botName(int seat) { return "bot_" + std::to_string(seat); }

void ZeltoTableSeats::applySeats(
    const std::map<int32_t, User>& seats, int seatOffset, const std::string& localUsername) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    auto lock = mgr->lock();
    const int n = int(mgr->players.size());
    for (auto& [id, p] : mgr->players) {
        const int seat = roomSeat(id, seatOffset, n);
        auto it = seats.find(seat);
        if (it != seats.end() && !it->second.Username.empty()) {
            p->userName = it->second.Username;
            if (!it->second.DisplayName.empty()) p->name = it->second.DisplayName;
        } else {
            p->userName = botName(seat);
        }
        // An empty local name makes every player Remote, index 0 included.
        p->type = (id == 0 && !localUsername.empty() && p->userName == localUsername) ? PlayerType::Human
                                                                                      : PlayerType::Remote;
        if (mgr->state) p->level = BotPlayerLevel(mgr->state->level);
    }
}

int ZeltoTableSeats::starterFor(uint32_t seed, int players, int seatOffset) {
    if (seed == 0 || players <= 0) return -1;
    // The remainder is taken unsigned, so large seeds stay positive. Seed 10 with four players
    // gives dealer 2; with offset 3 that is local index 3.
    const int dealer = int(seed % uint32_t(players));
    return ((dealer - seatOffset) % players + players) % players;
}

bool ZeltoTableSeats::redealAgreed(const std::map<std::string, bool>& votes) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    auto lock = mgr->lock();
    int active = 0, accepts = 0, refusals = 0;
    for (auto& [id, p] : mgr->players) {
        if (!p->isOut) ++active;
        auto it = votes.find(p->userName);
        if (it == votes.end()) continue;
        if (it->second)
            ++accepts;
        else
            ++refusals;
    }
    // Silence is not consent: three players in and two accepts give 2 against 3. The active check
    // stops 0 == 0 from passing.
    return refusals == 0 && active > 0 && accepts == active;
}
