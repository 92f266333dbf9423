#pragma once
// The home screen, the hub of the application: a header with the player's avatar, name, level
// and wallet, a footer with the rewarded-video buttons and the store button, and between them
// one of six views (main entries, offline game settings, mini games, settings, profile,
// store) that slide in and out. Every way back to the home builds a new one. Engine thread
// only, except where noted.
#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/Layer.h"

class CoinsViewer;
class ItemBox;
class MainSettingsLayer;
class ProfileViewLayer;
class ZeltoSettingsLayer;
class StoreLayer;
class ZeltoGameState;
namespace plat {
class Label;
class Sprite;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace plat

enum class HomeView { Main = 1, OfflineSetup = 2, MiniGames = 3, Settings = 4, Profile = 5, Store = 6 };

class HomeScene : public plat::Layer {
public:
    static constexpr int kVideosPerDay = 20;
    static constexpr int kDailyCoins = 200;
    static constexpr float kDailyPopupDelay = 4;

    static plat::Scene* createScene();
    static HomeScene* create();

    bool init() override;
    void onExit() override;

    void initBackground();
    void initFooter();
    void initScrollView();
    void initStore();
    void initTopHeader();
    void initMiniGamesView();
    // The offline game's state, its settings form (view 2) and the start of the offline table.
    void initOfflineSetup();
    void startOfflineGame();

    void changeHomeView(HomeView view);
    void refreshVideosWatched();
    void refreshTokenVideosWatched();
    // Header, coin video button and entries again from the current user (the profile view's
    // second callback).
    void reloadUserView();

    // Where a view rests on screen and where it waits off screen.
    plat::Vec2 restPosition(HomeView view) const;
    plat::Vec2 parkedPosition(HomeView view) const;
    plat::Node* viewNode(HomeView view) const;
    // Tile gap of the main strip for n tiles of width w on a screen of width W.
    static float entriesGap(float screenWidth, int tiles, float tileWidth);

    bool switching = false;
    bool offlineGameStarted = false; // Start was pressed: the offline table is on its way
    HomeView currentView = HomeView::Main;
    int lastCoinReward = 0;
    int lastTokenReward = 0;
    plat::ui::Button* rateUsButton = nullptr;
    plat::ui::Button* homeButton = nullptr;
    plat::ui::Button* settingsButton = nullptr;
    plat::ui::Button* notificationsButton = nullptr;
    plat::ui::Button* coinVideoButton = nullptr;
    plat::Label* coinVideoCount = nullptr;
    CoinsViewer* coinsViewer = nullptr;
    plat::ui::Button* tokenVideoButton = nullptr;
    plat::Label* tokenVideoCount = nullptr;
    CoinsViewer* tokensViewer = nullptr;
    plat::Label* nameLabel = nullptr;
    plat::Sprite* avatarSprite = nullptr;
    plat::ui::Button* storeButton = nullptr;
    plat::ui::Button* avatarButton = nullptr;
    plat::ui::ScrollView* entriesView = nullptr;
    StoreLayer* storeLayer = nullptr;
    ZeltoSettingsLayer* offlineSettingsLayer = nullptr;
    MainSettingsLayer* settingsLayer = nullptr;
    ProfileViewLayer* profileLayer = nullptr;
    plat::LayerColor* header = nullptr;
    plat::LayerColor* footer = nullptr;
    plat::Layer* miniGamesLayer = nullptr;
    ItemBox* onlineEntry = nullptr;
    plat::Size visibleSize;
    // The offline game's state: made here, edited by the settings form, handed to the table,
    // which shares it from then on.
    std::shared_ptr<ZeltoGameState> gameState;

    // A credited reward of this screen: the button refresh is posted, the amount waits for the
    // video to close.
    void onVideoRewarded(const std::string& currency, int amount);
    void onVideoDismissed(const std::string& unit);

    HomeScene() = default;

private:
    void playMusic();
    // The header's parts: the view buttons, the coin and token counters, the player's name,
    // level and experience, and the avatar.
    void initHeaderButtons();
    void initWalletCounters();
    void initPlayerLine();
    void initAvatarButton();
    // Views 4 and 5, parked below the screen.
    void initSettingsAndProfile();

    // The rewarded videos and the daily reward (HomeRewards.cpp).
    static plat::ui::Button* createVideoButton(plat::Label*& badge, bool tokens);
    // The prompt of a video button; OK shows the coin or token video.
    static void offerVideo(bool tokens);
    void installAdCallbacks();
    void armDailyReward();
    void showDailyReward();
    void countBetaDisclaimer();
    void refreshVideoButton(plat::ui::Button* button, plat::Label* badge, int watched);
    // Header and footer move away, the coin and token pairs swap, then they come back.
    void swapCurrency(bool tokens);
    void moveView(HomeView view, bool in);
    void onAvatarClicked();
    void onOnlineClicked();
    void openMiniGame(const std::string& name);
    // The avatar picture, or the default one when the file cannot be shown.
    void showAvatar(const std::string& file);
    // Leaves for another scene: the home layer goes first, then the scene is replaced.
    void leaveFor(plat::Scene* scene);
};
