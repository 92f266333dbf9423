#pragma once
// Store review service: the rating prompt of the platform's store.
#include <memory>

namespace plat {

class StoreReviewPlugin {
public:
    virtual ~StoreReviewPlugin() = default;
    virtual void init() = 0;
    // force: show the prompt even when the plug-in's own rules would hold it back.
    virtual void show(bool force) = 0;
};

StoreReviewPlugin& storeReviewPlugin();
std::unique_ptr<StoreReviewPlugin> installStoreReviewPlugin(std::unique_ptr<StoreReviewPlugin> plugin);

} // namespace plat
