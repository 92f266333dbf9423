// The shared part of the card tables: the end-of-game panel, the score preview panel in the
// top-right corner, the music-track button and the table menu's switches.
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Audio.h"
#include "platform/ClippingNode.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Menu.h"
#include "rules/ZeltoGameState.h"
#include "table/CardTable.h"
#include "table/ScoreLayer.h"
#include "ui/PlayerIcon.h"
#include "ui/UICommonUtil.h"

using namespace plat;

// The returned button has no parent yet: the caller places it, gives it a listener and adds it to
// a node.
ui::Button* CardTable::imageButton(const std::string& file) {
    auto* b = ui::Button::create(file);
    b->setTouchEnabled(true);
    return b;
}

// ---------------------------------------------------------------------------------------------
// The end-of-game panel

void CardTable::initWinLayer(const std::string& quitTitle) {
    const float w = visibleSize.width, h = visibleSize.height;
    // The layer covers the middle 60 % of the screen in both directions, so 0.3 w is its centre
    // line, on which the rows and the quit button are lined up. Its own colour has alpha 0: the
    // visible background is the rounded rectangle, added at -1 so that it lies behind the other
    // children.
    winLayer = LayerColor::create(Color4B(0, 0, 0, 0), 0.6f * w, 0.6f * h);
    winLayer->setPosition(0.2f * w, 0.2f * h);
    winLayer->setVisible(false);
    addChild(winLayer, 110);

    auto* panel = DrawNode::create();
    UICommonUtil::drawRoundedRect(
        panel, Vec2(0, 0), Vec2(0.6f * w, 0.6f * h), 15, 50, Color4F(Color4B(64, 123, 135, 240)), 2, Color4F::WHITE);
    winLayer->addChild(panel, -1);

    // A current user must be set before the table is built, since the panel shows that user's
    // icon.
    const User& user = *ApplicationContext::CurrentUser;
    if (auto* icon = PlayerIcon::create()) {
        icon->setPlayer(user.Username, user.DisplayName, user.AvatarUrl);
        icon->setVisible(true);
        icon->nameLabel->setVisible(false);
        icon->enableTimer(true);
        icon->setNormalizedPosition(Vec2(0.5f, 0.5f));
        winLayer->addChild(icon, 10);
    }

    auto* message = UICommonUtil::createLabel("", "title", 44);
    // showResultPanel finds the text, the rows and the amounts by their names; a name changed here
    // alone would leave the panel with its initial texts, without an error.
    message->setName("rewardMessage");
    message->setTextColor(Color4B(255, 255, 0, 255));
    message->setAnchorPoint(Vec2(0.5f, 0.5f));
    message->setNormalizedPosition(Vec2(0.5f, 0.85f));
    winLayer->addChild(message, 11);

    // A row's picture stands above its amount, both above the quit button.
    auto amountRow = [&](const char* layerName, const char* picture, const char* labelName, float x) {
        auto* row = Layer::create();
        row->setContentSize(Size(170, 70));
        row->setName(layerName);
        // Picture and amount are both centred 50 into the row, so x is the wanted centre less 50.
        // Measured from the panel's centre line at 0.3 w, the coins row at -125 centres on -75 and
        // the XP row at +25 on +75.
        row->setPosition(x, 80);
        auto* sprite = Sprite::create(picture);
        sprite->setScale(0.9f);
        sprite->setPosition(50, 90);
        row->addChild(sprite);
        auto* amount = UICommonUtil::createLabel("+0", "currency", 38);
        amount->setName(labelName);
        amount->setDimensions(100, 70);
        amount->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
        amount->setOverflow(LabelOverflow::Shrink); // "+250" stays on one line
        amount->setTextColor(Color4B(0, 255, 0, 255));
        amount->setAnchorPoint(Vec2(0, 0.5f));
        amount->setPosition(0, 35);
        row->addChild(amount);
        winLayer->addChild(row, 12);
    };
    amountRow("rewardCoinsLayer", "icons/coin-64.png", "rewardCoins", 0.3f * w - 125);
    amountRow("rewardXpsLayer", "icons/xp-star-64.png", "rewardXps", 0.3f * w + 25);

    auto* quit =
        ui::Button::create("controls/btn-red.png", "controls/btn-red-selected.png", "controls/btn-red-disabled.png");
    quit->setTitleText(quitTitle);
    quit->setTitleFontName(ApplicationContext::getFont("main").font_name);
    quit->setTitleFontSize(UICommonUtil::fontSize("main", 2));
    quit->setScale(1.5f);
    quit->setAnchorPoint(Vec2(0.5f, 0.5f));
    quit->setPosition(0.3f * w, 50);
    quit->addClickEventListener([this](Ref*) { onQuitButton(); });
    winLayer->addChild(quit, 10);
}

// Fills the panel prepared by initWinLayer and shows it. XP is written for a win and a loss alike,
// coins appear only after a win, and a child that isn't found is skipped.
void CardTable::showResultPanel(bool won, const std::string& text, int coinsAmount, int xpAmount) {
    const float w = visibleSize.width, h = visibleSize.height;
    winLayer->setVisible(true);
    if (auto* message = dynamic_cast<Label*>(winLayer->getChildByName("rewardMessage"))) message->setString(text);
    Node* coinsRow = winLayer->getChildByName("rewardCoinsLayer");
    Node* xpRow = winLayer->getChildByName("rewardXpsLayer");
    if (coinsRow) coinsRow->setVisible(won);
    if (xpRow)
        if (auto* xp = dynamic_cast<Label*>(xpRow->getChildByName("rewardXps")))
            xp->setString("+" + std::to_string(xpAmount));
    if (won) {
        UICommonUtil::playFireworks(this, 109, 5, 10);
        auto* rays = UICommonUtil::DrawRays(0.3f * w - 30, 0.3f * h - 30);
        rays->setNormalizedPosition(Vec2(0.5f, 0.5f));
        // Order 5 puts the rays over the background at -1 and under the icon at 10 and the texts
        // above it.
        winLayer->addChild(rays, 5);
        if (coinsRow)
            if (auto* coins = dynamic_cast<Label*>(coinsRow->getChildByName("rewardCoins")))
                coins->setString("+" + std::to_string(coinsAmount));
        UICommonUtil::ShowCoinsWon(ApplicationContext::Wallet.getTotalCoins(), 100);
        UICommonUtil::playEffect("sounds/clapping.wav", 1.0f);
    } else {
        // With the coins row hidden, the XP row moves to the middle: 0.3 w - 50 plus the 50 to its
        // picture's centre is 0.3 w.
        if (xpRow) xpRow->setPositionX(0.3f * w - 50);
        UICommonUtil::playEffect("sounds/you-lose.wav", 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// The score preview panel

void CardTable::initScorePreviewLayer() {
    const float w = visibleSize.width, h = visibleSize.height;
    auto* panel = LayerColor::create(Color4B(30, 30, 30, 0), 350, 100);
    panel->setPosition(w - 350, h - 100);
    // The panel fills a corner of 350 x 100, but its frame is 400 x 120: 50 runs off the screen on
    // the right and 20 at the top, so of the rounded corners just the bottom left one is seen.
    auto* frame = DrawNode::create();
    UICommonUtil::drawRoundedRect(frame, Vec2(0, 0), Vec2(400, 120), 12, 50, Color4F(Color4B(30, 30, 30, 120)), 1,
        Color4F(Color4B(0, 141, 190, 255)));
    panel->addChild(frame);

    auto* scores = imageButton("icons/scoreboard.png");
    scores->setPosition(50, 50);
    scores->addClickEventListener([this](Ref*) { btnShowScoreCallback(); });
    panel->addChild(scores);
    // setTouchEnabled switches this button together with the table's touches. The menu button
    // stays out of the list, so it isn't switched off with them.
    touchToggledButtons.push_back(scores);

    auto* menuButton = imageButton("icons/menu-64.png");
    menuButton->setAnchorPoint(Vec2(1, 0.5f));
    menuButton->setPosition(335, 50);
    menuButton->addClickEventListener([this](Ref*) { toggleMenu(); });

    // The texts lie between the scoreboard button and the menu button; a caption too long for
    // the room left beside its number is shrunk to fit.
    const float size = UICommonUtil::fontSize("main", 3);
    // The texts start at 100 and must end 8 short of the menu button, whose right edge is at 335.
    // With a button 64 wide the room is 335 - 64 - 8 - 100 = 163; if "999" measures 40, the
    // caption gets 163 - 15 - 40 = 108.
    const float room = 335 - menuButton->getContentSize().width - 8 - 100;
    auto* caption = UICommonUtil::createLabel(
        LanguageManager::getInstance()->getStringForKey("settings_min_drop_label"), "main", size);
    // This label is only measured, not added to the panel. It reserves three digits, so the
    // caption's room doesn't depend on the current minimum.
    const float numberWidth = UICommonUtil::createLabel("999", "main", size)->getContentSize().width;
    const float captionRoom = room - 15 - numberWidth;
    if (caption->getContentSize().width > captionRoom) {
        caption->setDimensions(captionRoom, caption->getContentSize().height);
        caption->setOverflow(LabelOverflow::Shrink);
        caption->enableWrap(false);
    }
    caption->setAnchorPoint(Vec2(0, 0.5f));
    caption->setPosition(100, 30);
    panel->addChild(caption);

    // gameState must be set by now; buildTable stores it before it calls this method.
    minimumLabel = UICommonUtil::createLabel(std::to_string(gameState->minDrop), "main", size);
    minimumLabel->setAnchorPoint(Vec2(0, 0.5f));
    // 115 is the caption's start at 100 plus the gap of 15 that captionRoom already allowed for.
    minimumLabel->setPosition(caption->getTextSize().width + 115, 30);
    panel->addChild(minimumLabel);

    scoreLabel = UICommonUtil::createLabel("Score: " + std::to_string(gameState->score), "main", size);
    scoreLabel->setAnchorPoint(Vec2(0, 0.5f));
    scoreLabel->setPosition(100, 70);
    panel->addChild(scoreLabel);

    initMenu();

    panel->addChild(menuButton);

    addChild(panel, 11);
}

void CardTable::btnShowScoreCallback() { scoreBoard->show(true); }

// ---------------------------------------------------------------------------------------------
// The music-track button and the table menu

void CardTable::initMusicButton() {
    musicButton = imageButton("icons/radio.png");
    musicButton->setPosition(visibleSize.width - 75, 180);
    musicButton->addClickEventListener([this](Ref*) { onMusicButton(); });
    // The button is live only while music plays, and onMusicSwitch keeps it so: onMusicButton
    // starts a track unconditionally and would otherwise turn the music on behind the menu
    // switch's back.
    musicButton->setEnabled(Audio::getInstance().isBackgroundMusicPlaying());
    addChild(musicButton);
}

// Builds a two-state switch whose pictures carry the tags 1 for on and -1 for off. The handler is
// given the tag rather than the index, so it needn't know which picture comes first.
MenuItemToggle* CardTable::switchItem(const std::string& onPicture, const std::string& offPicture, bool onFirst,
    bool on, std::function<void(int tag)> handler) {
    auto* onItem = MenuItemImage::create(onPicture, onPicture);
    onItem->setTag(1);
    auto* offItem = MenuItemImage::create(offPicture, offPicture);
    offItem->setTag(-1);
    auto* toggle = MenuItemToggle::createWithCallback(
        [handler](Ref* sender) {
            auto* t = static_cast<MenuItemToggle*>(sender);
            handler(t->getSelectedItem() ? t->getSelectedItem()->getTag() : -1);
        },
        onFirst ? std::vector<MenuItem*>{onItem, offItem} : std::vector<MenuItem*>{offItem, onItem});
    // The index follows the order of the pictures: with onFirst false the list is {off, on}, so on
    // == true differs from onFirst and gives 1, the on picture, while on == false gives 0, the off
    // picture.
    toggle->setSelectedIndex(on == onFirst ? 0 : 1);
    return toggle;
}

MenuItemToggle* CardTable::musicToggle() {
    auto* music = switchItem("icons/music-on-64.png", "icons/music-off-64.png", true,
        Audio::getInstance().isBackgroundMusicPlaying(), [this](int tag) { onMusicSwitch(tag); });
    music->setName("musicSwitch");
    return music;
}

MenuItemToggle* CardTable::vibrationToggle() {
    auto* vibration = switchItem("icons/vibrate-on-64.png", "icons/vibrate-off-64.png", false, vibrationOn,
        [this](int tag) { onVibrationSwitch(tag); });
    vibration->setName("vibrationSwitch");
    return vibration;
}

void CardTable::buildMenu(float height, const std::vector<MenuItem*>& items, float switchesY, float homeY) {
    const float w = visibleSize.width, h = visibleSize.height;
    menuLayer = LayerColor::create(Color4B(10, 10, 10, 220), 120, height);
    menuLayer->setName("menuLayer");
    // The menu hangs from the lower edge of the score panel, which takes the top 100: its own top
    // is at h - 100 whatever the height. Order 200 keeps it over the result panel at 110.
    menuLayer->setPosition(w - 120, h - 100 - height);
    menuLayer->setVisible(false);
    addChild(menuLayer, 200);

    auto* menu = Menu::createWithArray(items);
    menu->setName("menuSwitches");
    menu->alignItemsVerticallyWithPadding(32);
    menu->setNormalizedPosition(Vec2(0.5f, switchesY));
    menuLayer->addChild(menu);

    auto* home = ui::Button::create("icons/to-home-64.png");
    home->setName("homeButton");
    home->setTouchEnabled(true);
    home->setAnchorPoint(Vec2(0.5f, 0.5f));
    home->setNormalizedPosition(Vec2(0.5f, homeY));
    home->addClickEventListener([this](Ref*) { onHomeButton(); });
    menuLayer->addChild(home);
}

void CardTable::toggleMenu() { menuLayer->setVisible(!menuLayer->isVisible()); }

void CardTable::onMusicSwitch(int tag) {
    menuLayer->setVisible(false);
    Audio& audio = Audio::getInstance();
    if (tag == -1) {
        musicButton->setEnabled(false);
        audio.stopBackgroundMusic();
    } else if (tag == 1) {
        musicButton->setEnabled(true);
        // The index lives in the application context and outlasts the stop, so the track last
        // chosen with onMusicButton is the one that plays again.
        audio.playBackgroundMusic(
            "sounds/music/" + std::to_string(ApplicationContext::CurrentMusicIndex) + ".mp3", true);
    }
}

void CardTable::onVibrationSwitch(int tag) {
    menuLayer->setVisible(false);
    vibrationOn = tag == 1;
    plat::log("vibration tag=%d  vibration=%d", tag, vibrationOn ? 1 : 0);
}

void CardTable::onMusicButton() {
    UICommonUtil::playClick();
    Audio& audio = Audio::getInstance();
    audio.stopBackgroundMusic();
    // The index runs from 0 to 20 and wraps: after 20 comes (20 + 1) % 21 = 0. A file with each of
    // these numbers is expected under sounds/music.
    ApplicationContext::CurrentMusicIndex = (ApplicationContext::CurrentMusicIndex + 1) % 21;
    audio.playBackgroundMusic("sounds/music/" + std::to_string(ApplicationContext::CurrentMusicIndex) + ".mp3", true);
}
