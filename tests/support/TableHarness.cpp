#include "tests/support/TableHarness.h"

#include "core/ApplicationContext.h"
#include "platform/SpriteFrameCache.h"
#include "core/LanguageManager.h"
#include "ui/SceneFactories.h"

void TableFixture::SetUp() {
    HeadlessTest::SetUp();
    // The card sheet is loaded again with this application's textures.
    plat::SpriteFrameCache::getInstance().removeSpriteFramesFromFile("cards/zelto-def.plist");
    ApplicationContext::Init();
    LanguageManager::getInstance()->setLanguage("en", true);
    SceneFactories::install(SceneNames::Home, [this](const std::any&) {
        ++homeCalls;
        return plat::Scene::create();
    });
    // Needs the application that the base SetUp made, so TearDown releases the pacer before
    // calling the base TearDown.
    pacer = std::make_unique<FramePacer>(app());
}

void TableFixture::TearDown() {
    // The installed factory holds this fixture, so it goes first; after the director has ended,
    // the raw table pointer is cleared because nothing here keeps the scene alive.
    SceneFactories::clear();
    plat::Director::getInstance().end();
    table = nullptr;
    ZeltoEventsDispatcher::getInstance()->stopCurrentGame();
    pacer.reset();
    HeadlessTest::TearDown();
}

ZeltoGameScene* TableFixture::open(const TableSetup& setup) {
    ApplicationContext::CurrentLayoutId = setup.layoutId;
    ApplicationContext::CurrentThemeId = setup.themeId;
    state = std::make_shared<ZeltoGameState>();
    state->seed = setup.seed;
    state->nbPlayers = setup.players;
    state->score = setup.scoreLimit;
    state->level = setup.level;
    plat::Scene* scene = ZeltoGameScene::createScene(state);
    // The table is looked for as the scene's first child; when it is not there the scene is still
    // shown, but the caller gets null.
    table = scene->getChildren().empty() ? nullptr : dynamic_cast<ZeltoGameScene*>(scene->getChildren().front());
    if (table) table->autoPlay(setup.autoPlay);
    app().show(scene);
    return table;
}

bool TableFixture::runUntil(const std::function<bool()>& done, double seconds, float dt) {
    const double end = app().elapsed() + seconds;
    // The condition is asked before the time limit, so one that already holds costs no frame, and
    // one that comes true on the last frame still counts.
    while (!done()) {
        if (app().elapsed() >= end) return false;
        app().step(dt);
    }
    return true;
}

size_t TableFixture::tableListeners() {
    auto& dispatcher = plat::Director::getInstance().getEventDispatcher();
    size_t n = 0;
    for (const std::string& name : ZeltoGameScene::tableEventNames()) n += dispatcher.customListenerCount(name);
    return n;
}


ZeltoGameScene* TableFixture::openIdle(int players, int layoutId, int themeId) {
    TableSetup setup;
    setup.players = players;
    setup.seed = static_cast<uint32_t>(players * 7); // the local player starts
    setup.layoutId = layoutId;
    setup.themeId = themeId;
    setup.autoPlay = false;
    if (!open(setup)) return nullptr;
    // Ready means the first round is on, the manager is playing and the skip button is hidden,
    // within 30 seconds of table time.
    const bool dealt =
        runUntil([this] { return state->round == 0 && mgr->playing && !table->skipButton->isVisible(); }, 30);
    EXPECT_TRUE(dealt);
    app().frames(30); // the dispatcher has nothing left
    EXPECT_EQ(mgr->pendingEvents(), 0u);
    EXPECT_FALSE(table->animating);
    // The EXPECT checks above do not leave the function, so a deal that timed out is reported to
    // the caller as null.
    return dealt ? table : nullptr;
}

void TableFixture::dispatch(const std::string& name, const ZeltoCustomEventData& event) {
    // The listeners get a pointer to this local copy, which ends with the call, so they must not
    // keep it.
    ZeltoCustomEventData copy = event;
    plat::Director::getInstance().getEventDispatcher().dispatchCustomEvent(name, &copy);
}

double TableFixture::secondsUntil(const std::function<bool()>& done, double limit) {
    const double start = app().elapsed();
    while (!done()) {
        if (app().elapsed() - start > limit) return -1;
        app().step(plat::HeadlessApp::kFrame);
    }
    return app().elapsed() - start;
}

// Every id must belong to the game's deck. Joker values are used up across the melds in order:
// with {7}, the first joker stands for 7 and is marked fixed, while a second one keeps its own
// game value and is not fixed.
void TableFixture::layMelds(int playerId, const std::vector<std::vector<int>>& melds, std::vector<int> jokerValues) {
    // card() takes the same lock again inside the loop, so this relies on a lock that one thread
    // may hold twice.
    auto lock = mgr->lock();
    DropModel drop;
    drop.playerId = playerId;
    auto jv = jokerValues.begin();
    for (const std::vector<int>& ids : melds) {
        auto* m = new CardSuitModel(static_cast<int>(drop.newMelds.size()));
        for (int id : ids) {
            Card* c = card(id);
            int value = c->gameValue;
            bool fixed = false;
            if (c->isJoker() && jv != jokerValues.end()) {
                value = *jv++;
                fixed = true;
            }
            m->cards.push_back(new CardModel(c->id, int(c->cardValue), int(c->cardType), value, fixed));
        }
        drop.newMelds.push_back(m);
    }
    mgr->dropCardSuitsWithoutValidation(&drop);
}

plat::Vec2 TableFixture::centreOf(plat::Node* node) {
    const plat::Size s = node->getContentSize();
    return node->convertToWorldSpace(plat::Vec2(s.width / 2, s.height / 2));
}

Card* TableFixture::card(int id) {
    auto lock = mgr->lock();
    for (Card* c : mgr->deck)
        if (c->id == id) return c;
    return nullptr;
}
