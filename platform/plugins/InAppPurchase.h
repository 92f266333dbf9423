#pragma once
// In-app purchase service: products from the platform's store, purchases by product name.
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct IapProduct {
    std::string name; // product name of the purchase configuration
    std::string id; // the store's product id
    std::string title;
    std::string description;
    std::string price; // display text, e.g. "$0.99"
    double priceValue = 0.0; // the price as a number
    std::string currencyCode; // e.g. "USD"
    int type = 0; // 0 consumable, 1 non-consumable
};

class IapListener {
public:
    virtual ~IapListener() = default;
    virtual void onInitialized(bool /*ok*/) {}
    virtual void onSuccess(const IapProduct& /*product*/) {}
    virtual void onFailure(const IapProduct& /*product*/, const std::string& /*message*/) {}
    virtual void onCanceled(const IapProduct& /*product*/) {}
    virtual void onRestored(const IapProduct& /*product*/) {}
    virtual void onProductRequestSuccess(const std::vector<IapProduct>& /*products*/) {}
    virtual void onProductRequestFailure(const std::string& /*message*/) {}
    virtual void onRestoreComplete(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onConsumed(const IapProduct& /*product*/, const std::string& /*message*/) {}
};

class IapPlugin {
public:
    virtual ~IapPlugin() = default;
    // The listener is not owned (null removes it).
    virtual void setListener(IapListener* listener) = 0;
    virtual void init() = 0;
    virtual void refresh() = 0;
    // The product list the plug-in holds now (empty before the first successful refresh).
    virtual std::vector<IapProduct> getProducts() = 0;
    virtual void purchase(const std::string& productName) = 0;
    virtual void restore() = 0;
};

IapPlugin& iapPlugin();
std::unique_ptr<IapPlugin> installIapPlugin(std::unique_ptr<IapPlugin> plugin);

} // namespace plat
