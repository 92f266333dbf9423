#pragma once
// Analytics service: screen names and named events with text parameters.
#include <map>
#include <memory>
#include <string>

namespace plat {

class AnalyticsPlugin {
public:
    virtual ~AnalyticsPlugin() = default;
    virtual void init() = 0;
    virtual void logScreen(const std::string& screenName, const std::string& screenClass) = 0;
    virtual void logEvent(const std::string& name, const std::map<std::string, std::string>& params = {}) = 0;
};

AnalyticsPlugin& analyticsPlugin();
std::unique_ptr<AnalyticsPlugin> installAnalyticsPlugin(std::unique_ptr<AnalyticsPlugin> plugin);

} // namespace plat
