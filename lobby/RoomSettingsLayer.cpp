/*
 * Builds a centred form over a transparent full-screen layer and lets its choices edit the
 * caller's room in place. The room and the callbacks are stored before init runs, and init wires
 * three selectors whose change handlers write straight into that room. Next therefore has nothing
 * to collect: it passes the same pointer on, and Back undoes no change already made. The handlers
 * capture the form itself, so they rely on it being alive when they run.
 */
#include "lobby/RoomSettingsLayer.h"

#include <map>
#include <string>
#include <utility>

#include "core/LanguageManager.h"
#include "net/Room.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "table/ZeltoSettingsLayer.h"
#include "ui/SmallWidgets.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

const Color4B kCaptionColour(40, 62, 80, 255);

// The cost captions leave room for the coin drawn over the right part of the value box.
const char* const kCostPadding = "     ";

std::string text(const char* key) { return LanguageManager::getInstance()->getStringForKey(key); }

} // namespace

RoomSettingsLayer* RoomSettingsLayer::create(Room* room, ConfirmCallback onConfirm, BackCallback onBack) {
    return plat::createConfigured<RoomSettingsLayer>([&](RoomSettingsLayer& form) {
        form.room = room;
        form.confirmCallback = std::move(onConfirm);
        form.backCallback = std::move(onBack);
    });
}

bool RoomSettingsLayer::init() {
    if (!LayerGradient::initWithColor(Color4B(0, 0, 0, 0), Color4B(0, 0, 0, 0), Vec2(0, -1))) return false;
    const Size vs = Director::getInstance().getVisibleSize();

    auto* picture = Sprite::create("backgrounds/modal-750.png");
    const Size ps = picture->getContentSize();
    const float w = ps.width, h = ps.height;
    panel = Layer::create();
    panel->setContentSize(ps);
    // The panel is placed by its lower left corner and the picture by its centre. On a screen 1600
    // wide, a picture 750 wide gives x = 425, which leaves 425 free on each side.
    panel->setPosition((vs.width - w) / 2, (vs.height - h) / 2);
    picture->setPosition(w / 2, h / 2);
    panel->addChild(picture);
    addChild(panel);

    auto* title = UICommonUtil::createLabel(text("settings_room_title"), "title", UICommonUtil::fontSize("title", 2));
    title->setTextColor(Color4B(0, 141, 190, 255));
    // The label is placed by its centre, so half its width is added to keep the left edge at 20
    // whatever the length of the translation: a title 200 wide is centred at 120.
    title->setPosition(title->getContentSize().width / 2 + 20, h - 35);
    panel->addChild(title, 1);

    nextButton = ZeltoSettingsLayer::makeFormButton(panel, "blue", "btn_next_label", w - 150);
    nextButton->addClickEventListener([this](Ref*) { onNextClicked(); });
    backButton = ZeltoSettingsLayer::makeFormButton(panel, "red", "btn_back_label", 150);
    backButton->addClickEventListener([this](Ref*) { onBackClicked(); });

    // Each selector writes its field of the room as soon as it changes. The room is read at
    // the change, so a form without one changes nothing.
    auto selector = [&](const char* labelKey, std::map<std::string, std::string> options, const char* initial,
                        std::function<void(Room&, const std::string&)> write) {
        return MultiChoiceSelector::create(
            text(labelKey), std::move(options), initial,
            [this, write = std::move(write)](std::string key) {
                if (room) write(*room, key);
            },
            0.4f, Size(0, 0), false);
    };
    typeSelector =
        selector("settings_room_type", {{"0", text("settings_room_public")}, {"1", text("settings_room_private")}}, "0",
            [](Room& r, const std::string& key) { r.IsPrivate = key == "1"; });
    // The handler takes its own copy of this table because it runs long after init has returned.
    // The keys must match the options below one for one, since at() throws on a key it does not
    // find.
    const std::map<std::string, int32_t> speeds = {{"1", 1}, {"2", 2}, {"3", 3}};
    speedSelector = selector("settings_room_speed",
        {{"1", text("settings_speed_1")}, {"2", text("settings_speed_2")}, {"3", text("settings_speed_3")}}, "1",
        [speeds](Room& r, const std::string& key) { r.Speed = speeds.at(key); });
    const std::map<std::string, int32_t> costs = {{"100", 100}, {"500", 500}, {"1000", 1000}, {"5000", 5000}};
    std::map<std::string, std::string> costCaptions;
    // Only the caption gets the padding. The key stays "100", so the lookup in the cost handler
    // still finds its number.
    for (const auto& [key, value] : costs) costCaptions[key] = key + kCostPadding;
    costSelector = selector("settings_room_cost", costCaptions, "100",
        [costs](Room& r, const std::string& key) { r.Cost = costs.at(key); });
    // The styling loop below uses all three pointers, so a missing selector has to end init here.
    if (!typeSelector || !speedSelector || !costSelector) return false;
    // The captions stand on the light form: dark, and narrowed to their share of the width.
    for (MultiChoiceSelector* s : {typeSelector, speedSelector, costSelector})
        s->setCaptionStyle(kCaptionColour, s->size.width * s->labelRatio - 10);
    typeSelector->setPosition(90, h - 160);
    speedSelector->setPosition(90, h - 240);
    costSelector->setPosition(90, h - 320);
    panel->addChild(typeSelector);
    panel->addChild(speedSelector);
    panel->addChild(costSelector);

    auto* coin = Sprite::create("icons/coin-64.png");
    coin->setScale(0.65f);
    const Size cs = costSelector->getContentSize();
    // The coin is a child of the cost selector, so it is placed in the selector's own coordinates
    // and moves with it. In a selector 500 wide it is centred at x = 400.
    coin->setPosition(cs.width * 0.8f, cs.height / 2);
    costSelector->addChild(coin, 10);

    // The minimum level has nowhere to go in a table: the selector is made and kept aside.
    minLevelSelector = MultiChoiceSelector::create(text("settings_min_level_label"),
        {{"0", "Any"}, {"5", "Level 5+"}, {"10", "Level 10+"}}, "0", nullptr, 0.4f, Size(0, 0), false);
    // Unlike the three selectors above, a missing one does not fail the form, because nothing
    // shown depends on it.
    if (minLevelSelector) minLevelSelector->setPosition(400, h - 400);
    return true;
}

void RoomSettingsLayer::onNextClicked() {
    UICommonUtil::playClick();
    // The room is passed on even when it is null, so the callback has to allow for that. The form
    // does not remove itself here.
    if (confirmCallback) confirmCallback(room);
}

void RoomSettingsLayer::onBackClicked() {
    UICommonUtil::playClick();
    if (backCallback) backCallback();
}
