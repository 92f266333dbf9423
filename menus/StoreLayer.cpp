#include "menus/StoreLayer.h"

#include <algorithm>
#include <cstdio>

#include "core/ApplicationContext.h"
#include "core/IAPManager.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Owned.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ScrollView.h"
#include "ui/Dialogs.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

constexpr float kTileStep = 400;
constexpr float kFirstTileX = 225;
constexpr float kBodyHeight = 256;

} // namespace

Scene* StoreLayer::createScene() {
    Scene* scene = Scene::create();
    if (auto* layer = createAutoreleased<StoreLayer>()) { scene->addChild(layer); }
    return scene;
}

bool StoreLayer::init() {
    if (!Layer::init()) { return false; }
    initScrollView();
    return true;
}

void StoreLayer::onExit() {
    // A purchase answered after the store left reaches nobody; another store's handler stays.
    plat::clearOwned(IAPManager::getInstance()->purchaseCallback, this);
    Layer::onExit();
}

std::vector<IapProduct> StoreLayer::listedProducts(std::vector<IapProduct> products) {
    std::sort(products.begin(), products.end(), PriceComparer());
    products.erase(std::remove_if(products.begin(), products.end(), [](const IapProduct& p) { return p.type != 1; }),
        products.end());
    return products;
}

std::string StoreLayer::priceText(const IapProduct& product) {
    char value[64];
    std::snprintf(value, sizeof value, "%.2f", product.priceValue);
    return product.currencyCode + " " + value;
}

std::string StoreLayer::confirmationText(const IapProduct& product) {
    return "You are about to buy " + product.name + " for " + product.price + ". Do you want to proceed?";
}

void StoreLayer::initScrollView() {
    const Size vs = Director::getInstance().getVisibleSize();
    scrollView = ui::ScrollView::create();
    scrollView->setDirection(ui::ScrollView::Direction::Horizontal);
    scrollView->setContentSize(vs);
    scrollView->setScrollBarEnabled(false);
    scrollView->setAnchorPoint(Vec2(0.5f, 0.5f));
    scrollView->setPosition(vs.width / 2, vs.height / 2);
    addChild(scrollView, 10);

    IAPManager::getInstance();
    const std::vector<IapProduct> products = listedProducts(iapPlugin().getProducts());
    auto* inner = Layer::create();
    float index = 0;
    for (const IapProduct& product : products) {
        Node* tile = getProductBox(product);
        tile->setPosition(kFirstTileX + kTileStep * index, vs.height / 2 - tile->getContentSize().height / 2);
        inner->addChild(tile);
        index += 1;
    }
    const Size content((static_cast<float>(products.size()) + 1) * kTileStep, vs.height);
    inner->setContentSize(content);
    scrollView->setInnerContainerSize(content);
    scrollView->addChild(inner);
}

Node* StoreLayer::getProductBox(IapProduct product) {
    auto* header = Sprite::create("backgrounds/menu-box-h.png");
    const Size hs = header->getContentSize();
    auto* name = UICommonUtil::createLabel(product.name, "title", UICommonUtil::fontSize("title", 4));
    name->setDimensions(hs.width - 10, hs.height);
    name->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    name->setOverflow(LabelOverflow::Shrink);
    name->setPosition(hs.width / 2, hs.height / 2);
    header->addChild(name);

    auto* body = LayerColor::create(Color4B(5, 5, 5, 180), hs.width, kBodyHeight);
    const std::string picture = "iap/" + product.id + ".png";
    auto* button = ui::Button::create(picture, picture, picture);
    button->setPosition(hs.width / 2, kBodyHeight / 2);
    button->addClickEventListener([this, product](Ref*) { purchaseIapProduct(product); });
    body->addChild(button);

    auto* footer = Sprite::create("backgrounds/menu-box-f1.png");
    const Size fs = footer->getContentSize();
    auto* price = UICommonUtil::createLabel(priceText(product), "currency", UICommonUtil::fontSize("title", 3));
    price->setTextColor(Color4B(0, 141, 190, 255));
    price->setPosition(fs.width / 2, fs.height / 2);
    footer->addChild(price);

    auto* tile = Layer::create();
    tile->setContentSize(Size(hs.width, hs.height + kBodyHeight + fs.height));
    for (Node* part : {static_cast<Node*>(header), static_cast<Node*>(body), static_cast<Node*>(footer)}) {
        part->setAnchorPoint(Vec2(0, 0));
    }
    footer->setPosition(0, 0);
    body->setPosition(0, fs.height);
    header->setPosition(0, fs.height + kBodyHeight);
    tile->addChild(footer);
    tile->addChild(body);
    tile->addChild(header);
    return tile;
}

void StoreLayer::purchaseIapProduct(IapProduct product) {
    ConfirmDialog::Show(confirmationText(product), "Purchase",
        plat::owned<ConfirmDialogResult>(this, [product](StoreLayer& self, ConfirmDialogResult result) {
            if (result != ConfirmDialogResult::Ok) { return; }
            IAPManager::getInstance()->purchaseCallback =
                plat::owned<IapRequestResult, const IapProduct&, const std::string&>(
                    &self, [](StoreLayer& store, IapRequestResult r, const IapProduct&, const std::string&) {
                        store.onPurchaseResult(r);
                    });
            iapPlugin().purchase(product.name);
        }));
}

void StoreLayer::onPurchaseResult(IapRequestResult result) {
    // What a bought product grants is settled outside the store.
    if (result == IapRequestResult::Failure) {
        MessageDialog::Show("order failure", "Purchase", [] {});
    }
}
