/*
 * Shows a form whose choices go straight into a game state that belongs to the owner. `init`
 * centres a panel, adds the two bottom buttons and turns a table of rows into selectors. Each row
 * holds its options, the current value as an option key, and a function that writes the chosen key
 * back into the state, so there is no separate step to apply changes. The state must be set before
 * `init`, which fails without it. The button handlers only pass control to the owner through the
 * two callbacks, which may be left empty.
 */
#include "table/ZeltoSettingsLayer.h"

#include <map>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "net/Json.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "rules/ZeltoGameState.h"
#include "ui/SmallWidgets.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

const Size kSelectorSize(300, 110);
const Color4B kCaptionColour(40, 62, 80, 255);
// Five units narrower than the selector on each side if centred: 300 - 10 gives 290. It must stay
// below `kSelectorSize`, since constants in one file are initialised in the order they are
// written.
const float kCaptionWidth = kSelectorSize.width - 10;

// An option key as a number; the keys are the form's own decimal texts.
int keyValue(const std::string& key, int fallback) {
    // Callers pass the setting's current value as `fallback`, so a key that cannot be read leaves
    // the setting unchanged. Only `JsonError` is caught here.
    try {
        return json::parseDecimal(key);
    } catch (const json::JsonError&) {
        logError("ZeltoSettingsLayer: option key %s is not a number", key.c_str());
        return fallback;
    }
}

// For options whose caption is the number itself. A key given twice yields a single entry.
std::map<std::string, std::string> captionsAsKeys(std::initializer_list<const char*> keys) {
    std::map<std::string, std::string> options;
    for (const char* k : keys) options[k] = k;
    return options;
}

} // namespace

bool ZeltoSettingsLayer::init() {
    // Checked before anything is built, because the rows below read their starting values from the
    // state.
    if (!gameState) {
        logError("ZeltoSettingsLayer::init without a game state");
        return false;
    }
    // A fully transparent layer over the screen: only the panel shows.
    if (!LayerGradient::initWithColor(Color4B(0, 0, 0, 0), Color4B(0, 0, 0, 0), Vec2(0, -1))) return false;
    const Size vs = Director::getInstance().getVisibleSize();
    LanguageManager* lang = LanguageManager::getInstance();

    // The form's picture gives the panel its size.
    auto* picture = Sprite::create("backgrounds/modal-750.png");
    const Size ps = picture->getContentSize();
    const float pw = ps.width, ph = ps.height;
    panel = Layer::create();
    panel->setContentSize(ps);
    // Half of the space left over goes on each side: a picture 800 wide on a screen 1280 wide
    // starts at x = 240.
    panel->setPosition((vs.width - pw) * 0.5f, (vs.height - ph) * 0.5f);
    picture->setPosition(pw * 0.5f, ph * 0.5f);
    panel->addChild(picture);
    addChild(panel);

    auto* title =
        UICommonUtil::createLabel(lang->getStringForKey("settings_title"), "title", UICommonUtil::fontSize("title", 2));
    title->setTextColor(Color4B(0, 141, 190, 255));
    // Half the title's own width plus 20 keeps its left edge 20 from the panel's edge, however
    // long the translated text is.
    title->setPosition(title->getContentSize().width * 0.5f + 20, ph - 35);
    panel->addChild(title, 1);

    // Start and Cancel stand 150 from the right and left edges, so they stay symmetrical for any
    // panel width.
    startButton = makeFormButton(panel, "blue", "settings_btn_start_game", pw - 150);
    startButton->addClickEventListener([this](Ref* sender) { menuStartCallback(sender); });
    ui::Button* cancel = makeFormButton(panel, "red", "btn_cancel_label", 150);
    cancel->addClickEventListener([this](Ref* sender) { menuToHomeCallback(sender); });

    // The row functions capture this pointer and not the form, so they keep writing to this state
    // even if the `gameState` member is later changed. The state must therefore outlive the
    // selectors.
    ZeltoGameState* state = gameState;
    const std::string players = lang->getStringForKey("settings_players_label");
    struct Row {
        const char* labelKey;
        std::map<std::string, std::string> options;
        std::string current;
        std::function<void(std::string)> onChange;
        Vec2 at;
    };
    // Two columns at x = 50 and 400 leave a gap of 50 between selectors 300 wide; rows 120 apart
    // leave 10 between heights of 110. The current value has to be spelled like an option key:
    // level 2 gives "2". Safe turn is a bool shown through the keys "1" for off and "2" for on,
    // and any key but "2" turns it off.
    const Row rows[] = {
        {"settings_difficulty_label",
            {{"1", lang->getStringForKey("settings_level_1")}, {"2", lang->getStringForKey("settings_level_2")},
                {"3", lang->getStringForKey("settings_level_3")}},
            std::to_string(state->level),
            [state](const std::string& key) { state->level = keyValue(key, state->level); }, Vec2(50, ph - 180)},
        {"settings_players_label", {{"2", textorder::numbered("2", players)}, {"4", textorder::numbered("4", players)}},
            std::to_string(state->nbPlayers),
            [state](const std::string& key) { state->nbPlayers = keyValue(key, state->nbPlayers); },
            Vec2(400, ph - 180)},
        {"settings_game_score_label",
            captionsAsKeys({"101", "201", "301", "401", "501", "601", "701", "801", "901", "1001"}),
            std::to_string(state->score),
            [state](const std::string& key) { state->score = keyValue(key, state->score); }, Vec2(50, ph - 300)},
        {"settings_min_drop_label", captionsAsKeys({"51", "61", "71"}), std::to_string(state->minDrop),
            [state](const std::string& key) { state->minDrop = keyValue(key, state->minDrop); }, Vec2(400, ph - 300)},
        {"settings_safe_turn_label",
            {{"1", lang->getStringForKey("settings_off")}, {"2", lang->getStringForKey("settings_on")}},
            state->safeTurn ? "2" : "1", [state](const std::string& key) { state->safeTurn = key == "2"; },
            Vec2(50, ph - 420)},
        {"settings_round_win_label", captionsAsKeys({"0", "-10", "-20", "-30", "-40"}),
            std::to_string(state->roundWinScore),
            [state](const std::string& key) { state->roundWinScore = keyValue(key, state->roundWinScore); },
            Vec2(400, ph - 420)},
    };
    selectors.clear();
    for (const Row& row : rows) {
        auto* selector = MultiChoiceSelector::create(
            lang->getStringForKey(row.labelKey), row.options, row.current, row.onChange, 1, kSelectorSize, false);
        // One selector that cannot be created makes the whole `init` fail.
        if (!selector) return false;
        selector->setPosition(row.at);
        // The caption sits on the light form, not on a value box: dark like the boxes, and
        // narrowed to the selector's width when a language makes it longer.
        selector->setCaptionStyle(kCaptionColour, kCaptionWidth);
        panel->addChild(selector);
        // The list holds plain pointers; the panel, as parent, keeps the selectors alive.
        selectors.push_back(selector);
    }
    return true;
}

ui::Button* ZeltoSettingsLayer::makeFormButton(
    Node* panel, const std::string& colour, const std::string& titleKey, float x) {
    auto* button = ui::Button::create("controls/btn-" + colour + ".png", "controls/btn-" + colour + "-selected.png",
        "controls/btn-blue-disabled.png");
    button->setTitleText(LanguageManager::getInstance()->getStringForKey(titleKey));
    button->setTitleFontName(ApplicationContext::getFont("main").font_name);
    button->setTitleFontSize(UICommonUtil::fontSize("main", 5));
    // Called once text, font and size are set, since the title's extent depends on all three.
    UICommonUtil::keepTitleOnButton(button); // "Commencer" and the like stay clear of its edges
    button->setScale(1.4f);
    button->setPosition(x, 40);
    // Order 1 draws the button above the panel's picture, which is added with the default order.
    panel->addChild(button, 1);
    return button;
}

void ZeltoSettingsLayer::menuStartCallback(Ref*) {
    UICommonUtil::playClick();
    // The cost is written before the callback, so the owner already finds it in the state it
    // receives.
    gameState->cost = kStartCost;
    if (startCallback) startCallback(gameState);
}

// Cancelling does not undo anything: choices already made remain in the state.
void ZeltoSettingsLayer::menuToHomeCallback(Ref*) {
    UICommonUtil::playClick();
    if (closeCallback) closeCallback();
}

void ZeltoSettingsLayer::refreshStartButton() {
    if (!startButton || !gameState) return;
    // Compares with the cost the state holds now, and this class writes that cost only when Start
    // is pressed. With a cost of 100, 100 coins enable the button and 99 disable it.
    startButton->setEnabled(ApplicationContext::Wallet.getTotalCoins() >= gameState->cost);
}
