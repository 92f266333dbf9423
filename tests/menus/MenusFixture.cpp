/*
 * Builds a fake launch of the app around scripted plug-ins and lets tests press what the launched
 * app shows. SetUp installs the plug-ins, writes the server configuration and then calls
 * startProcess, which wipes the singletons and runs a real AppDelegate launch onto an empty scene.
 * Tests then show the splash or home screen, find nodes by walking the running scene's tree, and
 * tap them at world coordinates. The singletons outlive each test, so both startProcess and
 * TearDown detach listeners and callbacks from them.
 */
#include "tests/menus/MenusFixture.h"

#include <filesystem>

#include "core/AdsManager.h"
#include "core/ApplicationContext.h"
#include "core/IAPManager.h"
#include "core/LanguageManager.h"
#include "core/UserDataManager.h"
#include "core/UserPreference.h"
#include "menus/AppDelegate.h"
#include "menus/HomeScene.h"
#include "menus/SplashScene.h"
#include "net/AuthenticationManager.h"
#include "net/TilomaApiClient.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/widgets/Button.h"
#include "tests/support/AppContextReset.h"
#include "tests/support/Wait.h"
#include "ui/Dialogs.h"
#include "ui/SceneFactories.h"

using namespace plat;
using namespace testsupport;

void MenusTest::SetUp() {
    HeadlessTest::SetUp();
    // The plug-ins come before the first assertion and before startProcess, because startProcess
    // and TearDown dereference `iap` and `ads`. GoogleTest runs TearDown even when an assertion in
    // SetUp fails.
    ads = std::make_unique<ScopedPlugin<AdsPlugin, ScriptedAdsPlugin>>(
        installAdsPlugin, std::make_unique<ScriptedAdsPlugin>());
    iap = std::make_unique<ScopedPlugin<IapPlugin, ScriptedIapPlugin>>(
        installIapPlugin, std::make_unique<ScriptedIapPlugin>());
    facebook = std::make_unique<ScopedPlugin<FacebookPlugin, ScriptedFacebookPlugin>>(
        installFacebookPlugin, std::make_unique<ScriptedFacebookPlugin>());
    games = std::make_unique<ScopedPlugin<GamesPlugin, ScriptedGamesPlugin>>(
        installGamesPlugin, std::make_unique<ScriptedGamesPlugin>());
    analytics = std::make_unique<ScopedPlugin<AnalyticsPlugin, RecordingAnalyticsPlugin>>(
        installAnalyticsPlugin, std::make_unique<RecordingAnalyticsPlugin>());
    review = std::make_unique<ScopedPlugin<StoreReviewPlugin, RecordingStoreReviewPlugin>>(
        installStoreReviewPlugin, std::make_unique<RecordingStoreReviewPlugin>());
    push = std::make_unique<ScopedPlugin<PushPlugin, RecordingPushPlugin>>(
        installPushPlugin, std::make_unique<RecordingPushPlugin>());

    // The server configuration points at the scripted back end (it is read again before
    // every login).
    const std::string assets = tempDir() + "assets/";
    std::filesystem::create_directories(assets + "configs");
    ASSERT_TRUE(Files::getInstance().writeString(assets + "configs/server.json",
        "{\"api_url\": \"" + rest.baseUrl() + "\", \"ws_url\": \"ws://127.0.0.1:1/game?token=\", \"ca_cert\": \"\"}"));
    Files::getInstance().addSearchPath(assets, true);
    startProcess("en");
}

void MenusTest::TearDown() {
    // Scenes go first, while the plug-ins and managers they may use still exist.
    Director::getInstance().reset();
    SceneFactories::clear();
    AdsManager* adsManager = AdsManager::getInstance();
    adsManager->rewardCallback = nullptr;
    adsManager->dismissCallback = nullptr;
    AuthenticationManager::getInstance()->loginSuccessCallback = nullptr;
    AuthenticationManager::getInstance()->loginFailureCallback = nullptr;
    // Listeners are detached before the manager is deleted, so the plug-in is not left pointing at
    // a freed listener.
    iap->plugin->setListener(nullptr);
    ads->plugin->setListener(nullptr);
    delete IAPManager::_instance;
    // startProcess deletes this same pointer in the next test; left dangling, it would be freed
    // twice.
    IAPManager::_instance = nullptr;
    ApplicationContext::GameServices.reset();
    HeadlessTest::TearDown();
    // Plug-ins are released in the reverse order of their installation in SetUp.
    push.reset();
    review.reset();
    analytics.reset();
    games.reset();
    facebook.reset();
    iap.reset();
    ads.reset();
}

void MenusTest::startProcess(const std::string& language) {
    if (Director::getInstance().getRunningScene() != nullptr) { restartApp(Size(1600, 900)); }
    // Functions queued by the previous run would otherwise execute inside the new one.
    Scheduler::getInstance().discardQueuedFunctions();
    // An empty language leaves the stored preference alone: after startProcess("ar"),
    // startProcess("") launches with "ar" still in the store.
    if (!language.empty()) { KeyValueStore::getInstance().setString(UserPreference::KEY_LANGUAGE_ID, language); }
    resetApplicationContext();
    // Set after the context reset, which could otherwise overwrite it.
    ApplicationContext::BetaDisclaimer = false;
    *LanguageManager::getInstance() = LanguageManager();

    iap->plugin->setListener(nullptr);
    delete IAPManager::_instance;
    IAPManager::_instance = nullptr;
    AdsManager* adsManager = AdsManager::getInstance();
    // Cleared before `listener` is destroyed below. The ads manager itself is kept, so its fields
    // are emptied one by one.
    ads->plugin->setListener(nullptr);
    adsManager->listener.reset();
    adsManager->rewardCallback = nullptr;
    adsManager->dismissCallback = nullptr;
    AuthenticationManager* auth = AuthenticationManager::getInstance();
    auth->loginSuccessCallback = nullptr;
    auth->loginFailureCallback = nullptr;
    TilomaApiClient::getInstance()->clearAuthorization();

    SceneFactories::clear();
    SceneFactories::install(SceneNames::Home, [](const std::any&) { return HomeScene::createScene(); });
    // The lobby is an empty scene plus a counter, which keeps adding up across restarts within a
    // test. The lambda holds `this`, so TearDown has to clear the factories before the fixture
    // dies.
    SceneFactories::install(SceneNames::Lobby, [this](const std::any&) {
        ++lobbyRequests;
        return Scene::create();
    });

    // The launch of the application, with an empty first scene.
    AppDelegate delegate;
    delegate.window.hasWindow = [] { return true; };
    delegate.firstScene = [] { return Scene::create(); };
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    app().step();
}

bool MenusTest::stepUntil(const std::function<bool()>& pred, double seconds) {
    return testsupport::waitUntil(pred, seconds, [this] { app().step(); });
}

SplashScene* MenusTest::runSplashToTouch() {
    app().show(SplashScene::createScene());
    // A tenth of a second past the 11 s mark, so the touch is ready despite frame rounding.
    app().advance(11.1);
    return find<SplashScene>();
}

HomeScene* MenusTest::runHome() {
    app().show(HomeScene::createScene());
    app().advance(1.3);
    return home();
}

HomeScene* MenusTest::home() const { return find<HomeScene>(); }

Node* MenusTest::runningRoot() const { return Director::getInstance().getRunningScene(); }

std::vector<Node*> MenusTest::childrenOf(Node* node) { return node->getChildren(); }

// Matches any part of the texture path, so "coin.png" also finds "icons/bigcoin.png". A hidden
// button is skipped but its children are still visited, and a null root gives an empty list.
std::vector<ui::Button*> MenusTest::buttonsWithPicture(Node* root, const std::string& picture) {
    std::vector<ui::Button*> out;
    // A std::function rather than `auto`, because the lambda calls itself by name.
    std::function<void(Node*)> walk = [&](Node* n) {
        if (auto* b = dynamic_cast<ui::Button*>(n); b != nullptr && b->isVisibleInTree()
            && b->getRendererNormal() != nullptr && b->getRendererNormal()->getTexture() != nullptr
            && b->getRendererNormal()->getTexture()->getPath().find(picture) != std::string::npos) {
            out.push_back(b);
        }
        for (Node* c : n->getChildren()) { walk(c); }
    };
    if (root != nullptr) { walk(root); }
    return out;
}

// The title must match exactly; with duplicates, the first in tree order wins, parents before
// children.
ui::Button* MenusTest::buttonTitled(Node* root, const std::string& title) {
    if (root == nullptr) { return nullptr; }
    if (auto* b = dynamic_cast<ui::Button*>(root); b != nullptr && b->isVisibleInTree() && b->getTitleText() == title) {
        return b;
    }
    for (Node* c : root->getChildren()) {
        if (ui::Button* b = buttonTitled(c, title)) { return b; }
    }
    return nullptr;
}

// Halves the size in the node's own space, then converts: a 200 x 80 node uses local (100, 40).
// The node must not be null.
Vec2 MenusTest::worldCentre(Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

void MenusTest::tapNode(Node* node) {
    // A failed assertion leaves only this helper; the calling test carries on with the failure
    // recorded.
    ASSERT_NE(node, nullptr);
    app().tap(worldCentre(node));
    app().step();
}

// Finds the button by its translated title, so it works in whichever language is loaded. With
// several dialogs open, the first in tree order is answered.
void MenusTest::answerConfirm(bool ok) {
    auto* dialog = find<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    ui::Button* button = buttonTitled(dialog, text(ok ? "btn_ok_label" : "btn_cancel_label"));
    ASSERT_NE(button, nullptr);
    tapNode(button);
}

std::string MenusTest::text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

void MenusTest::setStoredProvider(int provider) {
    KeyValueStore::getInstance().setInt("default_auth_provider", provider);
}

// -1 means that no provider has been stored. The key has no account prefix, unlike those read by
// storedInt.
int MenusTest::storedProvider() { return KeyValueStore::getInstance().getInt("default_auth_provider", -1); }

// A missing entry and a stored zero both read as 0.
int MenusTest::storedInt(const std::string& accountKey) {
    return KeyValueStore::getInstance().getInt(UserDataManager::getInstance()->getPrefix() + accountKey, 0);
}

IapProduct MenusTest::product(const std::string& name, double price, int type) {
    IapProduct p;
    p.name = name;
    // The id is the same whatever the name, so a test that needs distinct ids sets them on the
    // returned value.
    p.id = "coins_1000";
    // std::to_string prints six decimals: 4.99 becomes "$4.990000".
    p.price = "$" + std::to_string(price);
    p.priceValue = price;
    p.currencyCode = "USD";
    p.type = type;
    return p;
}
