// The table list item: seats and spots, the rules panel and its badges, input from the server
// that is not trusted, and the entry-fee check of a seat.
#include <gtest/gtest.h>

#include "lobby/RoomItemLayout.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/widgets/Button.h"
#include "tests/support/LobbyFlow.h"
#include "ui/PlayerIcon.h"

using namespace testsupport;
using plat::Vec2;

namespace {

// The length test has to come first: the sizes are unsigned, so the subtraction would wrap for a
// tail longer than s, and compare would then throw. Comparing only the end lets a test name a
// picture without the directory in front of it.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The picture a sprite shows: its file, or "placeholder" for a missing one.
std::string pictureOf(plat::Sprite* s) {
    // A null sprite is accepted, so the result of a failed badge lookup can be passed straight in.
    // A sprite without a texture also gives "none", so the two cases look alike to the caller.
    if (!s) return "none";
    if (s->isPlaceholder()) return "placeholder";
    return s->getTexture() ? s->getTexture()->getPath() : "none";
}

// The display name differs from the user name, so a test can tell which of the two reached an
// icon: "amel" gives "Damel".
User user(const std::string& name) {
    User u;
    u.Username = name;
    u.DisplayName = "D" + name;
    return u;
}

// The players are keyed by seat number, counted from 0. The keys are not checked against the seat
// count, which lets a test seat somebody at 7 or -1. The settings lead to the "61 / 301" rules
// text and the level 2 picture that the tests expect.
Room table(int seats, std::map<int32_t, User> players = {}) {
    Room r;
    r.Id = "t-1";
    r.MaxParticipants = seats;
    r.Players = std::move(players);
    r.GameSettings = {{"Level", "2"}, {"MinDrop", "61"}, {"Score", "301"}};
    return r;
}

class RoomItem : public LobbyPanelTest {
protected:
    // The item is built from the room as it stands at this call, so a test finishes its changes to
    // the room first.
    RoomItemLayout* make(const Room& room) { return show(RoomItemLayout::create(room)); }
    plat::Node* badge(RoomItemLayout* item, const std::string& name) {
        // Null means either that the item has no panel or that the row has no such badge. A panel
        // is expected to have its "badges" row, even if few badges are in it.
        return item->infoPanel ? item->infoPanel->getChildByName("badges")->getChildByName(name) : nullptr;
    }
};

} // namespace

TEST_F(RoomItem, SeatsFollowTheTableSizeAndNeverExceedFourSpots) {
    struct Case {
        int32_t seats;
        const char* background;
        std::vector<Vec2> spots;
    };
    // In seat order with y up: bottom, right, top, left. A table for two uses only bottom and top,
    // so its seat 1 is at the top, while seat 1 of a larger table is on the right.
    const std::vector<Vec2> four = {{310, 55.8f}, {564.2f, 310}, {310, 564.2f}, {55.8f, 310}};
    // Three seats take the first three spots of the four-seat picture. Larger counts stop at four,
    // and the huge one would also expose a loop or an allocation sized by the raw number. Zero and
    // negative counts give no seats but still show a table.
    for (const Case& c : {Case{2, "backgrounds/tawla-2p.png", {{310, 55.8f}, {310, 564.2f}}},
             Case{4, "backgrounds/tawla.png", four}, Case{3, "backgrounds/tawla.png", {four[0], four[1], four[2]}},
             Case{9, "backgrounds/tawla.png", four}, Case{2000000000, "backgrounds/tawla.png", four},
             Case{0, "backgrounds/tawla.png", {}}, Case{-5, "backgrounds/tawla.png", {}}}) {
        SCOPED_TRACE(c.seats);
        RoomItemLayout* item = make(table(c.seats));
        EXPECT_EQ(item->getContentSize(), plat::Size(620, 620));
        auto* background = findNode<plat::Sprite>(item);
        EXPECT_TRUE(endsWith(pictureOf(background), c.background)) << pictureOf(background);
        // These two stop the test on a mismatch, because the loop below indexes both containers by
        // spot.
        ASSERT_EQ(item->joinButtons.size(), c.spots.size());
        ASSERT_EQ(item->seatIcons.size(), c.spots.size());
        for (size_t s = 0; s < c.spots.size(); ++s) {
            const Vec2 at = item->joinButtons.at(static_cast<int>(s))->getPosition();
            EXPECT_NEAR(at.x, c.spots[s].x, 0.01);
            EXPECT_NEAR(at.y, c.spots[s].y, 0.01);
            // The button's tag and the icon's seat both have to equal the index, so a press and a
            // player refer to the same seat.
            EXPECT_EQ(item->joinButtons.at(static_cast<int>(s))->getTag(), static_cast<int>(s));
            EXPECT_EQ(item->seatIcons.at(static_cast<int>(s))->seat, static_cast<int>(s));
            // The icon is centred 16 points above its button: for the bottom seat 55.8 becomes
            // 71.8. Only the height is compared here.
            EXPECT_NEAR(item->seatIcons.at(static_cast<int>(s))->getPosition().y, c.spots[s].y + 16, 0.01);
        }
        item->removeFromParent();
    }
}

// The table pictures' gold seat marks lie centred under the seats' "+": none peeks out beside
// a free seat's button.
TEST_F(RoomItem, TheTablePicturesSeatMarksLieUnderTheSeats) {
    struct Case {
        const char* picture;
        std::vector<Vec2> spots;
    };
    // The same coordinates as in the seat test above; moving a seat means changing both lists and
    // the pictures.
    const std::vector<Vec2> four = {{310, 55.8f}, {564.2f, 310}, {310, 564.2f}, {55.8f, 310}};
    for (const Case& c :
        {Case{"backgrounds/tawla-2p.png", {{310, 55.8f}, {310, 564.2f}}}, Case{"backgrounds/tawla.png", four}}) {
        SCOPED_TRACE(c.picture);
        plat::Image image;
        ASSERT_TRUE(image.initWithFile(c.picture));
        // The pixel lookup below uses 620 as its row length, so another width would make it read
        // the wrong pixels.
        ASSERT_EQ(image.getWidth(), 620);
        const auto gold = [&](float x, float y) { // item points, y up
            // Image rows run from the top down, so y is flipped. The point (310, 55.8) is cut to
            // 310 and 55, which is row 564, and its pixel starts at byte (564 * 620 + 310) * 4 =
            // 1399960.
            const int px = static_cast<int>(x), py = 619 - static_cast<int>(y);
            const uint8_t* p = &image.getPixels()[(static_cast<size_t>(py) * 620 + px) * 4];
            // The colour must match exactly and alpha is ignored, so a blended edge pixel of
            // another shade does not count as gold.
            return p[0] == 230 && p[1] == 190 && p[2] == 90;
        };
        size_t golden = 0;
        for (int y = 0; y < 620; ++y)
            for (int x = 0; x < 620; ++x) golden += gold(static_cast<float>(x), static_cast<float>(y));
        // The 41 by 41 squares around the spots do not overlap, so no pixel is counted twice.
        // Equal totals therefore mean that no gold pixel lies outside them.
        size_t underSeats = 0;
        for (const Vec2& at : c.spots) {
            // Without this check a picture with no gold at all would pass, as 0 equals 0.
            EXPECT_TRUE(gold(at.x, at.y)) << at.x << "," << at.y;
            for (int dy = -20; dy <= 20; ++dy)
                for (int dx = -20; dx <= 20; ++dx) underSeats += gold(at.x + dx, at.y + dy);
        }
        EXPECT_EQ(underSeats, golden) << "a seat mark outside the seats' middle";
    }
}

TEST_F(RoomItem, OccupiedSeatsShowTheirPlayerAndSeatsWithoutASpotAreSkipped) {
    // Only key 1 matches a spot at a table for four. The players at 7 and -1 must be dropped
    // without disturbing the other seats.
    RoomItemLayout* item = make(table(4, {{1, user("amel")}, {7, user("ghost")}, {-1, user("neg")}}));
    EXPECT_EQ(item->getName(), "t-1");
    EXPECT_EQ(item->roomId, "t-1");
    for (int s : {0, 2, 3}) {
        EXPECT_TRUE(item->joinButtons.at(s)->isVisible());
        EXPECT_FALSE(item->seatIcons.at(s)->isVisible());
    }
    EXPECT_FALSE(item->joinButtons.at(1)->isVisible());
    EXPECT_TRUE(item->seatIcons.at(1)->isVisible());
    EXPECT_EQ(item->seatIcons.at(1)->userId, "amel");
    EXPECT_EQ(item->seatIcons.at(1)->displayName, "Damel");
    // The two players without a spot have not added any seats.
    EXPECT_EQ(item->joinButtons.size(), 4u);

    // A refresh brings the seats up to date: a full table shows no "+".
    item->refresh(table(4, {{0, user("a")}, {1, user("b")}, {2, user("c")}, {3, user("d")}}));
    for (int s = 0; s < 4; ++s) {
        EXPECT_FALSE(item->joinButtons.at(s)->isVisible());
        EXPECT_TRUE(item->seatIcons.at(s)->isVisible());
    }
    // Refreshing with nobody seated has to undo the full table: each "+" hidden above comes back
    // on the same item.
    item->refresh(table(4));
    for (int s = 0; s < 4; ++s) EXPECT_TRUE(item->joinButtons.at(s)->isVisible());
}

TEST_F(RoomItem, TheRulesPanelShowsTheTablesRulesWithItsBadges) {
    // table() leaves Game at its default, which does get a panel; any other game here means none.
    Room other = table(4);
    other.Game = "other";
    EXPECT_EQ(make(other)->infoPanel, nullptr);

    struct Case {
        std::map<std::string, std::string> extra;
        bool shield;
        std::string roundWin; // empty: no badge
        float roundWinX, rowWidth;
    };
    // One badge makes the row 64 wide and each further one adds 88, giving 152 and 240. "SafeTurn"
    // counts by being present, so even "0" shows the shield, while a "RoundWinScore" of "0" shows
    // nothing. The round-win badge moves from 84 to 172 when the shield stands before it.
    for (const Case& c : {Case{{}, false, "", 0, 64}, Case{{{"SafeTurn", "0"}}, true, "", 0, 152},
             Case{{{"RoundWinScore", "0"}}, false, "", 0, 64},
             Case{{{"SafeTurn", "1"}, {"RoundWinScore", "-20"}}, true, "-20", 172, 240},
             Case{{{"RoundWinScore", "-20"}}, false, "-20", 84, 152}}) {
        Room r = table(4);
        r.Cost = 250;
        for (const auto& [k, v] : c.extra) r.GameSettings[k] = v;
        RoomItemLayout* item = make(r);
        ASSERT_NE(item->infoPanel, nullptr);
        EXPECT_EQ(item->infoPanel->getPosition(), Vec2(170, 160));
        EXPECT_EQ(static_cast<plat::Label*>(item->infoPanel->getChildByName("rules"))->getString(), "61 / 301");
        EXPECT_EQ(static_cast<plat::Label*>(item->infoPanel->getChildByName("cost"))->getString(), "250");
        plat::Node* row = item->infoPanel->getChildByName("badges");
        EXPECT_EQ(row->getContentSize().width, c.rowWidth);
        // The row is centred in a width of 280, so 64, 152 and 240 start at 108, 64 and 20.
        EXPECT_EQ(row->getPosition().x, (280 - c.rowWidth) / 2);
        EXPECT_EQ(badge(item, "shield") != nullptr, c.shield);
        auto* roundWin = static_cast<plat::Label*>(badge(item, "roundWin"));
        EXPECT_EQ(roundWin ? roundWin->getString() : std::string(), c.roundWin);
        // The position is compared only when the badge exists; the 0 in the other cases is a
        // filler.
        if (roundWin) { EXPECT_EQ(roundWin->getPosition().x, c.roundWinX); }
        item->removeFromParent();
    }

    // The speed picture is named after the number; its label gives the turn length.
    for (auto [speed, seconds] :
        std::vector<std::pair<int, std::string>>{{1, "100"}, {2, "80"}, {3, "60"}, {0, "60"}, {7, "60"}}) {
        Room r = table(4);
        r.Speed = speed;
        RoomItemLayout* item = make(r);
        auto* watch = static_cast<plat::Sprite*>(item->infoPanel->getChildByName("speed"));
        // Speeds outside 1 to 3 have no picture and fall back to the "60" label, the same as speed
        // 3.
        const bool known = speed >= 1 && speed <= 3;
        EXPECT_EQ(pictureOf(watch) == "placeholder", !known) << speed;
        if (known) { EXPECT_TRUE(endsWith(pictureOf(watch), "icons/stopwatch-" + std::to_string(speed) + ".png")); }
        EXPECT_EQ(findNode<plat::Label>(watch)->getString(), seconds);
        item->removeFromParent();
    }
}

TEST_F(RoomItem, OnlyANumericLevelNamesAComputerPlayerPicture) {
    struct Case {
        const char* level;
        const char* shown; // the picture, "placeholder" for a missing one, "none" for no picture
    };
    // The level becomes part of a file name, so text with path parts, a sign, a space or nothing
    // in it must not get that far. The long number is all digits but does not fit 32 bits, and is
    // refused too. "7" is well formed and merely has no picture.
    for (const Case& c :
        {Case{"2", "avatars/bot-2-96.png"}, Case{"7", "placeholder"}, Case{"../../configs/server", "none"},
            Case{"", "none"}, Case{"2 ", "none"}, Case{"-1", "none"}, Case{"12345678901234", "none"}}) {
        SCOPED_TRACE(c.level);
        Room r = table(4);
        r.GameSettings["Level"] = c.level;
        RoomItemLayout* item = make(r);
        const std::string shown = pictureOf(static_cast<plat::Sprite*>(badge(item, "bot")));
        // A slash marks an expected path, which is compared by its ending; the two plain words are
        // compared whole.
        if (std::string(c.shown).find('/') != std::string::npos) {
            EXPECT_TRUE(endsWith(shown, c.shown)) << shown;
        } else {
            EXPECT_EQ(shown, c.shown);
        }
        item->removeFromParent();
    }
    // A missing key is a separate case from an empty value, and here the badge itself must be
    // absent.
    Room missing = table(4);
    missing.GameSettings.erase("Level");
    EXPECT_EQ(badge(make(missing), "bot"), nullptr);
}

TEST_F(RoomItem, ASeatNeedsTheEntryFeeAndEveryPressAsksAgain) {
    Room r = table(4);
    r.Cost = 300;
    RoomItemLayout* item = make(r);
    // One coin short of the fee of 300: the press shows the no-funds text and makes no click
    // sound.
    ApplicationContext::Wallet.amounts["coin"] = 299;
    tap(app(), item->joinButtons.at(0));
    app().frames(1);
    EXPECT_NE(findLabel(scene, RoomItemLayout::kNoFundsText), nullptr);
    EXPECT_EQ(played("sounds/button-click.wav"), 0u);

    // Exactly the fee is enough; the item does not block repeated presses. (Without a
    // connection nothing goes out: the requests are checked against the lobby world.)
    ApplicationContext::Wallet.amounts["coin"] = 300;
    // Both taps hit the same seat. Two clicks in the count show that the first press left the
    // button visible and enabled.
    tap(app(), item->joinButtons.at(2));
    tap(app(), item->joinButtons.at(2));
    EXPECT_EQ(played("sounds/button-click.wav"), 2u);
}
