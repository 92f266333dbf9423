#pragma once
// The application's listener of the in-app purchase plug-in. Every plug-in result is handed
// to the engine thread before a callback runs.
#include <functional>
#include <string>
#include <vector>

#include "platform/plugins/InAppPurchase.h"

enum class IapRequestResult { Success = 1, Failure = 2, Canceled = 3 };

class IAPManager : public plat::IapListener {
public:
    using ProductsCallback =
        std::function<void(bool ok, const std::vector<plat::IapProduct>& products, const std::string& error)>;
    using PurchaseCallback =
        std::function<void(IapRequestResult result, const plat::IapProduct& product, const std::string& message)>;

    static IAPManager* _instance;
    static IAPManager* getInstance(); // creates the instance when empty

    // Starts the plug-in once; a call while initialisation is pending keeps its callback too.
    // When already initialised: refreshes the product list and answers true at once.
    void init(std::function<void(bool ok)> callback);

    // plat::IapListener (may be called on any thread)
    void onInitialized(bool ok) override;
    void onSuccess(const plat::IapProduct& product) override;
    void onFailure(const plat::IapProduct& product, const std::string& message) override;
    void onCanceled(const plat::IapProduct& product) override;
    void onProductRequestSuccess(const std::vector<plat::IapProduct>& products) override;
    void onProductRequestFailure(const std::string& message) override;
    void onConsumed(const plat::IapProduct& product, const std::string& message) override;

    bool initialized = false;
    std::vector<plat::IapProduct> products;
    ProductsCallback productsCallback;
    PurchaseCallback purchaseCallback;
    std::function<void(bool ok)> initCallback; // the callback of the last init call

    IAPManager() = default;

private:
    void handleInitialized(bool ok);
    bool initPending_ = false;
    std::vector<std::function<void(bool)>> pendingInit_;
};
