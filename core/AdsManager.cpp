/*
 * Runs the ads plug-in for the game: requests to show, hide or cache a unit go straight to it, and
 * its listener calls come back as AdEvent values. The listener sends each event through one
 * callback, which init points at a scheduler post, so processAdEvents runs on the engine thread
 * whichever thread the plug-in used. There a failed load starts a delayed re-cache, while rewards
 * and dismissals go to the callbacks set on the manager. Events reach the manager only after init
 * has run.
 */
#include "core/AdsManager.h"

#include <cmath>
#include <utility>

#include "platform/Log.h"
#include "platform/Scheduler.h"

AdEvent::AdEvent(AdEventType t, std::string n) : type(t), name(std::move(n)) {}

AdEvent::AdEvent(AdEventType t, std::string n, std::string c, double a)
    : type(t), name(std::move(n)), currency(std::move(c)), amount(a) {}

// ---------------------------------------------------------------- ZeltoAdMobListener

void ZeltoAdMobListener::emit(const AdEvent& event) {
    // With no callback set the event is dropped, since calling an empty std::function would throw.
    if (callback) { callback(event); }
}

void ZeltoAdMobListener::adViewDidReceiveAd(const std::string& name) { emit(AdEvent(AdEventType::ReceivedAd, name)); }

void ZeltoAdMobListener::adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) {
    plat::logWarning("ADMOB dViewDidFailToReceiveAdWithError: %s %s", name.c_str(), message.c_str());
    // Neither constructor takes an error text, so it is set on the event afterwards.
    AdEvent event(AdEventType::FailedToReceiveAd, name);
    event.error = message;
    emit(event);
}

void ZeltoAdMobListener::adViewWillPresentScreen(const std::string& name) {
    emit(AdEvent(AdEventType::WillPresentScreen, name));
}

void ZeltoAdMobListener::adViewDidDismissScreen(const std::string& name) {
    emit(AdEvent(AdEventType::DidDismissScreen, name));
}

void ZeltoAdMobListener::adViewWillDismissScreen(const std::string& name) {
    emit(AdEvent(AdEventType::WillDismissScreen, name));
}

void ZeltoAdMobListener::adViewWillLeaveApplication(const std::string& name) {
    emit(AdEvent(AdEventType::WillLeaveApplication, name));
}

void ZeltoAdMobListener::reward(const std::string& name, const std::string& currency, double amount) {
    emit(AdEvent(AdEventType::Reward, name, currency, amount));
}

// ---------------------------------------------------------------- AdsManager

AdsManager* AdsManager::getInstance() {
    // Allocated once and not deleted here, so the listener pointer held by the plug-in isn't
    // invalidated by static destruction at exit.
    static AdsManager* manager = new AdsManager();
    return manager;
}

// Detaches the listener before its unique_ptr frees it, then cancels the timers registered with
// this object as target, the pending re-caches among them.
AdsManager::~AdsManager() {
    if (listener) { plat::adsPlugin().setListener(nullptr); }
    plat::Scheduler::getInstance().unscheduleAllForTarget(this);
}

// The name carries the unit, so two failed units wait on separate timers: "banner" gives
// "once:banner".
std::string AdsManager::recacheTimerName(const std::string& unit) { return "once:" + unit; }

void AdsManager::init() {
    // A non-null listener doubles as the mark that init has already run.
    if (listener) {
        plat::logWarning("AdsManager: already initialised");
        return;
    }
    listener = std::make_unique<ZeltoAdMobListener>();
    // The plug-in may call from any thread: hand each event to the engine thread.
    listener->callback = [this](const AdEvent& event) {
        // The event is captured by value because the reference ends with the plug-in's call, while
        // the posted task may run later.
        plat::Scheduler::getInstance().runOnEngineThread([this, event]() { processAdEvents(event); });
    };
    auto& plugin = plat::adsPlugin();
    // The listener is in place before the plug-in starts, so events raised during its init aren't
    // missed.
    plugin.setListener(listener.get());
    plugin.setAutoCacheDelay(60);
    plugin.setAutoCache(autoCache);
    plugin.init();
}

void AdsManager::showAd(const std::string& unit) {
    auto& plugin = plat::adsPlugin();
    if (plugin.isAvailable(unit)) {
        plugin.show(unit);
    } else {
        plat::logInfo("ADMOB ad %s not available", unit.c_str());
    }
}

void AdsManager::hideAd(const std::string& unit) { plat::adsPlugin().hide(unit); }

void AdsManager::cacheAds(const std::vector<std::string>& units) {
    for (const auto& unit : units) { plat::adsPlugin().cache(unit); }
}

void AdsManager::processAdEvents(const AdEvent& event) {
    switch (event.type) {
        case AdEventType::FailedToReceiveAd: {
            // The timer fires RecacheDelaySeconds later, when the event is gone, so the lambda
            // needs its own copy of the unit name.
            const std::string unit = event.name;
            plat::Scheduler::getInstance().scheduleOnce(
                [unit](float) { plat::adsPlugin().cache(unit); }, this, RecacheDelaySeconds, recacheTimerName(unit));
            break;
        }
        case AdEventType::Reward:
            // Whatever it pays, the video was watched: the callback decides what it credits.
            if (!(event.amount > 0.0) || !std::isfinite(event.amount)) {
                plat::logWarning("AdsManager: reward of %s with no positive amount", event.currency.c_str());
            }
            if (rewardCallback) { rewardCallback(event.currency, event.amount); }
            break;
        case AdEventType::DidDismissScreen:
            if (dismissCallback) { dismissCallback(event.name); }
            break;
        default: break;
    }
}
