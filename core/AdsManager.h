#pragma once
// Wrapper of the ads plug-in: shows and hides units and turns the plug-in's listener calls
// into a reward callback and a dismiss callback. Listener calls may arrive on any thread;
// each event is posted to the engine thread and handled there.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/plugins/Ads.h"

enum class AdEventType {
    ReceivedAd = 0,
    FailedToReceiveAd = 1,
    WillPresentScreen = 2,
    DidDismissScreen = 3,
    WillDismissScreen = 4,
    WillLeaveApplication = 5,
    Reward = 6,
};

struct AdEvent {
    AdEvent(AdEventType type, std::string name);
    AdEvent(AdEventType type, std::string name, std::string currency, double amount);

    AdEventType type;
    std::string name;
    std::string error;
    std::string currency;
    double amount = 0.0;
};

class ZeltoAdMobListener : public plat::AdsListener {
public:
    void adViewDidReceiveAd(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) override;
    void adViewWillPresentScreen(const std::string& name) override;
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewWillLeaveApplication(const std::string& name) override;
    void reward(const std::string& name, const std::string& currency, double amount) override;

    // Set once by AdsManager::init, before the listener is handed to the plug-in.
    std::function<void(const AdEvent&)> callback;

private:
    void emit(const AdEvent& event);
};

class AdsManager {
public:
    static AdsManager* getInstance();

    void init();
    void showAd(const std::string& unit);
    void hideAd(const std::string& unit);
    void cacheAds(const std::vector<std::string>& units);
    // Engine thread: reacts to one event.
    void processAdEvents(const AdEvent& event);

    // Name of the one-shot re-cache timer of a unit.
    static std::string recacheTimerName(const std::string& unit);
    static constexpr float RecacheDelaySeconds = 5.0f;

    bool autoCache = true;
    std::unique_ptr<ZeltoAdMobListener> listener;
    std::function<void(const std::string& currency, double amount)> rewardCallback;
    std::function<void(const std::string& unit)> dismissCallback;

    AdsManager() = default;
    ~AdsManager();
};
