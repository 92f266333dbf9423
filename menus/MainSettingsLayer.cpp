/*
 * Builds the settings panel and ties its controls straight to the settings: init loads the stored
 * preference, then initOptions adds the sound and music toggles and the three selectors, each
 * showing its present value. The controls' callbacks call static functions or write to
 * ApplicationContext and UserDataManager; the loaded preference only supplies starting values and
 * is not updated. The close button therefore has nothing to save and just calls onClose.
 */
#include "menus/MainSettingsLayer.h"

#include <cmath>
#include <map>
#include <string>

#include "core/ApplicationContext.h"
#include "core/ArabicSupport.h"
#include "core/LanguageManager.h"
#include "core/UserDataManager.h"
#include "menus/MenuPanel.h"
#include "platform/Audio.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Menu.h"
#include "ui/SmallWidgets.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

// The tag of the toggle's item now shown.
int selectedTag(Ref* sender) {
    auto* toggle = dynamic_cast<MenuItemToggle*>(sender);
    MenuItem* item = toggle != nullptr ? toggle->getSelectedItem() : nullptr;
    return item != nullptr ? item->getTag() : 0;
}

// Captions on the light panel are dark; the selectors' values stay light in their dark boxes.
const Color4B kCaptionColor(40, 62, 80, 255);
// Room kept between a caption and its selector's box.
constexpr float kCaptionGap = 12;

MenuItem* pictureItem(const std::string& picture, int tag) {
    auto* item = MenuItemImage::create(picture, picture);
    item->setTag(tag);
    return item;
}

} // namespace

// The negated test sends NaN to level 0 along with zero and negative volumes. Rounding matters
// because 0.9f is slightly below 0.9: times 10 it would truncate to 8 and give level 2, while
// rounded it is 9 and gives level 3. A full 1.0 gives 10 / 3 = 3, and louder values are capped at
// 3.
int MainSettingsLayer::soundLevelOf(float volume) {
    if (!(volume > 0)) { return 0; }
    const long tenths = std::lround(static_cast<double>(volume) * 10.0);
    const long level = tenths / 3;
    return level > 3 ? 3 : static_cast<int>(level);
}

// Level 2 plays at 0.6 and stores the whole number 6; level 3 stops at 0.9. The level is not
// checked here, so callers must keep it within 0 to 3, as the sound toggle does.
void MainSettingsLayer::applySoundLevel(int level) {
    Audio::getInstance().setEffectsVolume(static_cast<float>(level * 3) / 10.0f);
    UserDataManager::getInstance()->saveUserPreference(UserPreference::KEY_SOUNDS_VOLUME, level * 3);
}

// The track comes from CurrentMusicIndex, so index 2 plays sounds/music/2.mp3; the preference
// stores just on or off, not the track.
void MainSettingsLayer::applyMusic(bool on) {
    Audio& audio = Audio::getInstance();
    if (on) {
        audio.playBackgroundMusic(
            "sounds/music/" + std::to_string(ApplicationContext::CurrentMusicIndex) + ".mp3", true);
    } else {
        audio.stopBackgroundMusic();
    }
    UserDataManager::getInstance()->saveUserPreference(UserPreference::KEY_MUSIC_ENABLED, on);
}

bool MainSettingsLayer::init() {
    const Color4B clear(0, 0, 0, 0);
    if (!LayerGradient::initWithColor(clear, clear, Vec2(0, -1))) { return false; }
    panel = centredPicturePanel("backgrounds/modal-750.png");
    const Size ps = panel->getContentSize();
    addChild(panel);

    auto* title = UICommonUtil::createLabel(text("preferences_title"), "title", UICommonUtil::fontSize("title", 2));
    title->setTextColor(Color4B(0, 141, 190, 255));
    title->setAnchorPoint(Vec2(0, 0.5f));
    title->setPosition(20, ps.height - 30);
    panel->addChild(title, 1);

    auto* close =
        ui::Button::create("controls/btn-red.png", "controls/btn-red-selected.png", "controls/btn-blue-disabled.png");
    close->setPosition(ps.width / 2, 40);
    close->setScale(1.4f);
    close->setTitleText(text("btn_close_label"));
    close->setTitleFontName(ApplicationContext::getFont("main").font_name);
    close->setTitleFontSize(UICommonUtil::fontSize("main", 5));
    close->addClickEventListener([this](Ref*) {
        UICommonUtil::playEffect("sounds/button-click.wav", 0.3f);
        // Tested at the tap, not in init, so the owner may set onClose after the layer is built.
        if (onClose) { onClose(); }
    });
    panel->addChild(close, 1);

    // Must precede initOptions, which reads the preference for the sound level, the music switch
    // and the language.
    preference = UserDataManager::getInstance()->loadUserPreference();
    initOptions();
    return true;
}

void MainSettingsLayer::initSounds() {
    const Size ps = panel->getContentSize();
    auto* label =
        UICommonUtil::createLabel(text("preferences_sounds_label"), "main", UICommonUtil::fontSize("main", 2));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(60, ps.height - 140);
    label->setTextColor(kCaptionColor);
    panel->addChild(label, 1);

    soundToggle = MenuItemToggle::createWithCallback(
        [](Ref* sender) {
            const int level = selectedTag(sender);
            if (level >= 0 && level <= 3) { applySoundLevel(level); }
        },
        {pictureItem("icons/sound-off-64.png", 0), pictureItem("icons/sound-on-64-1.png", 1),
            pictureItem("icons/sound-on-64-2.png", 2), pictureItem("icons/sound-on-64-3.png", 3)});
    // The index is the level, so the pictures above must stay in the order of their tags, 0 to 3.
    soundToggle->setSelectedIndex(soundLevelOf(preference->soundsVolume));

    musicToggle = MenuItemToggle::createWithCallback(
        [](Ref* sender) {
            const int tag = selectedTag(sender);
            // Off is tagged -1, which leaves 0, the value selectedTag returns when it finds no
            // item, to change nothing.
            if (tag == 1 || tag == -1) { applyMusic(tag == 1); }
        },
        {pictureItem("icons/music-on-64.png", 1), pictureItem("icons/music-off-64.png", -1)});
    musicToggle->setSelectedIndex(preference->musicEnabled ? 0 : 1);

    auto* menu = Menu::create({soundToggle, musicToggle});
    menu->alignItemsHorizontallyWithPadding(32);
    menu->setPosition(420, ps.height - 120);
    panel->addChild(menu, 1);
}

void MainSettingsLayer::initOptions() {
    initSounds();
    const float ph = panel->getContentSize().height;
    auto place = [this](MultiChoiceSelector* selector, float y) {
        // A selector that could not be created is left out, and its row stays empty.
        if (selector == nullptr) { return; }
        selector->setPosition(60, y);
        // A long caption (French) is scaled down to end before the box instead of running under it.
        selector->setCaptionStyle(kCaptionColor, selector->size.width * selector->labelRatio - kCaptionGap);
        panel->addChild(selector, 1);
    };

    // The captions are in their own scripts, in the system font: the Arabic one is shaped here
    // (texts of the language tables come shaped already).
    std::map<std::string, std::string> languages = {
        {"ar", ArabicSupport::getInstance()->normalizeText("العربية")}, {"en", "English"}, {"fr", "Français"}};
    languageSelector = MultiChoiceSelector::create(
        text("preferences_language_label"), languages, preference->language,
        [](std::string key) {
            UserDataManager::getInstance()->saveUserPreference(UserPreference::KEY_LANGUAGE_ID, key);
        },
        0.4f, Size(0, 0), true);
    place(languageSelector, ph - 230);

    // Layout and theme apply to the next table at once.
    auto tableSetting = [](int& current, const std::string& key) {
        // current refers to a static member of ApplicationContext, so the reference stays valid
        // after tableSetting returns; key is copied because the parameter may be gone when the
        // choice is made. The choice is the option's map key, so those keys must stay numerals:
        // std::stoi throws on text that does not start with a number.
        return [&current, key](std::string choice) {
            const int id = std::stoi(choice);
            current = id;
            UserDataManager::getInstance()->saveUserPreference(key, id);
        };
    };
    layoutSelector = MultiChoiceSelector::create(text("preferences_layout_label"),
        {{"0", text("preferences_layouts_0")}, {"1", text("preferences_layouts_1")},
            {"2", text("preferences_layouts_2")}},
        std::to_string(ApplicationContext::CurrentLayoutId),
        tableSetting(ApplicationContext::CurrentLayoutId, UserPreference::KEY_LAYOUT_ID), 0.4f, Size(0, 0), false);
    // The rows lie 85 apart, measured down from the panel's top: 230, 315 and 400.
    place(layoutSelector, ph - 315);

    themeSelector = MultiChoiceSelector::create(text("preferences_theme_label"),
        {{"0", text("preferences_themes_0")}, {"1", text("preferences_themes_1")}},
        std::to_string(ApplicationContext::CurrentThemeId),
        tableSetting(ApplicationContext::CurrentThemeId, UserPreference::KEY_THEME_ID), 0.4f, Size(0, 0), false);
    place(themeSelector, ph - 400);
}
