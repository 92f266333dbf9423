/*
 * Draws one table of the lobby as a square item with a spot for each seat, and sends the join
 * request when a free seat is tapped. init builds a join button and a player badge for every seat,
 * and refresh then shows one of the two depending on who is sitting there. Both are kept in maps
 * under the same seat number, which is also the number sent to the server. The panel in the middle
 * with the rules, cost and speed is made once and isn't changed by refresh.
 */
#include "lobby/RoomItemLayout.h"

#include <algorithm>

#include "core/ApplicationContext.h"
#include "net/GameServerProxy.h"
#include "net/GenericRequestData.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "ui/PlayerIcon.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

// Seat spots as fractions of the item: bottom, right, top, left.
const Vec2 kSpots[RoomItemLayout::kMaxSeats] = {{0.5f, 0.09f}, {0.91f, 0.5f}, {0.5f, 0.91f}, {0.09f, 0.5f}};

// A missing key gives an empty text, the same as a key with an empty value; init uses count where
// that difference matters.
std::string setting(const Room& room, const std::string& key) {
    auto it = room.GameSettings.find(key);
    return it == room.GameSettings.end() ? std::string() : it->second;
}

Label* systemLabel(const std::string& text, float size) {
    auto* l = UICommonUtil::createSystemLabel(text, "main", size);
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    return l;
}

} // namespace

RoomItemLayout* RoomItemLayout::create(const Room& room) {
    return plat::createConfigured<RoomItemLayout>([](RoomItemLayout&) {}, room);
}

// Keeps the index into kSpots within the array: -1 gives 0 seats, 3 gives 3, and anything above
// kMaxSeats gives kMaxSeats.
int RoomItemLayout::seatCount(int32_t maxParticipants) { return std::clamp<int32_t>(maxParticipants, 0, kMaxSeats); }

// Accepts one to nine digits, so "3" gives "avatars/bot-3-96.png", while "", "-1" and "easy" give
// an empty name, for which init adds no picture.
std::string RoomItemLayout::botPicture(const std::string& level) {
    if (level.empty() || level.size() > 9
        || !std::all_of(level.begin(), level.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return "avatars/bot-" + level + "-96.png";
}

bool RoomItemLayout::init(Room room) {
    if (!Layout::init()) return false;
    const float side = static_cast<float>(itemSize);
    setContentSize(Size(side, side));
    const bool twoSeats = room.MaxParticipants == 2;

    auto* table = Sprite::create(twoSeats ? "backgrounds/tawla-2p.png" : "backgrounds/tawla.png");
    table->setContentSize(Size(side, side));
    table->setPosition(side / 2, side / 2);
    addChild(table);

    seatsLayer = Layer::create();
    addChild(seatsLayer);

    const int seats = seatCount(room.MaxParticipants);
    for (int s = 0; s < seats; ++s) {
        // With two seats the players face each other: seats 0 and 1 use spots 0 and 2, bottom and
        // top. Otherwise seat and spot numbers agree. On a side of 300, spot 0 lies at (150, 27).
        const Vec2 p = kSpots[twoSeats ? 2 * s : s] * side;
        auto* badge = PlayerIcon::create(s);
        if (!badge) return false;
        badge->setPosition(p + Vec2(0, 16));
        badge->setScale(0.8f);
        seatIcons[s] = badge;
        seatsLayer->addChild(badge);

        auto* join = ui::Button::create();
        join->ignoreContentAdaptWithSize(false);
        join->setContentSize(Size(100, 100));
        auto* face = DrawNode::create(2);
        UICommonUtil::drawRoundedRect(
            face, Vec2(0, 0), Vec2(100, 100), 20, 80, Color4F(Color4B(30, 30, 30, 80)), 1, Color4F::BLACK);
        join->addChild(face, -1);
        join->setTitleText("+");
        join->setTitleFontSize(64);
        join->setAnchorPoint(Vec2(0.5f, 0.5f));
        join->setTouchEnabled(true);
        join->setPosition(p);
        join->setTag(s);
        // Copied by value for the click handler, which runs long after the local room is gone. The
        // handler keeps this cost for the life of the item.
        const int cost = room.Cost;
        join->addClickEventListener([this, s, cost](Ref*) { joinSeat(s, cost); });
        joinButtons[s] = join;
        seatsLayer->addChild(join);
    }

    if (room.Game == "zelto") {
        infoPanel = Layer::create();
        infoPanel->setContentSize(infoSize);
        infoPanel->setPosition((side - infoSize.width) / 2, (side - infoSize.height) / 2);
        seatsLayer->addChild(infoPanel);

        // The drop minimum and the target score, for instance "61 / 201".
        auto* rules = systemLabel(setting(room, "MinDrop") + " / " + setting(room, "Score"), 44);
        rules->setName("rules");
        rules->setNormalizedPosition(Vec2(0.5f, 0.9f));
        infoPanel->addChild(rules);

        auto* cost = systemLabel(std::to_string(room.Cost), 40);
        cost->setName("cost");
        cost->setAnchorPoint(Vec2(1, 0.5f));
        cost->setNormalizedPosition(Vec2(0.5f, 0.7f));
        infoPanel->addChild(cost);
        auto* coin = Sprite::create("icons/coin-64.png");
        coin->setScale(0.7f);
        coin->setAnchorPoint(Vec2(0, 0.5f));
        coin->setNormalizedPosition(Vec2(0.54f, 0.7f));
        infoPanel->addChild(coin);

        // The speed picks both the picture and the seconds: 1 shows 100, 2 shows 80 and any other
        // value 60. The picture's name uses the number as it is, so each speed in use needs its
        // own file.
        auto* watch = Sprite::create("icons/stopwatch-" + std::to_string(room.Speed) + ".png");
        watch->setName("speed");
        watch->setContentSize(Size(90, 90));
        watch->setNormalizedPosition(Vec2(0.5f, 0.45f));
        auto* seconds = systemLabel(room.Speed == 1 ? "100" : room.Speed == 2 ? "80" : "60", 34);
        seconds->setNormalizedPosition(Vec2(0.5f, 0.4f));
        watch->addChild(seconds);
        infoPanel->addChild(watch);

        // The mere presence of the key counts, whatever its value. The round score badge differs:
        // it needs the key and a value other than "0".
        const bool shield = room.GameSettings.count("SafeTurn") != 0;
        const std::string roundWin = setting(room, "RoundWinScore");
        const bool roundWinBadge = room.GameSettings.count("RoundWinScore") != 0 && roundWin != "0";
        // The row is as wide as its badges, so that it can be centred. The shield spans 84 to 152,
        // hence 152; without it 64 is reserved for the bot picture. The score badge adds a gap of
        // 20 and its width of 68: with a shield it spans 172 to 240, without one 84 to 152.
        const float n = shield ? 152 : 64;
        const float width = n + (roundWinBadge ? 88 : 0);
        auto* row = Layer::create();
        row->setName("badges");
        row->setContentSize(Size(width, 90));
        row->setPosition((infoSize.width - width) / 2, 0);
        infoPanel->addChild(row);
        const std::string bot = botPicture(setting(room, "Level"));
        if (!bot.empty()) {
            auto* picture = Sprite::create(bot);
            picture->setName("bot");
            picture->setScale(0.7f);
            picture->setAnchorPoint(Vec2(0, 0));
            picture->setPosition(0, 0);
            row->addChild(picture);
        }
        if (shield) {
            auto* picture = Sprite::create("icons/shield-128.png");
            picture->setName("shield");
            picture->setContentSize(Size(68, 68));
            picture->setAnchorPoint(Vec2(0, 0));
            picture->setPosition(84, 0);
            row->addChild(picture);
        }
        if (roundWinBadge) {
            auto* label = UICommonUtil::createLabel(roundWin, "main", 40);
            label->setName("roundWin");
            label->setDimensions(68, 68);
            label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
            label->setOverflow(LabelOverflow::Shrink);
            label->setAnchorPoint(Vec2(0, 0));
            label->setPosition(20 + n, 0);
            auto* disc = DrawNode::create(2);
            disc->drawDot(Vec2(34, 34), 34, Color4F(Color4B(0, 84, 25, 255)));
            label->addChild(disc, -1);
            row->addChild(label);
        }
    }
    // Runs last because it needs the filled maps; until then both the button and the badge of a
    // seat are in place.
    refresh(room);
    return true;
}

// Can be called again whenever the table's players change. Every seat is first reset to free and
// the occupied ones are then covered, so a player who has left disappears without being tracked.
void RoomItemLayout::refresh(const Room& room) {
    roomId = room.Id;
    roomCode = room.Code;
    // The node carries the table's id as its name, so the item can be found by that id.
    setName(roomId);
    for (auto& [seat, button] : joinButtons) {
        button->setVisible(true);
        seatIcons[seat]->setVisible(false);
    }
    for (const auto& [seat, user] : room.Players) {
        // A seat the item has no spot for has nothing to show.
        auto button = joinButtons.find(seat);
        auto icon = seatIcons.find(seat);
        if (button == joinButtons.end() || icon == seatIcons.end()) continue;
        button->second->setVisible(false);
        icon->second->setVisible(true);
        icon->second->setPlayer(user.Username, textorder::shown(user.DisplayName), user.AvatarUrl);
    }
}

// A wallet equal to the cost is enough: at a cost of 100, 100 coins pass and 99 bring up the
// alert. Nothing is deducted here.
void RoomItemLayout::joinSeat(int seat, int cost) {
    if (ApplicationContext::Wallet.getTotalCoins() < cost) {
        UICommonUtil::ShowAlert(kNoFundsText, 3);
        return;
    }
    UICommonUtil::playClick();
    GenericRequestData request;
    request.Id = roomCode;
    request.Value = seat;
    // The table's id goes as the message's reference, while its code and the seat travel in the
    // request body. The item itself doesn't change on a tap; the lobby opens the table when
    // JoinRoomResponse arrives.
    GameServerProxy::getInstance()->sendMessage(MessageTypes::JoinRoom, roomId, request.Serialize());
}
