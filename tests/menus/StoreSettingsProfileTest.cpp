// The home screen's store, settings and profile views.
#include <gtest/gtest.h>

#include "core/ApplicationContext.h"
#include "core/ArabicSupport.h"
#include "core/IAPManager.h"
#include "core/LanguageManager.h"
#include "core/UserDataManager.h"
#include "core/UserPreference.h"
#include "menus/HomeScene.h"
#include "menus/LoginLayer.h"
#include "menus/MainSettingsLayer.h"
#include "menus/ProfileViewLayer.h"
#include "menus/StoreLayer.h"
#include "platform/Director.h"
#include "platform/KeyValueStore.h"
#include "platform/Label.h"
#include "platform/Owned.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/ScrollView.h"
#include "tests/menus/MenusFixture.h"
#include "ui/Dialogs.h"
#include "ui/SmallWidgets.h"
#include "ui/UserDetailsLayer.h"

using namespace plat;

namespace {

// The tiles of a store, in the order they were added.
std::vector<Node*> storeTiles(StoreLayer* store) {
    // The scroll view's inner container holds a single wrapper first, and the tiles are that
    // node's children. front() needs at least one child there, so call this only on a store that
    // has been built.
    Node* inner = store->scrollView->getInnerContainer()->getChildren().front();
    return inner->getChildren();
}

// Takes the tile's last child as the header and that node's first child as its label. The cast is
// unchecked, so a store that adds its parts in another order makes this read a wrong node instead
// of failing with a message.
std::string tileName(Node* tile) {
    // Footer, body, header: the header's label carries the name.
    Node* header = tile->getChildren().back();
    return static_cast<Label*>(header->getChildren().front())->getString();
}

// The counterpart of tileName for the other end of the tile: the footer is the first child, and
// its first child must be the price label.
std::string tilePrice(Node* tile) {
    Node* footer = tile->getChildren().front();
    return static_cast<Label*>(footer->getChildren().front())->getString();
}

} // namespace

// Adds to the menu fixture what these views share: putting a bare layer on a running scene, a
// ready Facebook account, and reading the sound toggle.
class Views : public MenusTest {
protected:
    // Creates the layer outside its usual parent and hangs it in the scene just started. A layer
    // that could not be created is handed back as null without being added, so the caller can
    // assert on it.
    template <class T> T* show() {
        Scene* scene = runScene();
        T* layer = createAutoreleased<T>();
        if (layer != nullptr) { scene->addChild(layer); }
        return layer;
    }
    // Fills the context directly instead of going through a sign-in. The order counts: the daily
    // coins are claimed for the user just set, and the wallet is emptied after that, so nothing
    // from the claim is left in it when the test starts.
    void signInWithFacebook(bool online) {
        // 3 is the provider number that a completed Facebook sign-in leaves in the context.
        ApplicationContext::Provider = 3;
        ApplicationContext::CurrentUser->loggedIn = true;
        ApplicationContext::CurrentUser->Username = "fb-1";
        ApplicationContext::CurrentUser->DisplayName = "Amal";
        UserDataManager::getInstance()->claimDailyCoins();
        ApplicationContext::Wallet.amounts.clear();
        ApplicationContext::OnlineState.online = online;
    }
    // The tag of the toggle's selected item is the level, 0 to 3.
    int soundLevelShown(MainSettingsLayer* settings) { return settings->soundToggle->getSelectedItem()->getTag(); }
};

// ---------------------------------------------------------------- store

TEST_F(Views, StoreTilesAreTheNonConsumablesCheapestFirst) {
    (*iap)->setProducts(
        {product("Chest", 4.99), product("Bag", 0.99), product("Refill", 0.49, 0), product("Box", 1.99)});
    // The products are set before the layer is built, because the tiles are read right after it
    // with no frame in between.
    StoreLayer* store = show<StoreLayer>();
    ASSERT_NE(store, nullptr);
    auto tiles = storeTiles(store);
    // Four products give three tiles. Refill, with the extra argument 0, is the cheapest and would
    // stand first if it were not left out.
    ASSERT_EQ(tiles.size(), 3u);
    // Columns are 400 apart and start at 225: 225, 625, 1025.
    const float xs[] = {225, 625, 1025};
    const char* names[] = {"Bag", "Box", "Chest"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(tiles[i]->getPositionX(), xs[i]);
        // Half the tile's own height is taken off 450, so tiles of different heights placed by
        // their middle still share one top edge.
        EXPECT_FLOAT_EQ(tiles[i]->getPositionY(), 450 - tiles[i]->getContentSize().height / 2);
        EXPECT_EQ(tileName(tiles[i]), names[i]);
    }
    EXPECT_EQ(tilePrice(tiles[0]), "USD 0.99");
    EXPECT_EQ(store->scrollView->getInnerContainerSize().width, 1600); // (3 + 1) x 400
    // Prices have two decimals even when the number needs fewer: 2.5 becomes 2.50.
    EXPECT_EQ(StoreLayer::priceText(product("Half", 2.5)), "USD 2.50");
}

// Taps the same tile twice, first refusing and then accepting the question, and then plays the
// shop's three possible answers into the listener. Success and cancelling stay silent; failure
// opens a message.
TEST_F(Views, BuyingAsksFirstAndReportsOnlyAFailure) {
    (*iap)->setProducts({product("Bag", 0.99)});
    StoreLayer* store = show<StoreLayer>();
    IAPManager* manager = IAPManager::getInstance();
    (*iap)->setListener(manager); // as the store's initialisation leaves it
    // One product was set, so the first tile is the one for Bag.
    Node* tile = storeTiles(store).front();
    ui::Button* picture = nullptr;
    // The button sits two levels down, inside one of the tile's parts, and is found by its type.
    // The loops do not stop at a match, so with several buttons the last one would be taken.
    for (Node* n : tile->getChildren()) {
        for (Node* c : n->getChildren()) {
            if (auto* b = dynamic_cast<ui::Button*>(c)) { picture = b; }
        }
    }
    ASSERT_NE(picture, nullptr);

    // Cancelled: nothing bought, the result handler left as it was.
    manager->purchaseCallback = nullptr;
    tapNode(picture);
    auto* confirm = find<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->messageLabel->getString(), "You are about to buy Bag for $0.990000. Do you want to proceed?");
    EXPECT_EQ(confirm->titleLabel->getString(), "Purchase");
    answerConfirm(false);
    EXPECT_TRUE((*iap)->purchases().empty());
    // The handler was emptied before the tap, so finding it empty here shows that neither the tap
    // nor the refusal installed one.
    EXPECT_FALSE(manager->purchaseCallback);
    // Time passes so that the answered dialog is out of the way before the picture is tapped
    // again.
    app().advance(1);

    tapNode(picture);
    answerConfirm(true);
    // The list is compared whole: the refused round added nothing and the accepted one bought
    // exactly once.
    EXPECT_EQ((*iap)->purchases(), std::vector<std::string>{"Bag"});
    // The handler is bound to the store layer, which is what lets it become empty at the end of
    // the test when the layer goes.
    ASSERT_TRUE(plat::holdsOwned(manager->purchaseCallback, store));
    app().advance(1);

    (*iap)->listener()->onSuccess(product("Bag", 0.99));
    // A missing dialog proves something only after frames have run, since an answer may need one
    // to reach the screen.
    app().frames(2);
    EXPECT_EQ(find<MessageDialog>(), nullptr);
    (*iap)->listener()->onCanceled(product("Bag", 0.99));
    app().frames(2);
    EXPECT_EQ(find<MessageDialog>(), nullptr);
    (*iap)->listener()->onFailure(product("Bag", 0.99), "declined");
    app().frames(2);
    auto* failure = find<MessageDialog>();
    ASSERT_NE(failure, nullptr);
    // The text does not carry the reason given by the shop: "declined" is passed in and does not
    // appear.
    EXPECT_EQ(failure->messageLabel->getString(), "order failure");

    // Leaving empties the handler it still holds; a later answer reaches nobody.
    app().show(Scene::create());
    // The test never clears the handler after the purchase; replacing the scene alone did it.
    EXPECT_FALSE(manager->purchaseCallback);
    (*iap)->listener()->onFailure(product("Bag", 0.99), "late");
    app().frames(2);
    EXPECT_EQ(find<MessageDialog>(), nullptr);
}

// ---------------------------------------------------------------- settings

TEST_F(Views, EverySettingIsStoredAndAppliedAtOnce) {
    MainSettingsLayer* settings = show<MainSettingsLayer>();
    ASSERT_NE(settings, nullptr);
    KeyValueStore& store = KeyValueStore::getInstance();
    // 5 tenths falls in level 1, which covers 3 to 5.
    EXPECT_EQ(soundLevelShown(settings), 1); // the default 5 tenths

    // What one tap must leave behind: the level shown, the tenths stored and the volume the audio
    // engine has.
    struct Step {
        int level;
        int stored;
        float volume;
    };
    // Taps go up from level 1 and wrap from 3 to 0. Each level is worth three tenths, so level 2
    // stores 6 and plays at 0.6. A full round therefore ends at 3 tenths, not at the default 5.
    for (const Step& s : {Step{2, 6, 0.6f}, Step{3, 9, 0.9f}, Step{0, 0, 0.0f}, Step{1, 3, 0.3f}}) {
        tapNode(settings->soundToggle);
        EXPECT_EQ(soundLevelShown(settings), s.level);
        // The fallback -1 tells a missing key from a stored 0, which the silent level writes.
        EXPECT_EQ(store.getInt(UserPreference::KEY_SOUNDS_VOLUME, -1), s.stored);
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), s.volume);
    }
    // Levels round down in steps of three tenths, so 5 gives 1 and 10 gives 3. The values 3, 6 and
    // 9 are the sensitive ones: a float a little below the tenth must not drop them a level.
    for (auto [tenths, level] : {std::pair<int, int>{0, 0}, {3, 1}, {5, 1}, {6, 2}, {9, 3}, {10, 3}}) {
        EXPECT_EQ(MainSettingsLayer::soundLevelOf(static_cast<float>(tenths) / 10.0f), level) << tenths;
    }

    // The index picks the file, so switching the music on again has to start track 7.
    ApplicationContext::CurrentMusicIndex = 7;
    tapNode(settings->musicToggle);
    // The fallback is the opposite of the expected value here and after the second tap, so a key
    // that was never written fails the check.
    EXPECT_FALSE(store.getBool(UserPreference::KEY_MUSIC_ENABLED, true));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    tapNode(settings->musicToggle);
    EXPECT_TRUE(store.getBool(UserPreference::KEY_MUSIC_ENABLED, false));
    EXPECT_EQ(audio().currentMusic(), "sounds/music/7.mp3");
    EXPECT_TRUE(audio().callsOf("playBackgroundMusic").back().loop);

    // The captions in their own scripts: the Arabic one shaped (it is no language-table text).
    const std::string arabic = "العربية";
    EXPECT_EQ(settings->languageSelector->options["ar"], ArabicSupport::getInstance()->normalizeText(arabic));
    // Without this, shaping that changed nothing would let the check above pass on the raw text.
    EXPECT_NE(settings->languageSelector->options["ar"], arabic);
    EXPECT_EQ(settings->languageSelector->options["fr"], "Français");

    // The language waits for the next start; layout and theme apply now.
    const std::string before = text("preferences_title");
    settings->languageSelector->next();
    EXPECT_EQ(store.getString(UserPreference::KEY_LANGUAGE_ID), "fr");
    // The stored language has changed already, yet the loaded text table has not.
    EXPECT_EQ(text("preferences_title"), before);
    settings->layoutSelector->next();
    settings->layoutSelector->next();
    // A layout or theme is checked in two places, the running context and the store, because a
    // choice must both apply now and survive a restart.
    EXPECT_EQ(ApplicationContext::CurrentLayoutId, 2);
    EXPECT_EQ(store.getInt(UserPreference::KEY_LAYOUT_ID, -1), 2);
    settings->themeSelector->next();
    EXPECT_EQ(ApplicationContext::CurrentThemeId, 1);
    EXPECT_EQ(store.getInt(UserPreference::KEY_THEME_ID, -1), 1);
    // The music volume is not a setting of this screen.
    EXPECT_FALSE(store.hasKey(UserPreference::KEY_MUSIC_VOLUME));

    // After a restart the controls show what was stored.
    store.setInt(UserPreference::KEY_SOUNDS_VOLUME, 9);
    // The stored sound volume was just set to 9 tenths. The taps had left 3, which is level 1, the
    // same level the default 5 shows; only a value of another level proves that the control reads
    // the store.
    startProcess("");
    EXPECT_EQ(ApplicationContext::CurrentLanguage, "fr");
    LanguageManager::getInstance()->setLanguage("fr", true); // as the splash does at a start
    // The layer from before the restart is not touched again; the pointer now names the new one.
    settings = show<MainSettingsLayer>();
    EXPECT_EQ(soundLevelShown(settings), 3);
    // Selector keys are text, so layout 2 is compared as "2".
    EXPECT_EQ(settings->layoutSelector->currentKey, "2");
    EXPECT_EQ(settings->themeSelector->currentKey, "1");
    EXPECT_EQ(settings->languageSelector->currentKey, "fr");
    // The long French captions end before their selectors' boxes.
    for (MultiChoiceSelector* selector :
        {settings->languageSelector, settings->layoutSelector, settings->themeSelector}) {
        // labelRatio is the share of the selector's width given to the caption; the product is the
        // x where that share ends.
        EXPECT_LE(selector->captionLabel->getBoundingBox().getMaxX(), selector->size.width * selector->labelRatio)
            << selector->label;
    }
    EXPECT_EQ(settings->musicToggle->getSelectedItem()->getTag(), 1);

    // Counted, not flagged, so a tap that closed twice would show.
    int closes = 0;
    settings->onClose = [&] { ++closes; };
    tapNode(buttonTitled(settings, text("btn_close_label")));
    EXPECT_EQ(closes, 1);
}

// ---------------------------------------------------------------- profile

TEST_F(Views, AGuestSeesOnlyTheSignInButtons) {
    // 1 is the provider number of a guest sign-in.
    ApplicationContext::Provider = 1;
    ProfileViewLayer* profile = show<ProfileViewLayer>();
    ASSERT_NE(profile, nullptr);
    // For a guest the panel and the card are not merely hidden but never created, so code that
    // reaches for them must check for null.
    EXPECT_EQ(profile->panel, nullptr);
    EXPECT_EQ(profile->detailsCard, nullptr);
    EXPECT_TRUE(profile->loginLayer->isVisible());
    EXPECT_EQ(buttonsWithPicture(profile, "btn-fb-login").size(), 1u);
    EXPECT_EQ(buttonsWithPicture(profile, "btn-gpg-login").size(), 1u);
    EXPECT_TRUE(buttonsWithPicture(profile, "btn-guest-login").empty());
    // buttonTitled gives null when no button matches, so this states that there is no close
    // button.
    EXPECT_EQ(buttonTitled(profile, text("btn_close_label")), nullptr);
}

// Both rounds get the same authorised games services, so the provider number alone decides whether
// the two buttons open the services' screens: 2 does, 3 does not.
TEST_F(Views, ASignedInPlayersCardAndTheGamesScreens) {
    struct Case {
        int provider;
        bool opensScreens;
    };
    for (const Case& c : {Case{3, false}, Case{2, true}}) {
        SCOPED_TRACE(c.provider);
        // Each round starts from a new process so that the state of the one before cannot help it
        // pass.
        startProcess("en");
        ApplicationContext::Provider = c.provider;
        ApplicationContext::CurrentUser->DisplayName = "Amal";
        ApplicationContext::Stats.xp = 400;
        ApplicationContext::Stats.games = 12;
        ApplicationContext::Stats.wins = 7;
        ApplicationContext::Stats.losses = 5;
        std::unique_ptr<GamesServices> services = (*games)->createServices(
            (*games)->createPlatformConfiguration(), [](GamesAuthOperation, GamesAuthStatus) {});
        // Taken before the move below. Moving the unique_ptr hands over ownership but leaves the
        // object where it is, so this pointer stays good until the context resets its services.
        auto* scripted = static_cast<testsupport::ScriptedGamesServices*>(services.get());
        scripted->setAuthorized(true);
        ApplicationContext::GameServices = std::move(services);

        ProfileViewLayer* profile = show<ProfileViewLayer>();
        ASSERT_NE(profile->detailsCard, nullptr);
        EXPECT_EQ(profile->detailsCard->nameLabel->getString(), "Amal");
        EXPECT_EQ(profile->detailsCard->levelLabel->getString(), "2");
        // The order is games, wins, losses.
        EXPECT_EQ(profile->detailsCard->gamesLabel->getString(), "12-7-5");
        EXPECT_FALSE(profile->detailsCard->walletPanel->isVisible());
        // The login layer exists here too but is hidden; the switch button is what brings it up.
        EXPECT_FALSE(profile->loginLayer->isVisible());
        ASSERT_NE(buttonTitled(profile, text("btn_switch_account_label")), nullptr);
        auto achievements = buttonsWithPicture(profile, "achievement-128");
        auto leaderboards = buttonsWithPicture(profile, "leaderboard-128");
        // Both buttons are present for either provider; only what a tap does differs.
        ASSERT_EQ(achievements.size(), 1u);
        ASSERT_EQ(leaderboards.size(), 1u);
        tapNode(achievements[0]);
        tapNode(leaderboards[0]);
        const auto calls = scripted->calls();
        // True only if both screens were asked for.
        const bool shown = std::find(calls.begin(), calls.end(), "ShowAllLeaderboardsUI") != calls.end()
            && std::find(calls.begin(), calls.end(), "ShowAllAchievementsUI") != calls.end();
        EXPECT_EQ(shown, c.opensScreens);
        // This destroys the services, and scripted must not be used after it.
        ApplicationContext::GameServices.reset();
    }
}

// Follows a switch from the profile view through the provider's login to the new home. An accepted
// token leads on to the profile request and the shop's start; a refused one skips both and ends in
// an offline home.
TEST_F(Views, SwitchingAccountEndsInANewHome) {
    struct Case {
        const char* name;
        int tokenStatus;
        bool online;
    };
    for (const Case& c : {Case{"token obtained", 200, true}, Case{"token refused", 500, false}}) {
        SCOPED_TRACE(c.name);
        startProcess("en");
        // The body is the same in both rounds, so the status alone makes the difference.
        rest.on("POST", "token",
            testsupport::ScriptedRestServer::Reply::with(
                c.tokenStatus, testsupport::ScriptedRestServer::defaultTokenReply()));
        // Both rounds begin online, so being offline at the end of the second can come only from
        // the refused token.
        signInWithFacebook(true);
        HomeScene* first = runHome();
        first->changeHomeView(HomeView::Profile);
        // Lets the change of view finish, so the button is in place when it is tapped.
        app().advance(1.2);
        ProfileViewLayer* profile = first->profileLayer;
        tapNode(buttonTitled(profile, text("btn_switch_account_label")));
        ASSERT_TRUE(profile->loginLayer->isVisible());
        // A signed-in player is offered the two providers at the upper places, no guest.
        EXPECT_TRUE(buttonsWithPicture(profile, "btn-guest-login").empty());
        auto fb = buttonsWithPicture(profile, "btn-fb-login");
        ASSERT_EQ(fb.size(), 1u);
        // Starting the home may already have used these services, so the counts are taken now and
        // later checks measure what the switch adds.
        const int logins = (*facebook)->loginCount();
        const int inits = (*iap)->initCount();
        const size_t profiles = rest.requestsTo("userprofile").size();
        tapNode(fb[0]);
        ASSERT_EQ((*facebook)->loginCount(), logins + 1);
        FacebookUser user;
        // An id other than fb-1, so the name checked at the end shows that the account really
        // changed.
        user.id = "fb-2";
        user.name = "Sami";
        (*facebook)->listener()->onGetUserInfo(user);
        if (c.online) {
            ASSERT_TRUE(stepUntil([&] { return (*iap)->initCount() == inits + 1; }));
            EXPECT_EQ(rest.requestsTo("userprofile").size(), profiles + 1);
            // The profile has been asked for and the shop is starting, but the old home stays
            // until the shop reports that it is ready.
            EXPECT_EQ(home(), first);
            (*iap)->listener()->onInitialized(true);
        }
        // There may be no home for a moment between the scenes, hence the null check. The old home
        // may be gone by now; its pointer is only compared, not followed.
        ASSERT_TRUE(stepUntil([&] { return home() != nullptr && home() != first; }));
        EXPECT_EQ(ApplicationContext::OnlineState.online, c.online);
        EXPECT_EQ(ApplicationContext::CurrentUser->Username, "fb-2");
        // The switch began in the profile view, but the new home opens on its main view.
        EXPECT_EQ(home()->currentView, HomeView::Main);
    }
}
