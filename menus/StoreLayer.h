#pragma once
// The home screen's store view: a horizontal strip with one tile per non-consumable product of
// the purchase plug-in, cheapest first. A tile asks for confirmation and buys the product; a
// failed purchase is reported. The strip is built once, from the product list of that moment.
// Engine thread only.
#include <vector>

#include "platform/Layer.h"
#include "platform/plugins/InAppPurchase.h"

enum class IapRequestResult;
namespace plat::ui {
class ScrollView;
}

class StoreLayer : public plat::Layer {
public:
    // Orders products by price value, cheapest first.
    struct PriceComparer {
        bool operator()(const plat::IapProduct& a, const plat::IapProduct& b) const {
            return a.priceValue < b.priceValue;
        }
    };

    // A scene holding one store layer.
    static plat::Scene* createScene();

    StoreLayer() = default;
    bool init() override;
    void onExit() override;

    void initScrollView();
    plat::Node* getProductBox(plat::IapProduct product);
    void purchaseIapProduct(plat::IapProduct product);

    // The listed products, in tile order: the non-consumables, cheapest first.
    static std::vector<plat::IapProduct> listedProducts(std::vector<plat::IapProduct> products);
    // The currency code, one space and the price with two decimals ("USD 2.50").
    static std::string priceText(const plat::IapProduct& product);
    // The fixed confirmation text.
    static std::string confirmationText(const plat::IapProduct& product);

    plat::ui::ScrollView* scrollView = nullptr;

private:
    void onPurchaseResult(IapRequestResult result);
};
