/*
 * Builds a ready-made scene for one overlay: the choice is split into kind and language, fonts,
 * language and card frames are loaded, then the table background and the chosen overlay go into an
 * OverlayScene. The panel kinds first deal a game with a fixed seed, lay melds for the other seats
 * and replace the local hand, so the scripted drags start from known cards. Those drags run as
 * delayed steps through the touch dispatcher. The game manager and the events dispatcher are
 * shared singletons, so the scene stops both when it is destroyed.
 */
#include "shell/OverlayShowcase.h"

#include "shell/OnlineOverlayShowcase.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/SpriteFrameCache.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "table/DroppingCards.h"
#include "table/ZeltoSettingsLayer.h"
#include "ui/CardSuitHolder.h"
#include "ui/GameTheme.h"

using namespace plat;

namespace {

// The scene keeps what its overlays edit or read: the game state and the theme.
class OverlayScene : public Scene {
public:
    ZeltoGameState state;
    std::unique_ptr<GameTheme> theme;
    // This body runs before the members are destroyed. startTable gives the manager a pointer to
    // `state`, so the game has to stop while `state` still exists. The dispatcher stops first, as
    // in startTable.
    ~OverlayScene() override {
        ZeltoEventsDispatcher::getInstance()->stopAndWait();
        ZeltoGameManager::getInstance()->stopCurrentGame();
    }
};

// Id of a card of the deck: value 1..13 (15 a joker), suit h c d s.
int cardId(int value, char suit) {
    const int s = suit == 'h' ? 0 : suit == 'c' ? 1 : suit == 'd' ? 2 : 3;
    // Four ids per value, in suit order: the 5 of diamonds is 4 * 4 + 2 + 1 = 19, the king of
    // spades 4 * 12 + 3 + 1 = 52. The jokers follow: 54 for 'c', 53 for any other suit.
    return value == 15 ? 53 + (suit == 'c' ? 1 : 0) : 4 * (value - 1) + s + 1;
}

// Null when no card has the id. giveHand and layForPlayer use the result at once, so the ids they
// get must belong to the deck.
Card* deckCard(int id) {
    for (Card* c : ZeltoGameManager::getInstance()->deck)
        if (c->id == id) return c;
    return nullptr;
}

// Moves these cards from wherever they are into a player's hand (the hand's cards go under the
// main deck).
void giveHand(ZeltoPlayer* p, const std::vector<int>& ids) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    for (Card* c : p->hand) mgr->mainDeck.insert(mgr->mainDeck.begin(), c);
    p->hand.clear();
    for (int id : ids) {
        Card* c = deckCard(id);
        // The card leaves the hands, the main deck and the trash before it joins this hand, so it
        // is not held in two of them. Table melds are not searched: a list must not name a card
        // already laid.
        for (auto& [pid, other] : mgr->players) std::erase(other->hand, c);
        std::erase(mgr->mainDeck, c);
        std::erase(mgr->trash, c);
        p->hand.push_back(c);
        // Ranks follow the order of the list: 10 for the first card, 20 for the second, and so on.
        c->setRank(10 * static_cast<int>(p->hand.size()));
    }
}

// A meld laid for a player as the table has it; a joker's value follows the list.
void layForPlayer(int playerId, const std::vector<int>& ids, int jokerValue = 0) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    ZeltoPlayer* p = mgr->getPlayer(playerId);
    giveHand(p, ids);
    DropModel drop;
    drop.playerId = playerId;
    auto* meld = new CardSuitModel(0);
    for (int id : ids) {
        Card* c = deckCard(id);
        const bool joker = c->cardValue == CardValue::Joker;
        // A joker takes the value it stands for: 8, joker, 10 of spades with `jokerValue` 9 gives
        // the values of a run 8-9-10. Other cards keep their own value.
        meld->cards.push_back(
            new CardModel(c->id, int(c->cardValue), int(c->cardType), joker ? jokerValue : c->gameValue, joker));
    }
    drop.newMelds.push_back(meld);
    mgr->dropCardSuitsWithoutValidation(&drop);
    // The player counts as not opened although a meld is laid, and the events queued so far are
    // dropped.
    p->hasOpened = false;
    mgr->events.clear();
}

void startTable(OverlayScene* scene) {
    ZeltoGameManager* mgr = ZeltoGameManager::getInstance();
    ZeltoEventsDispatcher::getInstance()->stopAndWait();
    mgr->stopCurrentGame();
    scene->state.nbPlayers = 4;
    scene->state.seed = 7;
    mgr->initDeck();
    // The same seed goes to the state and to the generator before the new game is set up, so the
    // deal can be repeated.
    ZeltoGameManager::seedGenerator(7);
    mgr->initNewGame(&scene->state);
    mgr->startGame();
    mgr->startNewRound();
    mgr->events.clear();
    layForPlayer(1, {cardId(5, 'd'), cardId(6, 'd'), cardId(7, 'd')});
    layForPlayer(2, {cardId(12, 'h'), cardId(12, 'c'), cardId(12, 's')});
    layForPlayer(3, {cardId(8, 's'), cardId(15, 'c'), cardId(10, 's')}, 9);
    layForPlayer(1, {cardId(2, 'c'), cardId(3, 'c'), cardId(4, 'c'), cardId(5, 'c')});
}

// A drag of the panel's hand-row card with this id to a point, through the touch input.
void drag(DroppingCards* panel, int id, const Vec2& to) {
    for (Card* c : panel->handRow) {
        if (c->id != id) continue;
        // Touches are in world coordinates, so the card's place in the batch is converted first;
        // the touch lands 45 units left of it. If the id is not in the hand row, nothing is
        // touched.
        const Vec2 from = panel->cardBatch->convertToWorldSpace(c->getSprite()->getPosition()) - Vec2(45, 0);
        EventDispatcher& events = Director::getInstance().getEventDispatcher();
        events.touchBegan(0, from);
        events.touchMoved(0, to);
        events.touchEnded(0, to);
        return;
    }
}

Vec2 centreOf(DroppingCards* panel, CardSuitHolder& h) {
    return panel->meldLayer->convertToWorldSpace(h.frame->getPosition());
}

// Runs the steps one after the other, 0.3 s apart, once the scene is on screen.
void playSteps(Scene* scene, std::vector<std::function<void()>> steps) {
    // Three steps run at 0.3, 0.6 and 0.9 s. Each closure holds its own copy of the step, and each
    // has its own key.
    for (size_t i = 0; i < steps.size(); ++i)
        scene->scheduleOnce([step = steps[i]](float) { step(); }, 0.3f * static_cast<float>(i + 1),
            "overlay_step_" + std::to_string(i));
}

void addPanel(OverlayScene* scene, bool chooser) {
    startTable(scene);
    ZeltoPlayer* me = ZeltoGameManager::getInstance()->getPlayer(0);
    giveHand(me,
        {cardId(9, 'h'), cardId(10, 'h'), cardId(11, 'h'), cardId(13, 'c'), cardId(13, 'd'), cardId(13, 's'),
            cardId(2, 's'), cardId(3, 's'), cardId(4, 's'), cardId(8, 'h'), cardId(15, 'h'), cardId(7, 'c'),
            cardId(1, 'd'), cardId(6, 'h')});
    me->hasDrawn = true;
    me->canDrop = true;
    // The chooser scene starts with a player who has opened; the panel scene starts with one who
    // has not.
    me->hasOpened = chooser;
    scene->state.currentPlayerId = 0;
    auto* panel = DroppingCards::create(false);
    panel->setContentSize(Director::getInstance().getVisibleSize());
    panel->setPosition(0, 0);
    scene->addChild(panel, 100);
    panel->build(me);
    if (chooser) {
        playSteps(scene, {[panel] {
            // The first table run without a joker is the target, and the return ends the search,
            // so the joker is dropped once.
            for (auto& copy : panel->tableMeldCopies)
                if (copy->cardSuit->type == CardSuitType::Run && copy->cardSuit->jokers.empty())
                    return drag(panel, cardId(15, 'h'), centreOf(panel, *copy));
        }});
        return;
    }
    std::vector<std::function<void()>> steps;
    // The target is looked up when the step runs, not when it is scheduled, so each drag aims at
    // the meld's current position. `at(0)` needs the panel to hold a new meld by then.
    for (int value : {9, 10, 11})
        steps.push_back([panel, value] { drag(panel, cardId(value, 'h'), centreOf(panel, *panel->newMelds.at(0))); });
    playSteps(scene, steps);
}

void addForm(OverlayScene* scene) {
    auto* form = new ZeltoSettingsLayer();
    // The form works on the scene's own state, so the pointer is set before init and stays valid
    // as long as the scene does. If init fails, the scene shows just the background.
    form->gameState = &scene->state;
    if (!form->init()) {
        delete form;
        return;
    }
    form->autorelease();
    scene->addChild(form, 25);
}

bool split(const std::string& choice, std::string& kind, std::string& language) {
    // "form,fr" gives "form" and "fr"; "form" alone gives "en". "form," leaves an empty language
    // and is refused. Both outputs are written even when the result is false.
    const size_t comma = choice.find(',');
    kind = choice.substr(0, comma);
    language = comma == std::string::npos ? "en" : choice.substr(comma + 1);
    const bool kindOk = kind == "panel" || kind == "chooser" || kind == "form" || isOnlineOverlayKind(kind);
    return kindOk && (language == "en" || language == "fr" || language == "ar");
}

} // namespace

bool isOverlayShowcase(const std::string& choice) {
    std::string kind, language;
    return split(choice, kind, language);
}

Scene* createOverlayShowcaseScene(const std::string& choice) {
    std::string kind, language;
    // The test is the one isOverlayShowcase uses, so a choice accepted there is not refused here.
    if (!split(choice, kind, language)) return nullptr;
    if (ApplicationContext::CurrentFonts.empty()) ApplicationContext::loadFontDefinitions(language);
    LanguageManager::getInstance()->setLanguage(language, true);
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards/zelto-def.plist");
    auto* scene = new OverlayScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    // The scene owns the theme, whose background lies at depth 0, under the form at 25 and the
    // panel at 100.
    scene->theme.reset(GameTheme::createForId(0, Director::getInstance().getVisibleSize()));
    scene->addChild(scene->theme->getTableBackground(), 0);
    if (isOnlineOverlayKind(kind)) {
        addOnlineOverlay(scene, kind);
    } else if (kind == "form") {
        addForm(scene);
    } else {
        addPanel(scene, kind == "chooser");
    }
    return scene;
}
