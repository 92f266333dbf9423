/*
 * Turns a video reward into a wallet change and a step of the day's count, then reports the
 * credited amount to the listener.
 */
#include "core/VideoRewards.h"

#include <climits>
#include <cmath>

#include "core/UserDataManager.h"

namespace videorewards {

int credit(const std::string& currency, double amount) {
    if (currency != "coin" && currency != "token") { return -1; }
    UserDataManager* data = UserDataManager::getInstance();
    // A watched video counts against the day's limit whatever it pays.
    int credited = 0;
    // Filters NaN and infinities, and the limit is tested before the cast, which is undefined
    // beyond int: 2.9 credits 2, 0.5 credits 0.
    if (std::isfinite(amount) && amount >= 1) {
        credited = amount >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(amount);
        data->updateAmountBy(currency, credited, true, "video");
    }
    data->updateTodayVideosWatched(currency, 1);
    return credited;
}

void Crediting::operator()(const std::string& currency, double amount) const {
    const int credited = credit(currency, amount);
    if (credited >= 0) { listener(currency, credited); }
}

} // namespace videorewards
