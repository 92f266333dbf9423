#pragma once
// Push notification service (registration only).
#include <memory>

namespace plat {

class PushPlugin {
public:
    virtual ~PushPlugin() = default;
    virtual void init() = 0;
};

PushPlugin& pushPlugin();
std::unique_ptr<PushPlugin> installPushPlugin(std::unique_ptr<PushPlugin> plugin);

} // namespace plat
