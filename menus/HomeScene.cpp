/*
 * Builds the home screen as one layer and moves between its views by sliding them on and off the
 * screen. `init` creates the bands and views, most of them parked outside the visible area, and
 * `changeHomeView` then swaps the current view for another and ends the switch in a scheduled
 * call. Builders and slides take their places from `restPosition` and `parkedPosition`, so the two
 * must agree. The player's name, totals and counts are read from ApplicationContext when the
 * widgets are built, and `reloadUserView` reads part of them again after a change of user.
 * `onExit` takes back the ad callbacks that `init` installs.
 */
#include "menus/HomeScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/AdsManager.h"
#include "core/ApplicationContext.h"
#include "core/ArabicSupport.h"
#include "core/LanguageManager.h"
#include "core/UserDataManager.h"
#include "core/VideoRewards.h"
#include "menus/HiLoScene.h"
#include "menus/MainSettingsLayer.h"
#include "menus/ProfileViewLayer.h"
#include "menus/RSPScene.h"
#include "menus/StoreLayer.h"
#include "platform/Action.h"
#include "platform/Audio.h"
#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/KeyValueStore.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/ProgressTimer.h"
#include "platform/Sprite.h"
#include "platform/plugins/Analytics.h"
#include "platform/plugins/StoreReview.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ScrollView.h"
#include "rules/ZeltoGameState.h"
#include "table/ZeltoSettingsLayer.h"
#include "ui/Dialogs.h"
#include "ui/SceneFactories.h"
#include "ui/SmallWidgets.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

// Slides carry a tag so that a new one can stop its predecessor without touching the node's other
// actions.
constexpr int kViewMoveTag = 4102; // the slide of a view
constexpr int kBandMoveTag = 4103; // the slide of the header or the footer
constexpr float kHeaderHeight = 192;
constexpr float kFooterHeight = 128;
constexpr float kStripHeight = 400;
const char* const kDefaultAvatar = "avatars/av-default-96.png";

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

bool isGuest() { return ApplicationContext::Provider == 1; }

// A strip of a picture repeated to fill `size`, its lower left corner at `at`.
Sprite* tiled(const std::string& picture, const Size& size, const Vec2& at) {
    auto* sprite = Sprite::create(picture);
    // The rectangle set next has the size of the area to fill, not of the picture; with repeat on,
    // the texture wraps inside it instead of being stretched.
    sprite->setTextureRepeat(true);
    sprite->setTextureRect(Rect(0, 0, size.width, size.height));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(at);
    return sprite;
}

// A missing pressed or disabled picture falls back to the normal one, so such a button looks the
// same in that state.
ui::Button* iconButton(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "") {
    return ui::Button::create(normal, pressed.empty() ? normal : pressed, disabled.empty() ? normal : disabled);
}

// Hands the action back so that it can be tagged inside the runAction call.
Action* tagged(Action* action, int tag) {
    action->setTag(tag);
    return action;
}

// The copyright line of the footer, centred in `width`.
Node* copyrightNotice(float width) {
    auto* notice = Node::create();
    auto* copyright = Sprite::create("icons/copyright-32.png");
    copyright->setPosition(16, 16);
    notice->addChild(copyright);
    auto* line = UICommonUtil::createLabel(text("home_copyright_msg"), "main", UICommonUtil::fontSize("main", 5));
    line->setAnchorPoint(Vec2(0, 0.5f));
    line->setPosition(40, 16);
    notice->addChild(line);
    // The text starts 40 to the right of the icon's edge, so the whole notice is 40 wider than its
    // text. With a width of 1920 and a text of 400 it starts at (1920 - 400 - 40) / 2 = 740.
    notice->setPosition((width - line->getContentSize().width - 40) / 2, 16);
    return notice;
}

} // namespace

// ---------------------------------------------------------------- creation

Scene* HomeScene::createScene() {
    // If the layer cannot be created, the caller still gets a scene, but an empty one.
    Scene* scene = Scene::create();
    if (HomeScene* layer = create()) { scene->addChild(layer); }
    return scene;
}

HomeScene* HomeScene::create() { return createAutoreleased<HomeScene>(); }

bool HomeScene::init() {
    if (!Layer::init()) { return false; }
    analyticsPlugin().logScreen("HomeScene", "zelto");
    playMusic();
    visibleSize = Director::getInstance().getVisibleSize();
    // The day's video counts as stored: the daily limit holds across restarts and logins.
    UserDataManager::getInstance()->syncTodayVideoCounts();

    // The builders lay themselves out from visibleSize, so it has to be set before the first of
    // them runs.
    initBackground();
    initFooter();
    initScrollView();
    initStore();
    initTopHeader();
    initMiniGamesView();
    // These two need the buttons and badges made by initFooter and the day's counts synced above.
    refreshVideosWatched();
    refreshTokenVideosWatched();
    initOfflineSetup();
    initSettingsAndProfile();

    // Installed after the builders, because the callbacks refresh the video buttons and the wallet
    // counters, which must exist by then.
    installAdCallbacks();
    currentView = HomeView::Main;
    armDailyReward();
    countBetaDisclaimer();
    return true;
}

void HomeScene::onExit() {
    logInfo("HomeScene::onExit");
    AdsManager* ads = AdsManager::getInstance();
    // Rewards that arrive later are still credited; only this screen's handlers go, and only
    // while they are still the installed ones.
    videorewards::stopListening(*ads, this);
    plat::clearOwned(ads->dismissCallback, this);
    Scheduler::getInstance().withdraw(this);
    Layer::onExit();
}

// The index picks the file: 3 plays "sounds/music/3.mp3". With music turned off in the preferences
// nothing is started.
void HomeScene::playMusic() {
    if (UserDataManager::getInstance()->loadUserPreference()->musicEnabled) {
        Audio::getInstance().playBackgroundMusic(
            "sounds/music/" + std::to_string(ApplicationContext::CurrentMusicIndex) + ".mp3", true);
    }
}

// ---------------------------------------------------------------- builders

void HomeScene::initBackground() {
    auto* background = Sprite::create("backgrounds/9ahwa.jpg");
    const Size bs = background->getContentSize();
    // Width and height are scaled separately, so the picture fills the screen even if its
    // proportions change. A picture without a size is left unscaled, which avoids a division by
    // zero.
    if (bs.width > 0 && bs.height > 0) {
        background->setScale(visibleSize.width / bs.width, visibleSize.height / bs.height);
    }
    background->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(background, 0);
    addChild(UICommonUtil::DrawRadialGradient(), 5);
}

void HomeScene::initFooter() {
    const float W = visibleSize.width;
    footer = LayerColor::create(Color4B(5, 5, 5, 0), W, kFooterHeight);
    // Starts just below the screen; the slide at the end of this method brings it up to y = 0.
    footer->setPosition(0, -kFooterHeight);
    addChild(footer, 30);

    auto* left = Sprite::create("backgrounds/home-bottom-left.png");
    const float cornerWidth = left->getContentSize().width;
    left->setAnchorPoint(Vec2(0, 0));
    left->setPosition(0, -6);
    footer->addChild(left);
    auto* right = Sprite::create("backgrounds/home-bottom-left.png");
    right->setFlippedX(true);
    right->setAnchorPoint(Vec2(0, 0));
    right->setPosition(W - cornerWidth, -6);
    footer->addChild(right);
    // Fills the space between the two corners: with W = 1920 and corners of 300, the strip is 1320
    // wide and starts at x = 300.
    footer->addChild(tiled("backgrounds/home-bottom-tile.png", Size(W - 2 * cornerWidth, 100), Vec2(cornerWidth, -6)));

    footer->addChild(copyrightNotice(W));

    coinVideoButton = createVideoButton(coinVideoCount, false);
    footer->addChild(coinVideoButton);
    tokenVideoButton = createVideoButton(tokenVideoCount, true);
    footer->addChild(tokenVideoButton);
    // The token button lies on the coin button's place and stays hidden until swapCurrency shows
    // it for the mini games.
    tokenVideoButton->setVisible(false);

    storeButton = iconButton("icons/store2-96.png");
    storeButton->setPosition(W - 96, 64);
    storeButton->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        changeHomeView(HomeView::Store);
    });
    footer->addChild(storeButton);

    footer->runAction(tagged(MoveTo::create(0.3f, Vec2(0, 0)), kBandMoveTag));
}

// Spreads the free width evenly over the spaces before, between and after the tiles, with a
// minimum of 50. Three tiles of 400 on 1920 leave 720, and 720 / 4 gives 180. Three tiles of 600
// leave 120, which would give 30, so the gap becomes 50. When the tiles fill or exceed the screen,
// the result is 50 as well.
float HomeScene::entriesGap(float screenWidth, int tiles, float tileWidth) {
    const float free = screenWidth - static_cast<float>(tiles) * tileWidth;
    if (!(free > 0)) { return 50; }
    const float gap = std::floor(free / static_cast<float>(tiles + 1));
    return gap < 50 ? 50 : gap;
}

void HomeScene::initScrollView() {
    const float W = visibleSize.width;
    entriesView = ui::ScrollView::create();
    entriesView->setDirection(ui::ScrollView::Direction::Horizontal);
    entriesView->setContentSize(Size(Director::getInstance().getVisibleOrigin().x + W, kStripHeight));
    entriesView->setScrollBarEnabled(false);
    entriesView->setAnchorPoint(Vec2(0.5f, 0.5f));

    // The order here is the order on screen, from left to right.
    std::vector<ItemBox*> tiles;
    tiles.push_back(ItemBox::create(text("home_offline_game"), "icons/solo-game.png", "", true, [this] {
        UICommonUtil::playClick();
        changeHomeView(HomeView::OfflineSetup);
    }));
    // Kept in a member because reloadUserView enables this tile again after a change of user.
    onlineEntry = ItemBox::create(text("home_online_game"), "icons/multi-game.png", "", true, [this] {
        UICommonUtil::playClick();
        onOnlineClicked();
    });
    tiles.push_back(onlineEntry);
    if (ApplicationContext::OnlineState.online) {
        tiles.push_back(ItemBox::create(text("home_mini_games"), "icons/mini-games.png", "", true, [this] {
            UICommonUtil::playClick();
            changeHomeView(HomeView::MiniGames);
        }));
    }
    // The first tile's size stands for all of them in the layout below.
    const Size tileSize = tiles.front()->getContentSize();
    const int n = static_cast<int>(tiles.size());
    const float gap = entriesGap(W, n, tileSize.width);
    for (int i = 0; i < n; ++i) {
        tiles[i]->setPosition(
            gap + static_cast<float>(i) * (tileSize.width + gap), kStripHeight / 2 - tileSize.height / 2);
        entriesView->addChild(tiles[i]);
    }
    // One gap more than there are tiles. Three tiles of 400 with gaps of 180 make 1920, exactly
    // one screen of that width; three of 600 with gaps of 50 make 2000, and the strip scrolls.
    entriesView->setInnerContainerSize(Size((tileSize.width + gap) * static_cast<float>(n) + gap, kStripHeight));
    entriesView->setPosition(parkedPosition(HomeView::Main));
    addChild(entriesView, 10);
    // Tagged as a view slide, so that a switch made while the strip is still arriving can stop it
    // through moveView.
    entriesView->runAction(tagged(
        Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.7f, restPosition(HomeView::Main))), kViewMoveTag));
}

void HomeScene::initSettingsAndProfile() {
    // The same place that parkedPosition gives for these two views: their rest at y = -30, lowered
    // by one screen height.
    const float parkedY = -30 - visibleSize.height;
    settingsLayer = createAutoreleased<MainSettingsLayer>();
    // If a layer cannot be created, its pointer stays null. A switch to that view still runs its
    // course, since moveView skips a null node.
    if (settingsLayer != nullptr) {
        settingsLayer->setPosition(0, parkedY);
        settingsLayer->onClose = [this] { changeHomeView(HomeView::Main); };
        addChild(settingsLayer, 26);
    }
    profileLayer = createAutoreleased<ProfileViewLayer>();
    if (profileLayer != nullptr) {
        profileLayer->setPosition(0, parkedY);
        profileLayer->closeCallback = [this] { changeHomeView(HomeView::Main); };
        profileLayer->userReloadCallback = [this] { reloadUserView(); };
        addChild(profileLayer, 27);
    }
}

void HomeScene::initStore() {
    storeLayer = createAutoreleased<StoreLayer>();
    if (storeLayer == nullptr) { return; }
    storeLayer->setContentSize(visibleSize);
    storeLayer->setPosition(parkedPosition(HomeView::Store));
    addChild(storeLayer, 27);
}

void HomeScene::initTopHeader() {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    header = LayerColor::create(Color4B(5, 5, 5, 0), W, kHeaderHeight);
    header->setPosition(0, H);
    // Above the views, whose z-orders go from 0 to 27, and the footer at 30, so that no view
    // covers the home and settings buttons.
    addChild(header, 40);

    auto* centre = Sprite::create("backgrounds/home-top-edge-center.png");
    const float centreWidth = centre->getContentSize().width;
    centre->setPosition(W / 2, 25);
    header->addChild(centre, 1);
    header->addChild(tiled("backgrounds/home-top-edge-tile-8.png", Size(W, 152), Vec2(0, 50)));
    // Width of the thin edge on either side of the centre picture: with W = 1920 and a centre of
    // 600, each side gets 660.
    const float side = (W - centreWidth) / 2;
    header->addChild(tiled("backgrounds/home-top-edge-tile.png", Size(side, 8), Vec2(0, 42)));
    header->addChild(tiled("backgrounds/home-top-edge-tile.png", Size(side, 8), Vec2(W - side, 42)));

    // These builders add their widgets to `header`, so it must exist before they run.
    initHeaderButtons();
    initWalletCounters();
    initPlayerLine();
    initAvatarButton();

    header->runAction(tagged(MoveTo::create(0.3f, Vec2(0, H - kHeaderHeight)), kBandMoveTag));
}

void HomeScene::initHeaderButtons() {
    const float W = visibleSize.width;
    const bool online = ApplicationContext::OnlineState.online;
    settingsButton = iconButton("icons/settings-icon-blue.png");
    settingsButton->setPosition(W - 60, 115);
    settingsButton->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        changeHomeView(HomeView::Settings);
    });
    header->addChild(settingsButton, 2);
    // Shares its place with the settings button. The settings button belongs to the main view and
    // this one to the others; changeHomeView shows the right one when a switch ends.
    homeButton = iconButton("icons/to-home-64.png");
    homeButton->setPosition(W - 60, 115);
    homeButton->setVisible(false);
    homeButton->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        changeHomeView(HomeView::Main);
    });
    header->addChild(homeButton, 2);
    notificationsButton = iconButton("icons/notif-on.png", "icons/notif-on.png", "icons/notif-off.png");
    notificationsButton->setPosition(W - 180, 115);
    // Disabled, it shows its "off" picture and takes no clicks.
    notificationsButton->setEnabled(false);
    notificationsButton->setVisible(online);
    header->addChild(notificationsButton, 2);
    rateUsButton = iconButton("icons/rate-us-64.png");
    rateUsButton->setPosition(W - 300, 115);
    rateUsButton->setVisible(online);
    rateUsButton->addClickEventListener([](Ref*) {
        UICommonUtil::playClick();
        storeReviewPlugin().show(true);
    });
    header->addChild(rateUsButton, 2);
}

void HomeScene::initWalletCounters() {
    const float W = visibleSize.width;
    coinsViewer = CoinsViewer::create("coin");
    coinsViewer->setTotal(ApplicationContext::Wallet.getTotalCoins());
    coinsViewer->setPosition(W / 2, 65);
    header->addChild(coinsViewer, 2);
    // Both counters sit on the same spot. The coin counter is shown first, and swapCurrency
    // exchanges them while the header is out of sight.
    tokensViewer = CoinsViewer::create("token");
    tokensViewer->setTotal(ApplicationContext::Wallet.getTotalTokens());
    tokensViewer->setPosition(W / 2, 65);
    tokensViewer->setVisible(false);
    header->addChild(tokensViewer, 2);
}

void HomeScene::initPlayerLine() {
    const float W = visibleSize.width;
    // The display name is no language text: an Arabic name is shaped here.
    nameLabel = UICommonUtil::createSystemLabel(
        ArabicSupport::getInstance()->normalizeText(ApplicationContext::CurrentUser->DisplayName), "main",
        UICommonUtil::fontSize("title", 1));
    // The box starts at x = 150 and ends 100 before the middle of the screen, where the wallet
    // counter sits: with W = 1920 it is 710 wide and ends at 860. A longer name shrinks to fit.
    nameLabel->setDimensions(W / 2 - 100 - 150, 50);
    nameLabel->setAlignment(TextHAlignment::Left, TextVAlignment::Center);
    nameLabel->setOverflow(LabelOverflow::Shrink);
    nameLabel->setAnchorPoint(Vec2(0, 0.5f));
    nameLabel->setPosition(150, 140);
    header->addChild(nameLabel, 2);

    const int xp = ApplicationContext::Stats.xp;
    const int level = StatsContext::getLevel(xp);
    auto* star = Sprite::create("icons/lvl-star-128.png");
    star->setAnchorPoint(Vec2(0, 0.5f));
    star->setPosition(150, 85);
    star->setScale(0.5f);
    // Levels count from 0 internally and from 1 on screen.
    auto* levelText =
        UICommonUtil::createLabel(std::to_string(level + 1), "main", UICommonUtil::fontSize("main", 1) + 10);
    // Dark on the gold star: white would barely show at the star's half scale.
    levelText->setTextColor(Color4B(90, 50, 0, 255));
    levelText->setPosition(64, 60);
    star->addChild(levelText);
    header->addChild(star, 2);

    auto* bar = Sprite::create("controls/progress-empty.png");
    bar->setContentSize(Size(200, 30));
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(210, 70);
    auto* fill = Sprite::create("controls/progress-blue.png");
    // One unit smaller than the bar on each side; with the position (1, 15) set below, the empty
    // bar shows as a thin border.
    fill->setContentSize(Size(198, 28));
    fill->setFlippedY(true);
    auto* progress = ProgressTimer::create(fill);
    progress->setType(ProgressTimer::Type::Bar);
    progress->setMidpoint(Vec2(0, 0.5f));
    // Together with the midpoint at the left edge, this makes the fill grow in width only, from
    // left to right.
    progress->setBarChangeRate(Vec2(1, 0));
    const long long start = StatsContext::getXP(level);
    const long long next = StatsContext::getXP(level + 1);
    const long long span = next - start;
    // Share of the current level that is done. If the level starts at 1000, the next at 2000 and
    // xp is 1250, this gives 250 * 100 / 1000 = 25. Multiplying first keeps the integer division
    // from dropping to 0, and long long leaves room for the product. A level without a span shows
    // an empty bar.
    progress->setPercentage(span > 0 ? static_cast<float>((static_cast<long long>(xp) - start) * 100 / span) : 0.0f);
    progress->setAnchorPoint(Vec2(0, 0.5f));
    progress->setPosition(1, 15);
    bar->addChild(progress);
    // Shows the total xp against the total needed for the next level, "1250/2000" in that example,
    // not the xp gained within the level.
    auto* xpText = UICommonUtil::createLabel(std::to_string(xp) + "/" + std::to_string(next), "currency", 28);
    xpText->setPosition(100, 15);
    bar->addChild(xpText, 1);
    header->addChild(bar, 2);
}

void HomeScene::initAvatarButton() {
    avatarButton = iconButton("icons/avatar-frame-glow.png");
    // Has to be off before the size is set, or the button would take the size of its picture
    // instead of 100 by 100.
    avatarButton->ignoreContentAdaptWithSize(false);
    avatarButton->setContentSize(Size(100, 100));
    avatarButton->setAnchorPoint(Vec2(0.5f, 0.5f));
    avatarButton->setPosition(80, 120);
    avatarButton->setScale(1.1f);
    auto* stencil = DrawNode::create();
    // A circle of radius 50 around the centre of the 100 by 100 area, which cuts the square avatar
    // round.
    stencil->drawSolidCircle(Vec2(50, 50), 50, 0, 60, 1, 1, Color4F::WHITE);
    auto* clip = ClippingNode::create(stencil);
    clip->setContentSize(Size(100, 100));
    avatarSprite = Sprite::create();
    // showAvatar works on avatarSprite, so the sprite is created empty first and gets its picture
    // here.
    showAvatar(ApplicationContext::CurrentUser->avatarFile);
    avatarSprite->setPosition(50, 50);
    clip->addChild(avatarSprite);
    // Centred in the frame, behind the frame's pictures.
    clip->setAnchorPoint(Vec2(0.5f, 0.5f));
    clip->setPosition(50, 50);
    avatarButton->addChild(clip, -3);
    avatarButton->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        onAvatarClicked();
    });
    header->addChild(avatarButton, 2);
}

void HomeScene::initMiniGamesView() {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    // Built even when offline; what is missing then is the tile in the main view that leads here.
    miniGamesLayer = Layer::create();
    miniGamesLayer->setPosition(parkedPosition(HomeView::MiniGames));
    auto* rsp = ItemBox::create("Rck-Sci-Ppr", "icons/rsp-def-256.png", "", true, [this] {
        UICommonUtil::playClick();
        openMiniGame("rsp");
    });
    const Size ts = rsp->getContentSize();
    rsp->setPosition(W / 2 - ts.width - 200, H / 2 - ts.height / 2);
    miniGamesLayer->addChild(rsp);
    auto* hilo = ItemBox::create("HI-LO", "icons/hi-lo-256.png", "", true, [this] {
        UICommonUtil::playClick();
        openMiniGame("hilo");
    });
    // Placed with the first tile's size, so that the two stand 200 to the left and right of the
    // middle, 400 apart.
    hilo->setPosition(W / 2 + 200, H / 2 - ts.height / 2);
    miniGamesLayer->addChild(hilo);
    // At z-order 0 the view lies beneath the radial gradient, which is at 5.
    addChild(miniGamesLayer, 0);
}

// ---------------------------------------------------------------- views

Node* HomeScene::viewNode(HomeView view) const {
    // May return null for a layer that could not be built, so callers must check the result.
    switch (view) {
        case HomeView::Main: return entriesView;
        case HomeView::OfflineSetup: return offlineSettingsLayer;
        case HomeView::MiniGames: return miniGamesLayer;
        case HomeView::Settings: return settingsLayer;
        case HomeView::Profile: return profileLayer;
        case HomeView::Store: return storeLayer;
    }
    return nullptr;
}

// The main strip is anchored at its centre and rests in the middle of the screen; the other views
// are placed by their origin. The setup, settings and profile views rest 30 lower.
Vec2 HomeScene::restPosition(HomeView view) const {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    switch (view) {
        case HomeView::Main: return Vec2(Director::getInstance().getVisibleOrigin().x + W / 2, H / 2);
        case HomeView::OfflineSetup:
        case HomeView::Settings:
        case HomeView::Profile: return Vec2(0, -30);
        case HomeView::MiniGames:
        case HomeView::Store: return Vec2(0, 0);
    }
    return Vec2();
}

// One full screen away from the rest position, so nothing of the view stays visible: the main
// strip and the mini games to the right, the store to the left, the other three below. On a 1920
// by 1080 screen, settings rest at (0, -30) and park at (0, -1110), while the store parks at
// (-1920, 0).
Vec2 HomeScene::parkedPosition(HomeView view) const {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    switch (view) {
        case HomeView::Main: return restPosition(view) + Vec2(W, 0);
        case HomeView::OfflineSetup:
        case HomeView::Settings:
        case HomeView::Profile: return restPosition(view) - Vec2(0, H);
        case HomeView::MiniGames: return Vec2(W, 0);
        case HomeView::Store: return Vec2(-W, 0);
    }
    return Vec2();
}

void HomeScene::moveView(HomeView view, bool in) {
    Node* node = viewNode(view);
    if (node == nullptr) { return; }
    // To the absolute place, whatever slide is still running: a switch that starts while a
    // view is still arriving leaves nothing displaced.
    node->stopActionByTag(kViewMoveTag);
    // The incoming view waits 0.5 s, which is as long as the outgoing one needs to leave, so the
    // two do not cross. It arrives after 1.0 s.
    if (in) {
        node->runAction(
            tagged(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, restPosition(view))), kViewMoveTag));
    } else {
        node->runAction(tagged(MoveTo::create(0.5f, parkedPosition(view)), kViewMoveTag));
    }
}

// Slides both bands out, exchanges the coin and token widgets after 0.3 s when the bands are off
// the screen, and brings them back 0.8 s after the start. Stopping the old slide by its tag also
// covers the bands' first entrance.
void HomeScene::swapCurrency(bool tokens) {
    const float H = visibleSize.height;
    header->stopActionByTag(kBandMoveTag);
    header->runAction(tagged(Sequence::create(MoveTo::create(0.3f, Vec2(0, H)), CallFunc::create([this, tokens] {
        coinsViewer->setVisible(!tokens);
        tokensViewer->setVisible(tokens);
    }),
                                 DelayTime::create(0.2f), MoveTo::create(0.3f, Vec2(0, H - kHeaderHeight))),
        kBandMoveTag));
    footer->stopActionByTag(kBandMoveTag);
    footer->runAction(
        tagged(Sequence::create(MoveTo::create(0.3f, Vec2(0, -kFooterHeight)), CallFunc::create([this, tokens] {
            coinVideoButton->setVisible(!tokens);
            tokenVideoButton->setVisible(tokens);
        }),
                   DelayTime::create(0.2f), MoveTo::create(0.3f, Vec2(0, 0))),
            kBandMoveTag));
}

void HomeScene::changeHomeView(HomeView view) {
    // A request during a switch is dropped, not queued. This keeps a single view on its way in and
    // lets the scheduled call below finish undisturbed.
    if (view == currentView || switching) { return; }
    // Both buttons stay hidden until the switch ends, as neither would have an effect before that.
    homeButton->setVisible(false);
    settingsButton->setVisible(false);
    switching = true;

    // Must come before the new view is recorded: currentView still names the one that leaves, and
    // it keeps that value until the scheduled call runs.
    moveView(currentView, false);
    if (currentView == HomeView::MiniGames) { swapCurrency(false); }

    // Time until the next switch is accepted. A slide in ends after 1.0 s, so 1.1 and 1.2 outlast
    // it. The mini games unlock after 0.6 s, while still arriving; a return at that point is
    // possible because moveView stops the running slide, and the currency widgets were already
    // exchanged at 0.3 s.
    float settle = 0.6f;
    switch (view) {
        case HomeView::Main: settle = 1.2f; break;
        case HomeView::OfflineSetup:
        case HomeView::Settings:
        case HomeView::Profile:
        case HomeView::Store: settle = 1.1f; break;
        case HomeView::MiniGames: settle = 0.6f; break;
    }
    moveView(view, true);
    if (view == HomeView::MiniGames) { swapCurrency(true); }
    scheduleOnce(
        [this, view](float) {
            // From here on new requests are accepted, and the button that fits the new view
            // appears.
            switching = false;
            currentView = view;
            homeButton->setVisible(view != HomeView::Main);
            settingsButton->setVisible(view == HomeView::Main);
        },
        settle, "set_current_view");
}

// ---------------------------------------------------------------- others

void HomeScene::countBetaDisclaimer() {
    // The flag in ApplicationContext limits the count to one per run, however often the home
    // screen is opened.
    if (ApplicationContext::BetaDisclaimer) { return; }
    ApplicationContext::BetaDisclaimer = true;
    KeyValueStore& store = KeyValueStore::getInstance();
    const int shown = store.getInt("beta_disclaimer", 0);
    // The stored count climbs to 3 and stays there: 2 is still raised to 3, while 3 is left alone.
    if (shown <= 2) { store.setInt("beta_disclaimer", shown + 1); }
}

void HomeScene::onAvatarClicked() {
    // Guests go straight to the profile view, without the data being loaded first.
    if (isGuest()) {
        changeHomeView(HomeView::Profile);
        return;
    }
    // The answer may come after the player left the home screen: it then reaches nothing.
    UserDataManager::getInstance()->loadCurrentUserData(plat::owned<bool>(this, [](HomeScene& home, bool) {
        // Refreshed before the switch, so that the profile slides in with the loaded data. The
        // bool of the answer is not looked at, so the view opens either way. If another switch is
        // running by then, changeHomeView drops the request.
        if (home.profileLayer != nullptr) { home.profileLayer->refresh(); }
        home.changeHomeView(HomeView::Profile);
    }));
}

void HomeScene::onOnlineClicked() {
    // A guest is asked about switching accounts instead of entering the lobby, and Ok leads to the
    // profile view.
    if (isGuest()) {
        ConfirmDialog::Show(text("dialog_guest_switch_message"), text("dialog_guest_switch_title"),
            plat::owned<ConfirmDialogResult>(this, [](HomeScene& home, ConfirmDialogResult result) {
                if (result == ConfirmDialogResult::Ok) { home.changeHomeView(HomeView::Profile); }
            }));
        return;
    }
    // Without a connection, a click by a signed-in player does nothing.
    if (ApplicationContext::OnlineState.online) { SceneFactories::replaceScene(SceneNames::Lobby); }
}

// Run through the profile layer's userReloadCallback. It updates the existing widgets in place, so
// the current view and any running slide are not disturbed.
void HomeScene::reloadUserView() {
    nameLabel->setString(ArabicSupport::getInstance()->normalizeText(ApplicationContext::CurrentUser->DisplayName));
    showAvatar(ApplicationContext::CurrentUser->avatarFile);
    coinsViewer->setTotal(ApplicationContext::Wallet.getTotalCoins());
    refreshVideosWatched();
    onlineEntry->enable(true);
    rateUsButton->setVisible(ApplicationContext::Provider == 0);
    // The form is missing if its init failed.
    if (offlineSettingsLayer != nullptr) { offlineSettingsLayer->refreshStartButton(); }
}

void HomeScene::showAvatar(const std::string& file) {
    // An empty name means that the user has no picture, and the default avatar is used.
    avatarSprite->setTexture(file.empty() ? std::string(kDefaultAvatar) : file);
    if (avatarSprite->isPlaceholder()) {
        // A cached picture that cannot be read: the default avatar rather than the box.
        logWarning("HomeScene: avatar %s cannot be shown, the default one is", file.c_str());
        avatarSprite->setTexture(kDefaultAvatar);
    }
    // Comes last so that whichever picture was chosen ends up at 100 by 100, the size of the round
    // stencil, whatever its own dimensions are.
    avatarSprite->setContentSize(Size(100, 100));
}

// Any name other than "rsp" opens the Hi-Lo scene.
void HomeScene::openMiniGame(const std::string& name) {
    leaveFor(name == "rsp" ? RSPScene::createScene() : HiLoScene::createScene());
}

void HomeScene::leaveFor(Scene* scene) {
    if (scene == nullptr) { return; }
    // Holds a reference to the new scene until the director has taken it over, so that it cannot
    // be released while this layer is being removed.
    RefPtr<Scene> keep(scene);
    // The parent may hold the last reference to this layer, so nothing after this line may use a
    // member; the next call needs just the local scene.
    removeFromParent();
    Director::getInstance().replaceScene(scene);
}
