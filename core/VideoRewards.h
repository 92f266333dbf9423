#pragma once
// Rewards of rewarded videos. A reward is credited to the wallet whatever screen shows: the
// screen that offered the video may be gone when the reward arrives. The screen that wants to
// hear of it (the home screen moves its video buttons and counters) listens with a callable it
// owns, which reaches it only while it lives.
//
// Engine thread (the ads manager hands its events over there).
#include <string>

#include "core/AdsManager.h"
#include "platform/Owned.h"

namespace videorewards {

// What a listening screen is told: the currency and the whole amount credited.
using Listener = plat::Owned<void(const std::string& currency, int credited)>;

// Counts the day's video of "coin" or "token" and credits its reward with the reason "video"
// (whole units, the fraction dropped, at most INT_MAX; less than 1 credits nothing). Returns the
// amount credited (0 when nothing was), -1 for another currency (nothing counted).
int credit(const std::string& currency, double amount);

// The ads manager's reward callback: credits each reward, then tells the listener (also of a
// video that paid nothing: its count moved).
struct Crediting {
    Listener listener;
    void operator()(const std::string& currency, double amount) const;
};

// From now on every reward is credited and `listener` told.
inline void listen(AdsManager& ads, Listener listener) { ads.rewardCallback = Crediting{std::move(listener)}; }

// When `owner` is the one listening, rewards go on being credited with nobody told; another
// screen's listener stays.
template <class Owner> void stopListening(AdsManager& ads, const Owner* owner) {
    const auto* crediting = ads.rewardCallback.template target<Crediting>();
    if (crediting != nullptr && crediting->listener.ownedBy(owner)) { ads.rewardCallback = Crediting{}; }
}

} // namespace videorewards
