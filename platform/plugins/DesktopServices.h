#pragma once
// Simulated services of the desktop build. None reaches a real store, ad network, social
// network or games service: results come from ServicesSettings and are delivered on a
// thread of the service's own, as the real services deliver them off the engine thread.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/plugins/Ads.h"
#include "platform/plugins/Analytics.h"
#include "platform/plugins/Facebook.h"
#include "platform/plugins/InAppPurchase.h"
#include "platform/plugins/PlayGames.h"
#include "platform/plugins/PluginThread.h"
#include "platform/plugins/PushNotifications.h"
#include "platform/plugins/ServicesSettings.h"
#include "platform/plugins/StoreReview.h"

namespace plat {

// The listener a simulated service reports to, read and replaced from any thread.
template <class L> class ListenerSlot {
public:
    void set(L* listener) {
        std::lock_guard<std::mutex> lock(mutex_);
        listener_ = listener;
    }
    L* get() {
        std::lock_guard<std::mutex> lock(mutex_);
        return listener_;
    }

private:
    std::mutex mutex_;
    L* listener_ = nullptr;
};

// Rewarded units: a configured available unit loads when cached (automatic caching loads
// every unit at init and again after each show); showing it presents, rewards the configured
// currency and amount, and dismisses. An unavailable unit fails to load.
class DesktopAdsPlugin : public AdsPlugin {
public:
    explicit DesktopAdsPlugin(ServicesSettings settings);
    ~DesktopAdsPlugin() override;
    void init() override;
    void setListener(AdsListener* listener) override;
    void setAutoCacheDelay(int seconds) override;
    void setAutoCache(bool on) override;
    void cache(const std::string& name) override;
    bool isAvailable(const std::string& name) override;
    void show(const std::string& name) override;
    void hide(const std::string& name) override;
    void drain() { thread_.drain(); }

private:
    const AdUnitSettings* unit(const std::string& name) const;
    ServicesSettings settings_;
    std::mutex mutex_;
    ListenerSlot<AdsListener> listener_;
    bool autoCache_ = true;
    std::set<std::string> loaded_;
    PluginThread thread_;
};

// Products from the settings; every purchase ends as "purchase_result" says.
class DesktopIapPlugin : public IapPlugin {
public:
    explicit DesktopIapPlugin(ServicesSettings settings);
    ~DesktopIapPlugin() override;
    void setListener(IapListener* listener) override;
    void init() override;
    void refresh() override;
    std::vector<IapProduct> getProducts() override;
    void purchase(const std::string& productName) override;
    void restore() override;
    void drain() { thread_.drain(); }

private:
    ServicesSettings settings_;
    std::mutex mutex_;
    ListenerSlot<IapListener> listener_;
    bool initialized_ = false;
    std::vector<IapProduct> products_;
    PluginThread thread_;
};

// Signed in as the configured test user, or a failed sign-in when none is configured.
class DesktopFacebookPlugin : public FacebookPlugin {
public:
    explicit DesktopFacebookPlugin(ServicesSettings settings);
    ~DesktopFacebookPlugin() override;
    void init() override;
    void setListener(FacebookListener* listener) override;
    void login() override;
    void logout() override;
    bool isLoggedIn() override;
    void drain() { thread_.drain(); }

private:
    ServicesSettings settings_;
    std::mutex mutex_;
    ListenerSlot<FacebookListener> listener_;
    bool loggedIn_ = false;
    PluginThread thread_;
};

// Games services signed in as the configured test player, or signed out.
class DesktopGamesPlugin : public GamesPlugin {
public:
    explicit DesktopGamesPlugin(ServicesSettings settings);
    GamesPlatformConfiguration createPlatformConfiguration() override;
    std::unique_ptr<GamesServices> createServices(
        const GamesPlatformConfiguration& config, GamesAuthHandler onAuth) override;

private:
    ServicesSettings settings_;
};

// Writes screens and events to the log.
class DesktopAnalyticsPlugin : public AnalyticsPlugin {
public:
    void init() override;
    void logScreen(const std::string& screenName, const std::string& screenClass) override;
    void logEvent(const std::string& name, const std::map<std::string, std::string>& params) override;
};

class DesktopStoreReviewPlugin : public StoreReviewPlugin {
public:
    void init() override;
    void show(bool force) override;
};

class DesktopPushPlugin : public PushPlugin {
public:
    void init() override;
};

} // namespace plat
