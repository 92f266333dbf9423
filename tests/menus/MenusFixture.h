#pragma once
// The application from the splash to the home screen, headless: scripted service plug-ins, the
// scripted REST back end as "api_url", a fresh application state, the scene factories the
// shell installs, and helpers to reach and press what is on screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/ScriptedServers.h"
#include "tests/support/ScriptedServices.h"

class HomeScene;
class LoginLayer;
class SplashScene;
namespace plat {
class Label;
class Node;
class Scene;
namespace ui {
class Button;
}
} // namespace plat

class MenusTest : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Resets the application state as a new process would have it, in `language` ("en",
    // "ar", "fr"); the stored preferences and counters stay.
    void startProcess(const std::string& language = "en");

    // Steps frames (headless clock) until pred() is true or `seconds` of real time pass.
    bool stepUntil(const std::function<bool()>& pred, double seconds = 10.0);

    // The splash as the first scene, advanced to the title wall's touch (11 s).
    SplashScene* runSplashToTouch();
    // A home screen as the running scene, its slides done.
    HomeScene* runHome();
    // The layer of a kind in the running scene (depth first), or null.
    template <class T> T* find() const { return findIn<T>(runningRoot()); }
    template <class T> static T* findIn(plat::Node* root) {
        if (root == nullptr) { return nullptr; }
        if (auto* t = dynamic_cast<T*>(root)) { return t; }
        for (plat::Node* child : childrenOf(root)) {
            if (T* t = findIn<T>(child)) { return t; }
        }
        return nullptr;
    }
    HomeScene* home() const;
    // Visible buttons under `root` with the normal picture `picture`, in tree order.
    static std::vector<plat::ui::Button*> buttonsWithPicture(plat::Node* root, const std::string& picture);
    // A visible button with a title, or null.
    static plat::ui::Button* buttonTitled(plat::Node* root, const std::string& title);
    // Taps the centre of a node (world coordinates) and steps one frame.
    void tapNode(plat::Node* node);
    static plat::Vec2 worldCentre(plat::Node* node);
    // The confirm dialog on screen: presses OK or Cancel.
    void answerConfirm(bool ok);
    // The text of a language key in the current language.
    static std::string text(const std::string& key);

    void setStoredProvider(int provider);
    int storedProvider();
    // Wallet, video and daily values of the current account in the store.
    int storedInt(const std::string& accountKey);

    // Products of the scripted store (non-consumables unless said).
    static plat::IapProduct product(const std::string& name, double price, int type = 1);

    testsupport::ScriptedRestServer rest;
    std::unique_ptr<testsupport::ScopedPlugin<plat::AdsPlugin, testsupport::ScriptedAdsPlugin>> ads;
    std::unique_ptr<testsupport::ScopedPlugin<plat::IapPlugin, testsupport::ScriptedIapPlugin>> iap;
    std::unique_ptr<testsupport::ScopedPlugin<plat::FacebookPlugin, testsupport::ScriptedFacebookPlugin>> facebook;
    std::unique_ptr<testsupport::ScopedPlugin<plat::GamesPlugin, testsupport::ScriptedGamesPlugin>> games;
    std::unique_ptr<testsupport::ScopedPlugin<plat::AnalyticsPlugin, testsupport::RecordingAnalyticsPlugin>> analytics;
    std::unique_ptr<testsupport::ScopedPlugin<plat::StoreReviewPlugin, testsupport::RecordingStoreReviewPlugin>> review;
    std::unique_ptr<testsupport::ScopedPlugin<plat::PushPlugin, testsupport::RecordingPushPlugin>> push;
    // Scenes asked of the lobby factory.
    int lobbyRequests = 0;

private:
    plat::Node* runningRoot() const;
    static std::vector<plat::Node*> childrenOf(plat::Node* node);
};
