#pragma once
// The mini games on the headless backend: English texts and fonts, a signed-in player with a
// wallet, a stand-in home screen, recorded analytics, and the computer's generator at its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/widgets/Button.h"
#include "rules/Card.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/ScriptedServices.h"
#include "ui/Dialogs.h"
#include "ui/SceneFactories.h"

namespace minitest {

// Every node below `root` (depth first) of type T that `pred` accepts.
template <class T> void collect(plat::Node* root, std::vector<T*>& out, const std::function<bool(T*)>& pred) {
    for (plat::Node* c : root->getChildren()) {
        if (auto* t = dynamic_cast<T*>(c); t && (!pred || pred(t))) out.push_back(t);
        collect(c, out, pred);
    }
}

// Labels below the running scene showing `text`.
inline size_t labelsShowing(const std::string& text) {
    std::vector<plat::Label*> found;
    collect<plat::Label>(plat::Director::getInstance().getRunningScene(), found,
        [&](plat::Label* l) { return l->getString() == text && l->isVisibleInTree(); });
    return found.size();
}

// The first button below the running scene whose title starts with `prefix`.
inline plat::ui::Button* buttonTitled(const std::string& prefix) {
    std::vector<plat::ui::Button*> found;
    collect<plat::ui::Button>(plat::Director::getInstance().getRunningScene(), found,
        [&](plat::ui::Button* b) { return b->getTitleText().rfind(prefix, 0) == 0 && b->isVisibleInTree(); });
    return found.empty() ? nullptr : found.front();
}

inline plat::Vec2 worldCentre(plat::Node* n) {
    const plat::Size s = n->getContentSize();
    return n->convertToWorldSpace(plat::Vec2(s.width / 2, s.height / 2));
}

// The picture file a sprite shows (its texture's path).
inline std::string pictureOf(plat::Sprite* s) {
    return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
}

inline bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The first visible button below the running scene whose normal picture is `picture`.
inline plat::ui::Button* buttonShowing(const std::string& picture) {
    std::vector<plat::ui::Button*> found;
    collect<plat::ui::Button>(plat::Director::getInstance().getRunningScene(), found, [&](plat::ui::Button* b) {
        return endsWith(pictureOf(b->getRendererNormal()), picture) && b->isVisibleInTree();
    });
    return found.empty() ? nullptr : found.front();
}

// A stack whose cards from the top show `fromTop` (face values); the other cards lie below.
inline std::function<void(std::vector<Card*>&)> stack(std::vector<int> fromTop) {
    return [fromTop](std::vector<Card*>& deck) {
        std::vector<Card*> rest = deck, top;
        for (int v : fromTop) {
            auto it = std::find_if(rest.begin(), rest.end(), [v](Card* c) { return int(c->cardValue) == v; });
            ASSERT_NE(it, rest.end()) << "no card " << v << " left";
            top.push_back(*it);
            rest.erase(it);
        }
        deck = rest;
        deck.insert(deck.end(), top.rbegin(), top.rend());
    };
}

class MiniGameTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ApplicationContext::CurrentFonts.clear();
        ApplicationContext::loadFontDefinitions("en");
        LanguageManager::getInstance()->setLanguage("en", true);
        ApplicationContext::Provider = 3;
        ApplicationContext::CurrentUser = std::make_unique<User>();
        ApplicationContext::CurrentUser->loggedIn = true;
        ApplicationContext::CurrentUser->Username = "u1";
        ApplicationContext::OnlineState = OnlineContext();
        setWallet(10, 100);
        SceneFactories::install(SceneNames::Home, [this](const std::any&) {
            home = plat::Scene::create();
            return home;
        });
    }
    void TearDown() override {
        SceneFactories::clear();
        ApplicationContext::Wallet.amounts.clear();
        ApplicationContext::OnlineState = OnlineContext();
        HeadlessTest::TearDown();
    }

    static void setWallet(int tokens, int coins) {
        ApplicationContext::Wallet.amounts["token"] = tokens;
        ApplicationContext::Wallet.amounts["coin"] = coins;
    }
    static int tokens() { return ApplicationContext::Wallet.getTotalTokens(); }
    static int coins() { return ApplicationContext::Wallet.getTotalCoins(); }

    // Taps the middle of a node.
    void tapOn(plat::Node* n) { app().tap(worldCentre(n)); }

    // How many times an effect was played so far.
    size_t played(const std::string& file) {
        size_t n = 0;
        for (const auto& p : audio().effectsPlayed()) n += p == file;
        return n;
    }

    // Taps the header's home button.
    void tapHome() {
        plat::ui::Button* button = buttonShowing("icons/to-home-64.png");
        ASSERT_NE(button, nullptr);
        tapOn(button);
        app().frames(2);
    }

    // Claims an open reward popup; false when there is none.
    bool claimReward() {
        plat::ui::Button* claim = buttonTitled(LanguageManager::getInstance()->getStringForKey("btn_claim_label"));
        if (!claim) return false;
        tapOn(claim);
        app().advance(0.5);
        return true;
    }

    testsupport::ScopedPlugin<plat::AnalyticsPlugin, testsupport::RecordingAnalyticsPlugin> analytics{
        plat::installAnalyticsPlugin, std::make_unique<testsupport::RecordingAnalyticsPlugin>()};
    plat::Scene* home = nullptr;
};

} // namespace minitest
