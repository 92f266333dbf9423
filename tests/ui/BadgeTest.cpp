// The player badge and the player-details card.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/ApplicationContext.h"
#include "core/FileHelper.h"
#include "net/ApiRecords.h"
#include "platform/ClippingNode.h"
#include "platform/DrawNode.h"
#include "platform/Files.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/ProgressTimer.h"
#include "platform/Sprite.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/widgets/Button.h"
#include "ui/PlayerIcon.h"
#include "ui/SmallWidgets.h"
#include "ui/UserDetailsLayer.h"
#include "tests/support/NetPump.h"
#include "tests/support/ScriptedServers.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// A small picture that decodes, written at `path`.
void writePicture(const std::string& path) {
    // The fixture creates only its own root folder, so the folder a picture goes into has to be
    // made first.
    fs::create_directories(fs::path(path).parent_path());
    Image image;
    // The 16 bytes are 2 x 2 pixels at four bytes a pixel. A failed ASSERT leaves only this
    // helper: the calling test records the failure but runs on.
    ASSERT_TRUE(image.initWithPixels(2, 2, std::vector<uint8_t>(16, 200)));
    ASSERT_TRUE(image.saveToFile(path));
}

// A file that can't be opened gives an empty string rather than an error, so a comparison of two
// missing files would succeed.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ASSERT macros can't be used in a function that returns a value, so a null icon is reported here
// and still handed back.
PlayerIcon* makeIcon(int seat) {
    auto* icon = PlayerIcon::create(seat);
    EXPECT_NE(icon, nullptr);
    return icon;
}

} // namespace

// Gives a test a shown scene and a writable folder in the temp directory, which goes again with
// the test, so pictures stored there by one test can't satisfy the next one.
class Badge : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart. Tests in one process
        // share the name, which is why TearDown has to delete the folder.
        dir = fs::temp_directory_path() / ("zelto-ui-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Files::getInstance().setWritablePath(dir.string() + "/");
        scene = Scene::create();
        app.show(scene);
    }
    void TearDown() override {
        // Files is a singleton that outlives the fixture, so the path set in SetUp is undone here,
        // before the folder behind it disappears.
        Files::getInstance().reset();
        fs::remove_all(dir);
    }
    HeadlessApp app;
    Scene* scene = nullptr;
    fs::path dir;
};

TEST_F(Badge, GeometryAndMarksBySeat) {
    auto* left = makeIcon(1);
    auto* right = makeIcon(2);
    EXPECT_EQ(left->getContentSize(), Size(160, 150));
    // 0.666 of the height of 150 is 99.9, so the anchor lies level with the avatar's centre at y =
    // 100 and not with the middle of the whole badge.
    EXPECT_FLOAT_EQ(left->getAnchorPoint().y, 0.666f);
    EXPECT_FALSE(left->isVisible());
    EXPECT_EQ(left->avatarButton->getPosition(), Vec2(80, 100));
    // The check mark hangs 10 points outside the 160-wide badge, on the left for seat 1 (-10) and
    // on the right for seat 2 (160 + 10 = 170).
    EXPECT_EQ(left->checkBadge->getPosition(), Vec2(-10, 100));
    EXPECT_EQ(right->checkBadge->getPosition(), Vec2(170, 100));
    EXPECT_FALSE(right->dealerBadge->isVisible());
}

TEST_F(Badge, VisibilityFollowsTheUserIdAndThePictureIsKept) {
    auto* icon = makeIcon(0);
    scene->addChild(icon);
    // The user id alone decides visibility: with an empty id the badge stays hidden, yet the name
    // is still written to its label.
    icon->setPlayer("", "Name", "");
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(icon->nameLabel->getString(), "Name");

    icon->setPlayer("u1", "One", PlayerIcon::kBuiltInAvatar);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->localAvatar, PlayerIcon::kBuiltInAvatar);
    EXPECT_EQ(icon->avatarSprite->getContentSize(), Size(90, 90));

    // A cached file wins over the address: nothing is downloaded.
    const std::string cached = FileHelper::avatarCachePath("u/2");
    writePicture(cached);
    EXPECT_EQ(cached.find(".."), std::string::npos);
    // The .invalid domain never resolves, so the picture can only come from the file written
    // above.
    icon->setPlayer("u/2", "Two", "https://example.invalid/a.png");
    EXPECT_EQ(icon->localAvatar, cached);

    icon->setEmpty();
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(icon->localAvatar, cached); // the picture is left as it was

    // A picture name that is no address (a guest's) is not fetched: the badge keeps its
    // picture, and nothing is logged as an error.
    plat::LogCapture logs;
    icon->setPlayer("u3", "Three", "avatars/av-default-96.png");
    // Half a second gives a wrongly started fetch time to fail and log before the checks look for
    // its traces.
    app.advance(0.5);
    EXPECT_TRUE(icon->avatarSprite->isVisible());
    EXPECT_FALSE(logs.contains("error while saving image")) << logs.text();
    EXPECT_FALSE(fs::exists(FileHelper::avatarCachePath("u3")));
}

// A cached picture that no longer decodes is not trusted: it is removed and fetched again.
TEST_F(Badge, ACachedPictureThatNoLongerDecodesIsFetchedAgain) {
    const std::string served = (dir / "served.png").string();
    writePicture(served);
    testsupport::ScriptedRestServer pictures;
    int fetched = 0;
    // The served file is read at request time, and the counter tells one download from two, which
    // the finished cache file could not show.
    pictures.on("GET", "a.png", [&](const testsupport::ScriptedRestServer::Request&) {
        ++fetched;
        return testsupport::ScriptedRestServer::Reply::with(200, fileBytes(served));
    });
    const std::string cached = FileHelper::avatarCachePath("u4");
    // An ofstream doesn't create folders. Without this the damaged file would silently not be
    // written, and the test would pass on an ordinary first download.
    fs::create_directories(fs::path(cached).parent_path());
    { std::ofstream(cached, std::ios::binary) << "\x89PNG cut short"; }
    auto* icon = makeIcon(0);
    scene->addChild(icon);
    icon->setPlayer("u4", "Four", pictures.baseUrl() + "a.png");
    // Waits for the content and not for the file, because a broken file already exists at this
    // path.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return fileBytes(cached) == fileBytes(served); }));
    EXPECT_EQ(fetched, 1);
    // Once good again, the cache serves it.
    icon->setPlayer("u4", "Four", pictures.baseUrl() + "a.png");
    // A needless second download gets time to arrive, so that the unchanged count means something.
    testsupport::pumpFor(0.2);
    EXPECT_EQ(fetched, 1);
}

TEST_F(Badge, CountdownRingGrowsFourDegreesAStep) {
    auto* icon = makeIcon(0);
    scene->addChild(icon);
    // Until enableTimer(true) builds the ring its nodes are null, and both calls must cope with
    // that.
    icon->startTimer(9); // no ring: nothing happens
    icon->stopTimer();
    EXPECT_EQ(icon->timerNode, nullptr);

    icon->enableTimer(true);
    ASSERT_NE(icon->timerClip, nullptr);
    EXPECT_FLOAT_EQ(icon->timerClip->getRotation(), -90);
    icon->startTimer(9);
    // The first step falls about 0.5 s after the start: the tag, which holds the angle drawn so
    // far, is still 0 at 0.49 s and becomes 4 at 0.51 s.
    app.advance(0.49);
    EXPECT_EQ(icon->timerNode->getTag(), 0);
    app.advance(0.02);
    EXPECT_EQ(icon->timerNode->getTag(), 4);
    app.advance(1.0); // ten more steps of 0.1 s
    // One step of 4 plus ten more is 44. The tolerance allows for one step more or less, as frames
    // don't fall exactly on multiples of 0.1 s.
    EXPECT_NEAR(icon->timerNode->getTag(), 44, 4);
    // Restart from an empty band.
    icon->startTimer(9);
    EXPECT_EQ(icon->timerNode->getTag(), 0);
    EXPECT_TRUE(icon->timerNode->getGeometry().empty());
    // The first step at 0.5 s and 90 more at 0.1 s end at 9.5 s, with the angle at 91 x 4 = 364.
    // Passing 360 is what clears the band and unschedules the step, so 9.6 s is just late enough
    // to see both.
    app.advance(9.6);
    EXPECT_EQ(icon->timerNode->getTag(), 364);
    EXPECT_TRUE(icon->timerNode->getGeometry().empty()); // full, then cleared in the same step
    EXPECT_FALSE(icon->timerNode->isScheduled("drawtimer"));
}

TEST_F(Badge, DetailsCardLayoutAndFigures) {
    auto* card = new UserDetailsLayer();
    card->scale = 1.8f;
    ASSERT_TRUE(card->init());
    card->autorelease();
    scene->addChild(card);
    User user;
    user.Username = "u1";
    user.DisplayName = "Amal";

    StatsContext stats;
    WalletContext wallet;
    card->refresh(user, stats, wallet, false, false, false);
    EXPECT_FLOAT_EQ(card->getContentSize().height, 180);
    EXPECT_FALSE(card->statsPanel->isVisible());

    stats.games = 10;
    stats.wins = 6;
    stats.losses = 4;
    stats.quits = 1;
    stats.xp = StatsContext::getXP(3); // exactly at a level's start: an empty bar
    card->refresh(user, stats, wallet, true, true, false);
    // The card grows with its rows: 180 bare, 120 more for the statistics, and 100 more for the
    // wallet, which makes 400 further down.
    EXPECT_FLOAT_EQ(card->getContentSize().height, 300);
    EXPECT_FLOAT_EQ(card->statsPanel->getPositionY(), 0);
    EXPECT_EQ(card->gamesLabel->getString(), "10-6-4");
    EXPECT_EQ(card->quitsLabel->getString(), "1 (10.00%)");
    // getXP(3) is where level 4 begins, so the argument is one less than the level shown.
    EXPECT_EQ(card->levelLabel->getString(), "4");
    EXPECT_FLOAT_EQ(card->xpBar->getPercentage(), 0);
    stats.xp = StatsContext::getXP(4) - 1;
    card->refresh(user, stats, wallet, true, true, true);
    // One point short of the next level rounds to nearly 100, but the bar may not look full before
    // the level is reached.
    EXPECT_LE(card->xpBar->getPercentage(), 99);
    EXPECT_FLOAT_EQ(card->getContentSize().height, 400);
    // The rows stack from the bottom: the statistics stand at 0 and the wallet starts above them,
    // at their height of 120.
    EXPECT_FLOAT_EQ(card->walletPanel->getPositionY(), 120); // the wallet row first
    EXPECT_FLOAT_EQ(card->statsPanel->getPositionY(), 0);

    // With no games there is nothing to divide by, so the share is a plain 0% without decimals.
    EXPECT_EQ(UserDetailsLayer::quitsText(2, 0), "2 (0%)");
    EXPECT_EQ(UserDetailsLayer::quitsText(1, 3), "1 (33.33%)");

    // A profile without a coin entry keeps the coin total shown before.
    card->coinViewer->setTotal(77);
    UserProfileData profile;
    profile.Wallet["token"] = 5;
    card->refresh(user, profile, false, true, true);
    EXPECT_EQ(card->coinViewer->total, 77);
    EXPECT_EQ(card->tokenViewer->total, 5);
}
