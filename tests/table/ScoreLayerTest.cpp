// The scoreboard on its own: score texts, the grid, skulls and the slide.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "core/ArabicSupport.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoPlayer.h"
#include "table/ScoreLayer.h"
#include "tests/support/HeadlessHarness.h"

namespace {

// Puts a ScoreLayer in a running scene, parked at its hidden height, and checks what it draws and
// how it slides. Data takes one path: seat makes the players, setPlayers hands them to the board,
// and refreshPlayers or refreshScore builds the nodes that the tests then read from namesLayer or
// scoresLayer. Nothing appears before a refresh, so a changed player needs another one. The slide
// test needs no players and moves time itself with app().advance.
class ScoreBoard : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ApplicationContext::loadFontDefinitions("en");
        // The manager is one shared instance, so a game left over from an earlier test is stopped
        // before the board is made.
        ZeltoGameManager::getInstance()->stopCurrentGame();
        scene = runScene();
        board = ScoreLayer::create();
        // This is the hidden place: show(true) brings the board to (0, 0) and show(false) returns
        // it to (0, 910).
        board->setPosition(0, 910);
        scene->addChild(board, 15);
    }
    std::map<int, ZeltoPlayer*> seat(const std::vector<int>& scores) {
        std::map<int, ZeltoPlayer*> map;
        for (size_t i = 0; i < scores.size(); ++i) {
            // The map holds plain pointers and owned keeps the players alive as long as the
            // fixture. A second call adds players and frees none, so a board still holding the
            // earlier map has no dangling pointers.
            owned.push_back(std::make_unique<ZeltoPlayer>(int(i), "P" + std::to_string(i), PlayerType::Computer));
            owned.back()->name = "Player " + std::to_string(i);
            owned.back()->score = scores[i];
            map[int(i)] = owned.back().get();
        }
        return map;
    }
    // Looks at direct children only and keeps their order, which the tests rely on when they pick
    // a label by index.
    template <class T> static std::vector<T*> childrenOf(plat::Node* n) {
        std::vector<T*> out;
        for (plat::Node* c : n->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    plat::Scene* scene = nullptr;
    ScoreLayer* board = nullptr;
    std::vector<std::unique_ptr<ZeltoPlayer>> owned;
};

TEST_F(ScoreBoard, ScoresShowTheirLastTwoDigitsAndACrossPerHundred) {
    struct Case {
        int score;
        const char* text;
        const char* crosses;
    };
    // The text is the remainder by 100 and the crosses are the quotient: 250 gives "50" and two
    // crosses, 100 gives "0" and one. A negative score is written whole, without crosses.
    const Case cases[] = {
        {0, "0", ""}, {-20, "-20", ""}, {57, "57", ""}, {100, "0", " X"}, {250, "50", " X X"}, {301, "1", " X X X"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreLayer::scoreText(c.score), c.text) << c.score;
        EXPECT_EQ(ScoreLayer::hundredsText(c.score), c.crosses) << c.score;
    }
    board->setPlayers(seat({250, 57}));
    board->refreshScore();
    auto labels = childrenOf<plat::Label>(board->scoresLayer);
    // 57 has no full hundred and gets no crosses label at all, so two players make three labels
    // and not four.
    ASSERT_EQ(labels.size(), 3u); // 50 and its crosses, 57
    EXPECT_EQ(labels[0]->getString(), "50");
    EXPECT_EQ(labels[1]->getString(), " X X");
    EXPECT_EQ(labels[2]->getString(), "57");
    // Each in its player's cell: right column for the second player, crosses 50 points lower.
    const float W = board->boardSize.width, H = board->boardSize.height;
    EXPECT_FLOAT_EQ(labels[1]->getPositionY(), labels[0]->getPositionY() - 50);
    // H - 40 is cut to a whole number before the 80 comes off. With an H of 700.5 that would be
    // 660, then 580; without the casts the comparison would be half a point out.
    EXPECT_FLOAT_EQ(labels[0]->getPositionY(), static_cast<float>(static_cast<int>(H - 40)) - 80);
    // Taking half the width off x gives the label's left edge, which lies 30 right of the board's
    // middle line whatever the length of the text.
    EXPECT_NEAR(labels[2]->getPositionX() - labels[2]->getContentSize().width / 2, W / 2 + 30, 0.01);
}

TEST_F(ScoreBoard, NoScoreDrawsMoreThanTheMostCrosses) {
    // A state reply may give a seat any number: what is drawn stays small whatever it is.
    for (int score : {1000, 2000, 2100, 100000000, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(score);
        const std::string crosses = ScoreLayer::hundredsText(score);
        // Each cross takes two characters, a space and an X. A score of 1000 asks for ten crosses,
        // so 20 characters, unless kMostCrosses is lower.
        EXPECT_EQ(crosses.size(), 2 * static_cast<size_t>(std::min(score / 100, ScoreLayer::kMostCrosses)));
        EXPECT_LE(ScoreLayer::scoreText(score).size(), 2u);
    }
    // The lowest int checks the negative side: no crosses, and the number written whole, so the
    // limit of two characters holds only for scores from zero up.
    EXPECT_EQ(ScoreLayer::hundredsText(std::numeric_limits<int>::min()), "");
    EXPECT_EQ(ScoreLayer::scoreText(std::numeric_limits<int>::min()), std::to_string(std::numeric_limits<int>::min()));
    board->setPlayers(seat({100000000, std::numeric_limits<int>::max()}));
    board->refreshScore();
    for (plat::Label* label : childrenOf<plat::Label>(board->scoresLayer))
        EXPECT_LE(label->getString().size(), 2u * ScoreLayer::kMostCrosses);
}

TEST_F(ScoreBoard, AnArabicNameIsJoinedAndRightToLeftAndAShownOneStaysAsItIs) {
    auto players = seat({0, 0, 0});
    const std::string arabic = "أمين";
    const std::string shaped = ArabicSupport::getInstance()->normalizeText(arabic);
    // If shaping left this name unchanged, both players would start with the same text and the
    // test would prove nothing.
    ASSERT_NE(shaped, arabic);
    players[0]->name = arabic; // the offline table's local player: the display name as typed
    players[1]->name = shaped; // the online table's: shaped where the badge got it
    board->setPlayers(players);
    board->refreshPlayers();
    std::vector<std::string> names;
    for (plat::Label* label : childrenOf<plat::Label>(board->namesLayer)) names.push_back(label->getString());
    // The typed name has to be shaped by the board, the shaped one must not be shaped again, and a
    // Latin name passes through unchanged.
    EXPECT_EQ(names, (std::vector<std::string>{shaped, shaped, "Player 2"}));
}

TEST_F(ScoreBoard, TheGridHasOneLineForTwoPlayersAndTwoForFour) {
    for (int players : {2, 4}) {
        SCOPED_TRACE(players);
        board->setPlayers(seat(std::vector<int>(static_cast<size_t>(players), 0)));
        board->refreshPlayers();
        auto lines = childrenOf<plat::DrawNode>(board->namesLayer);
        auto names = childrenOf<plat::Label>(board->namesLayer);
        // The whole grid is one draw node. Finding just one in the second pass also shows that a
        // refresh replaces the earlier nodes instead of adding to them.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->getDrawnBounds().size.height, board->boardSize.height);
        // With two players both names are in the top row.
        ASSERT_EQ(names.size(), static_cast<size_t>(players));
        const float top = static_cast<float>(static_cast<int>(board->boardSize.height - 40));
        EXPECT_FLOAT_EQ(names[1]->getPositionY(), top);
        if (players == 4) { EXPECT_FLOAT_EQ(names[3]->getPositionY(), top - board->boardSize.height / 2); }
        const plat::Rect bounds = lines[0]->getDrawnBounds();
        // The vertical line alone has narrow bounds; the horizontal line that four players need
        // makes them wider than half the board. Comparing the two bools checks both cases.
        EXPECT_EQ(bounds.size.width > board->boardSize.width / 2, players == 4);
    }
}

TEST_F(ScoreBoard, APlayerOutHasASkullInTheMiddleOfItsCellAboveTheScore) {
    auto players = seat({120, 310, 0, 40});
    players[1]->isOut = true;
    board->setPlayers(players);
    board->refreshScore();
    auto skulls = childrenOf<plat::Sprite>(board->scoresLayer);
    ASSERT_EQ(skulls.size(), 1u);
    const float W = board->boardSize.width, H = board->boardSize.height;
    // Player 1 sits in the right column of the top row, so the middle of its cell is at 0.75 W and
    // 0.75 H.
    EXPECT_EQ(skulls[0]->getPosition(), plat::Vec2(1.5f * W / 2, H - 0.5f * H / 2));
    EXPECT_EQ(skulls[0]->getLocalZOrder(), 20);
}

TEST_F(ScoreBoard, WithoutPlayersTheBoardStaysEmpty) {
    board->refreshPlayers();
    board->refreshScore();
    EXPECT_TRUE(board->namesLayer->getChildren().empty());
    EXPECT_TRUE(board->scoresLayer->getChildren().empty());
}

TEST_F(ScoreBoard, ASlideIgnoresWhatIsAskedWhileItRuns) {
    board->show(true);
    EXPECT_TRUE(board->sliding);
    app().advance(0.2);
    board->show(false); // ignored
    board->show(true); // ignored
    // 0.2 + 0.55 is 0.75 seconds, by which time the slide is over. The board ends at (0, 0), so
    // the show(false) asked on the way was dropped, not kept for later.
    app().advance(0.55);
    EXPECT_FALSE(board->sliding);
    EXPECT_EQ(board->getPosition(), plat::Vec2(0, 0));
    // A pending auto-hide is cancelled by the next slide in, not by one asked during a slide.
    board->scheduleOnce([this](float) { board->show(false); }, 4, "auto_hide_score");
    board->show(true);
    EXPECT_FALSE(board->isScheduled("auto_hide_score"));
    // The slide must be over before the next call, or show(false) would be ignored like the ones
    // above.
    app().advance(0.8);
    board->show(false);
    app().advance(0.8);
    EXPECT_EQ(board->getPosition(), plat::Vec2(0, 910));
    board->scheduleOnce([this](float) { board->show(false); }, 4, "auto_hide_score");
    board->show(true);
    board->show(true);
    app().advance(0.1);
    // The show(true) that began this slide removed the earlier timer, so a new one is set under
    // the same key while the board still moves. Its callback is empty because only its presence is
    // checked.
    board->scheduleOnce([](float) {}, 4, "auto_hide_score");
    board->show(true); // during the slide: ignored, the timer stays
    EXPECT_TRUE(board->isScheduled("auto_hide_score"));
}

} // namespace
