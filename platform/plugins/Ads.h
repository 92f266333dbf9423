#pragma once
// Rewarded-video ads service: a plug-in that loads ad units by name, shows and hides them and
// reports what happens through a listener. The listener may be called on any thread.
#include <memory>
#include <string>

namespace plat {

class AdsListener {
public:
    virtual ~AdsListener() = default;
    virtual void adViewDidReceiveAd(const std::string& /*name*/) {}
    virtual void adViewDidFailToReceiveAdWithError(const std::string& /*name*/, const std::string& /*message*/) {}
    virtual void adViewWillPresentScreen(const std::string& /*name*/) {}
    virtual void adViewDidDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillLeaveApplication(const std::string& /*name*/) {}
    virtual void reward(const std::string& /*name*/, const std::string& /*currency*/, double /*amount*/) {}
};

class AdsPlugin {
public:
    virtual ~AdsPlugin() = default;
    virtual void init() = 0;
    // The listener is not owned; it must outlive the plug-in's use of it (null removes it).
    virtual void setListener(AdsListener* listener) = 0;
    virtual void setAutoCacheDelay(int seconds) = 0;
    virtual void setAutoCache(bool on) = 0;
    virtual void cache(const std::string& name) = 0;
    virtual bool isAvailable(const std::string& name) = 0;
    virtual void show(const std::string& name) = 0;
    virtual void hide(const std::string& name) = 0;
};

// The process-wide ads plug-in (the desktop simulation unless another one was installed).
AdsPlugin& adsPlugin();
// Installs a plug-in (tests install scripted ones); returns the previous one. Null restores
// the default on next use.
std::unique_ptr<AdsPlugin> installAdsPlugin(std::unique_ptr<AdsPlugin> plugin);

} // namespace plat
