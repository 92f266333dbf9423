// The process-wide service plug-ins: the desktop simulations unless another one is installed.
#include <mutex>

#include "platform/plugins/DesktopServices.h"

namespace plat {

namespace {

// Holds the one plug-in of type T. A single mutex guards both building and replacing it, so two
// threads asking at once can't build it twice.
template <class T> class Slot {
public:
    // Builds the plug-in with make while the slot is empty and hands out the same object
    // afterwards. make runs with the mutex held, and std::mutex is not recursive, so it must not
    // reach back into the same slot. The reference stays usable after the lock is released, for as
    // long as that plug-in lives.
    template <class Make> T& get(Make make) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!plugin_) { plugin_ = make(); }
        return *plugin_;
    }
    // The caller gets the previous plug-in, or null when none was built yet, and decides how long
    // it lives; references from get() depend on that. Installing null empties the slot, so the
    // next get() builds the desktop plug-in again.
    std::unique_ptr<T> install(std::unique_ptr<T> plugin) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::swap(plugin, plugin_);
        return plugin;
    }

private:
    std::mutex mutex_;
    std::unique_ptr<T> plugin_;
};

// Deliberately leaked: plug-in threads may still run while other statics are destroyed.
template <class T> Slot<T>& slot() {
    // Each T has its own static, hence one slot per service interface.
    static Slot<T>* s = new Slot<T>();
    return *s;
}

} // namespace

AdsPlugin& adsPlugin() {
    // Settings are read when the desktop plug-in is built, so installing another one first avoids
    // the read.
    return slot<AdsPlugin>().get([] { return std::make_unique<DesktopAdsPlugin>(ServicesSettings::load()); });
}
std::unique_ptr<AdsPlugin> installAdsPlugin(std::unique_ptr<AdsPlugin> plugin) {
    return slot<AdsPlugin>().install(std::move(plugin));
}

IapPlugin& iapPlugin() {
    return slot<IapPlugin>().get([] { return std::make_unique<DesktopIapPlugin>(ServicesSettings::load()); });
}
std::unique_ptr<IapPlugin> installIapPlugin(std::unique_ptr<IapPlugin> plugin) {
    return slot<IapPlugin>().install(std::move(plugin));
}

FacebookPlugin& facebookPlugin() {
    return slot<FacebookPlugin>().get([] { return std::make_unique<DesktopFacebookPlugin>(ServicesSettings::load()); });
}
std::unique_ptr<FacebookPlugin> installFacebookPlugin(std::unique_ptr<FacebookPlugin> plugin) {
    return slot<FacebookPlugin>().install(std::move(plugin));
}

GamesPlugin& gamesPlugin() {
    return slot<GamesPlugin>().get([] { return std::make_unique<DesktopGamesPlugin>(ServicesSettings::load()); });
}
std::unique_ptr<GamesPlugin> installGamesPlugin(std::unique_ptr<GamesPlugin> plugin) {
    return slot<GamesPlugin>().install(std::move(plugin));
}

AnalyticsPlugin& analyticsPlugin() {
    return slot<AnalyticsPlugin>().get([] { return std::make_unique<DesktopAnalyticsPlugin>(); });
}
std::unique_ptr<AnalyticsPlugin> installAnalyticsPlugin(std::unique_ptr<AnalyticsPlugin> plugin) {
    return slot<AnalyticsPlugin>().install(std::move(plugin));
}

StoreReviewPlugin& storeReviewPlugin() {
    return slot<StoreReviewPlugin>().get([] { return std::make_unique<DesktopStoreReviewPlugin>(); });
}
std::unique_ptr<StoreReviewPlugin> installStoreReviewPlugin(std::unique_ptr<StoreReviewPlugin> plugin) {
    return slot<StoreReviewPlugin>().install(std::move(plugin));
}

PushPlugin& pushPlugin() {
    return slot<PushPlugin>().get([] { return std::make_unique<DesktopPushPlugin>(); });
}
std::unique_ptr<PushPlugin> installPushPlugin(std::unique_ptr<PushPlugin> plugin) {
    return slot<PushPlugin>().install(std::move(plugin));
}

GamesServicesBuilder& GamesServicesBuilder::SetOnAuthActionFinished(GamesAuthHandler handler) {
    onAuth_ = std::move(handler);
    return *this;
}

std::unique_ptr<GamesServices> GamesServicesBuilder::Create(const GamesPlatformConfiguration& config) {
    // Passes the handler as set so far, so SetOnAuthActionFinished must come before Create.
    return gamesPlugin().createServices(config, onAuth_);
}

} // namespace plat
