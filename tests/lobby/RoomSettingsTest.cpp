// The room settings form: what it shows, what each selector writes into the room, Next and
// Back, and a form opened without a room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/RoomSettingsLayer.h"
#include "net/Room.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "tests/support/LobbyFlow.h"
#include "tests/support/NodeFinder.h"
#include "ui/SmallWidgets.h"

using namespace plat;

// The form's callbacks only record into this fixture, so a test can check which button acted, how
// often and with which room.
class RoomSettings : public LobbyPanelTest {
protected:
    // The result is null if the form could not be created, so tests assert on it before use.
    // Without callbacks both are passed as nullptr.
    RoomSettingsLayer* open(Room* room, bool withCallbacks = true) {
        RoomSettingsLayer* form = withCallbacks ? RoomSettingsLayer::create(
                                      room, [this](Room* r) { confirmed.push_back(r); }, [this] { ++backs; })
                                                : RoomSettingsLayer::create(room, nullptr, nullptr);
        return form ? show(form) : nullptr;
    }
    // This hides the tap of the support code, which is why the call inside is qualified. The extra
    // frame lets the press take effect before the test looks.
    void tap(const Node* node) {
        testsupport::tap(app(), node);
        app().frames(1);
    }
    void tapAt(const Node* node, Vec2 local) {
        app().tap(node->convertToWorldSpace(local));
        app().frames(1);
    }
    // A running total, so tests compare it with a count taken beforehand.
    size_t clicks() { return played("sounds/button-click.wav"); }
    // Taps a selector's arrow: the next option or the previous one.
    void step(MultiChoiceSelector* s, bool forward) {
        // The next arrow is 40 points in from the right edge, the previous one 40 points past the
        // end of the label part. For a selector 500 wide with a ratio of 0.4 the taps land at x
        // 460 and 240.
        tapAt(s, Vec2(forward ? s->size.width - 40 : s->size.width * s->labelRatio + 40, s->size.height / 2));
    }

    // One entry for each Next press, in order, and null when the form had no room.
    std::vector<Room*> confirmed;
    int backs = 0;
};

TEST_F(RoomSettings, TheFormShowsItsTitleThreeSelectorsAtTheirFirstOptionsAndTwoButtons) {
    Room room;
    RoomSettingsLayer* form = open(&room);
    ASSERT_NE(form, nullptr);
    const Size vs = Director::getInstance().getVisibleSize();
    const Size ps = form->panel->getContentSize();
    EXPECT_EQ(ps, Size(750, 560));
    // The panel is centred by its lower left corner: in a visible width of 1250 its x would be
    // 250.
    EXPECT_EQ(form->panel->getPosition(), Vec2((vs.width - 750) / 2, (vs.height - 560) / 2));
    EXPECT_TRUE(testsupport::shown(testsupport::findLabel(form, "New table")));

    struct Expected {
        MultiChoiceSelector* selector;
        const char* label;
        const char* caption;
        float y;
    };
    // Rows are measured down from the panel's top; with a height of 560 they stand at y 400, 320
    // and 240. The spaces after the fee belong to the caption and are compared as well.
    const Expected rows[] = {
        {form->typeSelector, "Table type", "Public", ps.height - 160},
        {form->speedSelector, "Speed", "Normal", ps.height - 240},
        {form->costSelector, "Entry fee", "100     ", ps.height - 320},
    };
    for (const Expected& row : rows) {
        ASSERT_NE(row.selector, nullptr) << row.label;
        EXPECT_EQ(row.selector->getParent(), form->panel) << row.label;
        EXPECT_EQ(row.selector->getPosition(), Vec2(90, row.y)) << row.label;
        EXPECT_FLOAT_EQ(row.selector->labelRatio, 0.4f);
        EXPECT_EQ(row.selector->label, row.label);
        // Dark captions on the light form.
        EXPECT_EQ(row.selector->captionLabel->getTextColor(), Color4B(40, 62, 80, 255)) << row.label;
        EXPECT_EQ(row.selector->valueLabel->getString(), row.caption) << row.label;
    }
    // The coin stands over the right part of the cost box.
    auto coins = testsupport::findNodes<Sprite>(form->costSelector, [](Sprite* s) { return s->getScale() == 0.65f; });
    // The coin is recognised by its scale alone, so a second sprite at 0.65 inside this selector
    // would break the count.
    ASSERT_EQ(coins.size(), 1u);
    const Size cs = form->costSelector->getContentSize();
    EXPECT_EQ(coins[0]->getPosition(), Vec2(cs.width * 0.8f, cs.height / 2));

    EXPECT_EQ(form->nextButton->getTitleText(), "Next");
    EXPECT_EQ(form->nextButton->getPosition(), Vec2(ps.width - 150, 40));
    EXPECT_EQ(form->backButton->getTitleText(), "Back");
    EXPECT_EQ(form->backButton->getPosition(), Vec2(150, 40));

    // The minimum level is made with its options but not shown.
    ASSERT_TRUE(form->minLevelSelector);
    EXPECT_EQ(form->minLevelSelector->label, "Minimum level");
    // The keys are ordered as text, which puts "10" before "5".
    EXPECT_EQ(form->minLevelSelector->keys, (std::vector<std::string>{"0", "10", "5"}));
    // With no parent it is neither drawn nor reachable by a tap, yet its position is already set.
    EXPECT_EQ(form->minLevelSelector->getParent(), nullptr);
    EXPECT_EQ(form->minLevelSelector->getPosition(), Vec2(400, ps.height - 400));
}

TEST_F(RoomSettings, EachChangeIsWrittenIntoTheRoomAtOnce) {
    Room room;
    // This matches the selector's first option, so the first step forward gives 2.
    room.Speed = 1;
    RoomSettingsLayer* form = open(&room);
    ASSERT_NE(form, nullptr);

    // Forward steps and what the room holds after each.
    step(form->typeSelector, true);
    // The value is in the room right after the tap, without Next being pressed.
    EXPECT_TRUE(room.IsPrivate);
    EXPECT_EQ(form->typeSelector->valueLabel->getString(), "Private");
    // There are only two types, so a second step wraps round to the public one.
    step(form->typeSelector, true);
    EXPECT_FALSE(room.IsPrivate);

    const std::vector<std::pair<int32_t, std::string>> speeds = {{2, "Fast"}, {3, "Very fast"}, {1, "Normal"}};
    for (const auto& [speed, caption] : speeds) {
        step(form->speedSelector, true);
        EXPECT_EQ(room.Speed, speed);
        EXPECT_EQ(form->speedSelector->valueLabel->getString(), caption);
    }
    // The cost options go in the text order of their keys.
    for (int32_t cost : {1000, 500, 5000, 100}) {
        // Starting at 100, the text order is 100, 1000, 500, 5000, and the fourth step wraps back
        // to 100.
        step(form->costSelector, true);
        EXPECT_EQ(room.Cost, cost);
        EXPECT_EQ(form->costSelector->valueLabel->getString(), std::to_string(cost) + "     ");
    }
    // Stepping back from the first option wraps to the last one.
    step(form->costSelector, false);
    EXPECT_EQ(room.Cost, 5000);
    // Nothing else of the room changes.
    EXPECT_EQ(room.Game, "zelto");
    EXPECT_EQ(room.MaxParticipants, 4);
    EXPECT_TRUE(room.IsOpen);
}

TEST_F(RoomSettings, NextHandsTheRoomOnUntouchedWhenNothingChangedAndBackLeaves) {
    Room room;
    // All three values differ from the first options, so a write made while opening the form or
    // pressing Next would show up below.
    room.IsPrivate = true;
    room.Speed = 3;
    room.Cost = 5000;
    RoomSettingsLayer* form = open(&room);
    ASSERT_NE(form, nullptr);
    // The selectors show their first options whatever the room holds.
    EXPECT_EQ(form->typeSelector->valueLabel->getString(), "Public");

    const size_t before = clicks();
    tap(form->nextButton);
    // The callback gets the caller's own room, not a copy.
    ASSERT_EQ(confirmed, std::vector<Room*>{&room});
    EXPECT_TRUE(room.IsPrivate);
    EXPECT_EQ(room.Speed, 3);
    EXPECT_EQ(room.Cost, 5000);
    EXPECT_EQ(backs, 0);
    tap(form->backButton);
    EXPECT_EQ(backs, 1);
    // Back does not confirm the room a second time.
    EXPECT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(clicks(), before + 2);
}

TEST_F(RoomSettings, ButtonsWithoutCallbacksOnlyClick) {
    Room room;
    // The buttons have nothing to call here, and a press must cope with that and still make its
    // sound.
    RoomSettingsLayer* form = open(&room, false);
    ASSERT_NE(form, nullptr);
    const size_t before = clicks();
    tap(form->nextButton);
    tap(form->backButton);
    EXPECT_EQ(clicks(), before + 2);
    EXPECT_TRUE(confirmed.empty());
    EXPECT_EQ(backs, 0);
}

TEST_F(RoomSettings, WithoutARoomChangesDoNothingAndNextPassesNoRoom) {
    RoomSettingsLayer* form = open(nullptr);
    ASSERT_NE(form, nullptr);
    // Each selector goes one step forward and one back, so all of them end on their first option;
    // the speed step at the end of the test relies on it.
    for (MultiChoiceSelector* s : {form->typeSelector, form->speedSelector, form->costSelector}) {
        step(s, true);
        step(s, false);
    }
    EXPECT_EQ(form->costSelector->valueLabel->getString(), "100     "); // the selectors still step
    tap(form->nextButton);
    // This is a list with one null entry, not an empty list: Next still calls back, so whoever
    // receives the room has to expect null.
    EXPECT_EQ(confirmed, std::vector<Room*>{nullptr});

    // A room given later is written from then on.
    Room room;
    // The form looks at this pointer when a selector changes, so setting it later is enough. Speed
    // stands at its first option, and one step writes 2.
    form->room = &room;
    step(form->speedSelector, true);
    EXPECT_EQ(room.Speed, 2);
}
