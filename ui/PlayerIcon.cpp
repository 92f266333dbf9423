/*
 * Draws a player's badge and takes its picture from a built-in asset, a cached file or a download.
 * setPlayer stores the player and picks the source; downloadAvatar shows the cached file at once
 * or starts a fetch, whose end goes through onDownloadSuccess to the engine thread and into
 * reload_avatar. These steps share userId and localAvatar. The countdown is separate: enableTimer
 * builds its nodes and must come first, since startTimer and stopTimer do nothing before it.
 */
#include "ui/PlayerIcon.h"

#include <exception>

#include "core/FileHelper.h"
#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Files.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/Scheduler.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {
constexpr float kAvatarSide = 90;
}

PlayerIcon* PlayerIcon::create(int seat) {
    auto* icon = new PlayerIcon();
    // Set before init, which reads the seat to choose the side of the marks.
    icon->seat = seat;
    if (!icon->init()) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    return icon;
}

bool PlayerIcon::init() {
    if (!ui::Layout::init()) return false;
    setContentSize(Size(160, 150));

    nameLabel =
        Label::createWithSystemFont(displayName, "", 24, Size(160, 40), TextHAlignment::Center, TextVAlignment::Center);
    nameLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    nameLabel->setPosition(80, 20);
    auto* plate = DrawNode::create();
    UICommonUtil::drawRoundedRect(
        plate, Vec2(0, 0), Vec2(160, 50), 12, 50, Color4F(Color4B(0, 0, 0, 160)), 1, Color4F(Color4B(90, 90, 90, 255)));
    nameLabel->addChild(plate, -1);
    addChild(nameLabel, 5);

    avatarSprite = Sprite::create("avatars/av-default-96.png");
    avatarSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    avatarSprite->setPosition(45, 45);
    avatarSprite->setContentSize(Size(kAvatarSide, kAvatarSide));

    avatarButton = ui::Button::create();
    avatarButton->ignoreContentAdaptWithSize(false);
    avatarButton->setContentSize(Size(kAvatarSide, kAvatarSide));
    avatarButton->setAnchorPoint(Vec2(0.5f, 0.5f));
    avatarButton->setPosition(80, 100);
    avatarButton->addChild(avatarSprite);
    avatarButton->addClickEventListener([this](Ref*) {
        plat::log("avatar clicked");
        if (onAvatarClicked) onAvatarClicked(userId, localAvatar);
    });
    addChild(avatarButton, 5);

    // Seats 0 and 1 get the marks on the left at x = -10, the others on the right at 170. Both
    // marks share the spot.
    const Vec2 markAt(seat <= 1 ? 80 - 90 : 80 + 90, 100);
    checkBadge = Sprite::create("icons/check-64.png");
    checkBadge->setPosition(markAt);
    checkBadge->setVisible(false);
    addChild(checkBadge, 5);
    dealerBadge = Sprite::create("icons/dealer.png");
    dealerBadge->setPosition(markAt);
    dealerBadge->setVisible(false);
    addChild(dealerBadge, 5);

    setVisible(false);
    // 0.666 of the height of 150 is about 100, the avatar's centre, so placing the badge places
    // the avatar.
    setAnchorPoint(Vec2(0.5f, 0.666f));
    return true;
}

void PlayerIcon::showPicture(const std::string& file) {
    avatarSprite->setTexture(file);
    // A new texture can bring its own size, so the 90 by 90 square is set again.
    avatarSprite->setContentSize(Size(kAvatarSide, kAvatarSide));
    avatarSprite->setVisible(true);
}

void PlayerIcon::setPlayer(std::string id, std::string name, std::string picture) {
    userId = std::move(id);
    displayName = std::move(name);
    avatar = std::move(picture);
    nameLabel->setString(displayName);
    // An empty id does not hide the badge here; setEmpty does that itself. An empty picture name
    // leaves the current picture in place.
    if (!userId.empty()) setVisible(true);
    if (avatar.empty()) return;
    if (avatar == kBuiltInAvatar) {
        localAvatar = kBuiltInAvatar;
        showPicture(localAvatar);
        return;
    }
    try {
        downloadAvatar(userId, avatar);
    } catch (const std::exception&) {
        // A download that cannot start keeps the current picture.
    }
}

void PlayerIcon::downloadAvatar(std::string id, std::string url) {
    // The cache path comes from the id alone, so a usable file for that id is shown without
    // looking at the url.
    localAvatar = FileHelper::avatarCachePath(id);
    if (FileHelper::isUsableCachedPicture(localAvatar)) {
        showPicture(localAvatar);
        return;
    }
    // A picture name that is no web address (a guest's default picture, an asset) has nothing
    // to fetch: the badge keeps the picture it shows.
    if (!FileHelper::isFetchableUrl(url)) return;
    Files& files = Files::getInstance();
    files.createDirectory(files.getWritablePath() + "avatars");
    // The download may end after the badge is gone: only a live badge is told.
    FileHelper::downloadAndSaveFile(url, localAvatar, plat::owned<>(this, &PlayerIcon::onDownloadSuccess),
        [](const std::string&) { plat::log("error while saving image: test"); });
}

void PlayerIcon::onDownloadSuccess() {
    plat::log("***************************************************on_download_success:%d, %d,  %s", isRunning() ? 1 : 0,
        static_cast<int>(getReferenceCount()), displayName.c_str());
    // A badge that is not on stage skips the update; otherwise reload_avatar changes the sprite on
    // the engine thread.
    if (!isRunning()) return;
    Director::getInstance().getScheduler().runOnEngineThread(plat::owned<>(this, &PlayerIcon::reload_avatar));
}

void PlayerIcon::reload_avatar() {
    plat::log("***************************************************reload_avatar: %s", displayName.c_str());
    try {
        // The path is worked out again from the present userId: if the badge passed from player A
        // to player B during A's download, B's file is looked up, not A's.
        localAvatar = FileHelper::avatarCachePath(userId);
        if (FileHelper::isUsableCachedPicture(localAvatar)) showPicture(localAvatar);
    } catch (const std::exception&) { plat::log("********************************error updating avatar"); }
}

void PlayerIcon::setEmpty() {
    setPlayer("", "", "");
    setVisible(false);
}

void PlayerIcon::setBotAvatar(BotPlayerLevel level) {
    // The enum's number is part of the file name: a level of value 1 loads avatars/bot-1-96.png.
    showPicture("avatars/bot-" + std::to_string(static_cast<int>(level)) + "-96.png");
}

void PlayerIcon::enableTimer(bool) {
    // The stencil reaches 9 points beyond the avatar on each side and the button's higher z covers
    // the middle, so only a rim of the disc and the pie shows. Their radii, 81 and 80, exceed the
    // 76.4 from the square's centre to its corner, so the corners are filled too.
    auto* stencil = DrawNode::create();
    UICommonUtil::drawSolidRoundedRect(stencil, Vec2(0, 0), Vec2(108, 108), 15, 50, Color4F::WHITE);
    timerClip = ClippingNode::create(stencil);
    timerClip->setContentSize(Size(108, 108));

    auto* disc = DrawNode::create(1);
    disc->setName("timerBkg");
    disc->setPosition(54, 54);
    disc->drawDot(Vec2(0, 0), 81, Color4F(0.5f, 0.5f, 0.5f, 1));
    timerClip->addChild(disc);

    timerNode = DrawNode::create(1);
    timerNode->setName("timerNode");
    timerNode->setPosition(54, 54);
    timerClip->addChild(timerNode);

    timerClip->setAnchorPoint(Vec2(0.5f, 0.5f));
    timerClip->setPosition(80, 100);
    timerClip->setRotation(-90);
    addChild(timerClip, 1);
    timerEnabled = true;
}

void PlayerIcon::startTimer(float seconds) {
    if (!timerEnabled) return;
    // Drops a countdown still running under the same key, together with its drawing.
    stopTimer();
    timerNode->setTag(0);
    DrawNode* node = timerNode;
    // The tag holds the angle to draw and grows by 4 a tick, so 90 steps of seconds / 90 bring it
    // to 360: for 18 seconds, one step each 0.2 s after a first wait of 0.5. The call that finds
    // 360 clears the pie.
    node->schedule(
        [node](float) {
            const int a = node->getTag();
            UICommonUtil::drawPie(
                node, Vec2(0, 0), 80, static_cast<float>(-a), 20, Color4F(0, 1, 0, 1), 1, Color4F(0, 1, 0, 1));
            node->setTag(a + 4);
            if (a == 360) node->clear();
        },
        seconds / 90.0f, 90, 0.5f, "drawtimer");
}

void PlayerIcon::stopTimer() {
    if (!timerEnabled) return;
    timerNode->unschedule("drawtimer");
    timerNode->clear();
}

void PlayerIcon::onExit() {
    unscheduleAllCallbacks();
    ui::Layout::onExit();
}
