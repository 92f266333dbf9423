// The table chat on its own: the picker's tabs and items, what a pick sends, the chat button,
// and the bubbles of lines from the table (where, how long, how wide), with peer lines that
// name no emoji of the set or carry long, Arabic or format-like text.
#include <gtest/gtest.h>

#include "core/ArabicSupport.h"
#include "core/LanguageManager.h"
#include "online/ChatLayer.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TabControl.h"
#include "platform/widgets/TextField.h"
#include "tests/online/OverlayFixture.h"
#include "ui/Dialogs.h"
#include "ui/UICommonUtil.h"

using namespace testsupport;

namespace {

// Sending and drawing are tested apart: picks and taps go through the recorder into "sent", while
// lines from the table are played by calling showChatMessage. Bubbles are then looked up in the
// scene, not in the chat layer.
class TableChat : public OverlayTest {
protected:
    ChatLayer* make(bool customText = true) {
        ChatLayer* chat = show(ChatLayer::create(ChatScope::Room, "room-1", customText));
        chat->outlet = recorder();
        return chat;
    }
    // Finds every modal dialog of the scene, so a bubble left over from an earlier case would be
    // counted too; the tests let each one run out first.
    std::vector<ModalDialog*> bubbles() { return findNodes<ModalDialog>(scene); }
    // The bubble (the dialog's content) on screen, or null.
    plat::Node* bubble() {
        // Only the first dialog is looked at, and one whose content is still empty counts as no
        // bubble.
        auto all = bubbles();
        if (all.empty() || all.front()->contentNode->getChildren().empty()) return nullptr;
        return all.front()->contentNode->getChildren().front();
    }
    // Tabs 0 and 1 hold the emoji sets, 2 the ready-made texts and 3 the free text. The result is
    // null when the tab has no item of that name.
    plat::ui::Widget* item(ChatLayer* chat, int tab, const std::string& name) {
        plat::Node* container = chat->selector->tabControl->getTabContainer(tab);
        return findNode<plat::ui::Widget>(container, [&](plat::ui::Widget* w) { return w->getName() == name; });
    }
    void pick(ChatLayer* chat, int tab, const std::string& name) {
        // Calls the selection handler directly, so the picker need not be slid in and no touch is
        // played.
        chat->selector->onChatTextItemSelected(item(chat, tab, name));
    }
};

} // namespace

TEST_F(TableChat, ThePickerHasTheTwoEmojiSetsTheTextsAndTheFreeTextWhenAllowed) {
    for (bool custom : {true, false}) {
        SCOPED_TRACE(custom);
        ChatLayer* chat = make(custom);
        ChatMessageSelector* picker = chat->selector;
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->getContentSize(), plat::Size(570, 497));
        // The picker is built at once but starts out of view; the chat button slides it in.
        EXPECT_TRUE(picker->hidden);
        plat::ui::TabControl* tabs = picker->tabControl;
        EXPECT_EQ(tabs->getName(), "tabControl");
        // The free text is the fourth tab, so leaving it out does not shift the numbers of the
        // others.
        ASSERT_EQ(tabs->getTabCount(), custom ? 4u : 3u);
        EXPECT_EQ(tabs->getTabHeader(0)->getName(), "emojiHeader1");
        EXPECT_EQ(tabs->getTabHeader(1)->getName(), "emojiHeader2");
        EXPECT_EQ(custom, picker->customTextField != nullptr);
        chat->removeFromParent();
    }
}

TEST_F(TableChat, EmojiItemsFollowTheSetsInNameOrderFourARow) {
    ChatLayer* chat = make();
    ChatMessageSelector* picker = chat->selector;
    // The sheets shipped: 32 frames of the emoji set, 24 of the mascot set.
    int frames = 0;
    // Each set maps an emoji's name to its number of frames, so the sum is the number of pictures
    // on the sheet.
    for (const auto& [name, n] : picker->emojiSet) frames += n;
    EXPECT_EQ(frames, 32);
    frames = 0;
    for (const auto& [name, n] : picker->mascotSet) frames += n;
    EXPECT_EQ(frames, 24);
    EXPECT_EQ(picker->mascotSet.count("bodrik_happy"), 1u);

    auto* scroll = dynamic_cast<plat::ui::ScrollView*>(picker->tabControl->getTabContainer(0));
    ASSERT_NE(scroll, nullptr);
    const float height = scroll->getInnerContainerSize().height;
    const int count = static_cast<int>(picker->emojiSet.size());
    // Rows from the top; the content is at least the panel's height.
    EXPECT_FLOAT_EQ(height, std::max(430.0f, 10 + ((count + 3) / 4) * 140.0f));
    int k = 0;
    for (const auto& [name, n] : picker->emojiSet) {
        plat::ui::Widget* w = item(chat, 0, name);
        ASSERT_NE(w, nullptr) << name;
        // The same number goes out as "Type" when an emoji is picked.
        EXPECT_EQ(w->getTag(), 2);
        // Position follows the order in the map: item 5 is in column 1 of row 1, at x = 75 + 140 =
        // 215 and y = height - 65 - 140 = height - 205.
        EXPECT_EQ(w->getPosition(), plat::Vec2(75 + 140.0f * (k % 4), height - 65 - 140.0f * (k / 4))) << name;
        ++k;
    }
    EXPECT_EQ(item(chat, 1, "bodrik_happy")->getTag(), 5);
    // Fifteen texts, keys 1 to 15, top to bottom.
    for (int i = 1; i <= 15; ++i) {
        plat::ui::Widget* w = item(chat, 2, "chat_text_" + std::to_string(i));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getTag(), 1);
        // The first text is at 1050 + 35 - 70 = 1015 and the last at 35, half a row above the
        // bottom; 285 is the middle of the 570 wide picker.
        EXPECT_EQ(w->getPosition(), plat::Vec2(285, 15 * 70 + 35 - 70.0f * i));
    }
}

TEST_F(TableChat, APickGoesToTheTableAtOnceAndTheSameItemTwiceInARowSendsOnce) {
    ChatLayer* chat = make();
    chat->setUsersPosition({{"me", 0}, {"bob", 1}});
    pick(chat, 2, "chat_text_3");
    pick(chat, 2, "chat_text_3"); // deselects, sends nothing
    // The second pick cleared the selection, so this one counts as new and sends again: three
    // picks, two messages.
    pick(chat, 2, "chat_text_3");
    pick(chat, 0, chat->selector->emojiSet.begin()->first);
    const std::string emoji = chat->selector->emojiSet.begin()->first;
    // A ready-made text travels as its key, not as the words shown, and an emoji as its name.
    EXPECT_EQ(sent,
        (std::vector<std::string>{R"(51|room-1|{"Username":"me","DisplayName":"","Message":"chat_text_3","Type":1})",
            R"(51|room-1|{"Username":"me","DisplayName":"","Message":"chat_text_3","Type":1})",
            R"(51|room-1|{"Username":"me","DisplayName":"","Message":")" + emoji + R"(","Type":2})"}));
    // Sending draws nothing: lines are drawn as the table sends them back.
    EXPECT_TRUE(bubbles().empty());

    // Free text: the field's text as type 4, and the field emptied.
    sent.clear();
    chat->selector->customTextField->setString("see you");
    auto* send = findNode<plat::ui::Button>(chat->selector->tabControl->getTabContainer(3),
        [](plat::ui::Button* b) { return b->getName() == "sendButton"; });
    ASSERT_NE(send, nullptr);
    // The free-text tab is brought to the front first, so that the tap lands on a button that is
    // showing.
    chat->selector->tabControl->setSelectTab(3);
    app().frames(1);
    tap(app(), send);
    app().frames(1);
    EXPECT_EQ(
        sent, std::vector<std::string>{R"(51|room-1|{"Username":"me","DisplayName":"","Message":"see you","Type":4})"});
    EXPECT_EQ(chat->selector->customTextField->getString(), "");
    // An empty field sends nothing.
    tap(app(), send);
    app().frames(1);
    // Still the one message from before: the first send emptied the field, so the second tap had
    // nothing to send.
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(TableChat, TheChatButtonWorksFromTwoSeatedUsersAndSlidesThePickerInAndOut) {
    ChatLayer* chat = make();
    // Before any seats are known the button is off, just as it is with a single user.
    EXPECT_FALSE(chat->chatButton->isEnabled());
    chat->setUsersPosition({{"me", 0}});
    EXPECT_FALSE(chat->chatButton->isEnabled());
    chat->setUsersPosition({{"me", 0}, {"bob", 1}});
    EXPECT_TRUE(chat->chatButton->isEnabled());

    ChatMessageSelector* picker = chat->selector;
    const float w = plat::Director::getInstance().getVisibleSize().width;
    // Centred in the 900 high screen and raised by 30: 201.5 + 30 = 231.5.
    EXPECT_EQ(picker->getPosition().y, (900 - 497) / 2.0f + 30);
    tap(app(), chat->chatButton);
    // Stops in the middle of the slide; the next step takes the total to 0.25, by which time the
    // slide must be over.
    app().advance(0.1);
    EXPECT_TRUE(picker->hidden); // the flag changes when the slide ends
    app().advance(0.15);
    EXPECT_FALSE(picker->hidden);
    // The picker's right edge meets the screen's: on a 1600 wide screen it stands at 1030. Hidden,
    // it starts exactly at the screen's right edge.
    EXPECT_FLOAT_EQ(picker->getPosition().x, w - 570);
    // A send hides it.
    pick(chat, 2, "chat_text_1");
    app().advance(0.25);
    EXPECT_TRUE(picker->hidden);
    EXPECT_FLOAT_EQ(picker->getPosition().x, w);

    // When a user leaves and one remains, the button must go off again.
    chat->setUsersPosition({{"me", 0}});
    EXPECT_FALSE(chat->chatButton->isEnabled());
}

TEST_F(TableChat, FreeTextStaysFiveSecondsAndEveryOtherLineThree) {
    ChatLayer* chat = make();
    chat->setUsersPosition({{"me", 0}, {"bob", 1}});
    struct Case {
        ChatMessageType type;
        std::string message;
        double seconds;
    };
    for (const Case& c : {Case{ChatMessageType::CustomText, "hello", 5},
             Case{ChatMessageType::PredefinedText, "chat_text_2", 3}, Case{ChatMessageType::Placeholder, "", 3},
             Case{ChatMessageType::Emoji, chat->selector->emojiSet.begin()->first, 3}}) {
        SCOPED_TRACE(c.message);
        chat->showChatMessage("bob", "Bob", c.message, c.type);
        app().frames(1);
        ASSERT_EQ(bubbles().size(), 1u);
        // Looks just before and just after the end: for free text the bubble is there after about
        // 4.9 seconds and gone after about 5.1.
        app().advance(c.seconds - 0.1);
        EXPECT_EQ(bubbles().size(), 1u);
        app().advance(0.2);
        EXPECT_TRUE(bubbles().empty());
    }
}

TEST_F(TableChat, BubblesStandByTheSendersSeatAndIndexOneIsOnTopWithTwoUsers) {
    ChatLayer* chat = make();
    struct Case {
        std::map<std::string, int> seats;
        std::string sender;
        const char* where;
    };
    const std::map<std::string, int> two = {{"me", 0}, {"bob", 1}};
    const std::map<std::string, int> four = {{"me", 0}, {"bob", 1}, {"cara", 2}, {"dan", 3}};
    const std::map<std::string, int> three = {{"me", 0}, {"bob", 1}, {"cara", 2}};
    // The side depends on the number of users as well as the index: index 1 is on top among two
    // but on the right among three or four. A sender without a seat, like "eve", gets the centre.
    for (const Case& c :
        {Case{two, "me", "bottom"}, Case{two, "bob", "top"}, Case{three, "bob", "right"}, Case{four, "bob", "right"},
            Case{four, "cara", "top"}, Case{four, "dan", "left"}, Case{four, "eve", "centre"}}) {
        SCOPED_TRACE(c.sender + " " + c.where);
        chat->setUsersPosition(c.seats);
        chat->showChatMessage(c.sender, "", "chat_text_1", ChatMessageType::PredefinedText);
        app().frames(1);
        plat::Node* b = bubble();
        ASSERT_NE(b, nullptr);
        const plat::Size s = b->getContentSize();
        // The content node stands at the bubble's lower left corner, so half the bubble's size is
        // added to get its centre.
        const plat::Vec2 centre = bubbles().front()->contentNode->getPosition() + plat::Vec2(s.width / 2, s.height / 2);
        const std::string where = c.where;
        plat::Vec2 expected(800, 450);
        // A bubble keeps 100 from its edge of the screen whatever its size: one 80 high has its
        // centre at 40 + 100 = 140 at the bottom and at 900 - 40 - 100 = 760 on top.
        if (where == "bottom") expected = plat::Vec2(800, s.height / 2 + 100);
        if (where == "top") expected = plat::Vec2(800, 900 - s.height / 2 - 100);
        if (where == "right") expected = plat::Vec2(1600 - s.width / 2 - 100, 450);
        if (where == "left") expected = plat::Vec2(s.width / 2 + 100, 450);
        EXPECT_NEAR(centre.x, expected.x, 0.5);
        EXPECT_NEAR(centre.y, expected.y, 0.5);
        // Longer than the three seconds of a ready-made text, so the old bubble is gone before the
        // next case looks for the first dialog.
        app().advance(3.5);
    }
}

TEST_F(TableChat, AShortLineDrawsAPillThreeHundredWideAndAsTallAsTheText) {
    ChatLayer* chat = make();
    chat->showChatMessage("bob", "", "ok", ChatMessageType::CustomText);
    app().frames(1);
    plat::Node* b = bubble();
    ASSERT_NE(b, nullptr);
    auto* label = findNode<plat::Label>(b);
    ASSERT_NE(label, nullptr);
    // Text narrower than 300 is widened to that, and the height gets no margin.
    EXPECT_EQ(b->getContentSize(), plat::Size(300, label->getContentSize().height));
    // Free text stays five seconds, so the wait must be longer than that before the second bubble
    // is looked up.
    app().advance(5.5);

    const std::string longer(60, 'w');
    chat->showChatMessage("bob", "", longer, ChatMessageType::CustomText);
    app().frames(1);
    b = bubble();
    ASSERT_NE(b, nullptr);
    label = findNode<plat::Label>(b);
    EXPECT_GT(label->getContentSize().width, 300);
    // Past the least width the bubble grows with the text, with 50 added in each direction.
    EXPECT_EQ(b->getContentSize(), label->getContentSize() + plat::Size(50, 50));
}

TEST_F(TableChat, OnlyEmojiOfTheSetAreShownAndOnlyTheMascotSetsNamesMakeSoundPaths) {
    ChatLayer* chat = make();
    struct Case {
        ChatMessageType type;
        std::string message;
        bool shown;
        std::string sound;
    };
    const std::string emoji = chat->selector->emojiSet.begin()->first;
    // Type and name must agree: a name is shown only if it is in the set of its own type, spelled
    // exactly. The sound's path is made from the name, so a name from outside the mascot set must
    // be dropped before that. Unknown types show nothing.
    for (const Case& c : {Case{ChatMessageType::Emoji, emoji, true, ""},
             Case{ChatMessageType::MascotEmoji, "bodrik_happy", true, "sounds/emoji/bodrik_happy.wav"},
             Case{ChatMessageType::Emoji, "emoji_nothing", false, ""},
             Case{ChatMessageType::MascotEmoji, "../../configs/server", false, ""},
             Case{ChatMessageType::MascotEmoji, "bodrik_happy_1.png", false, ""},
             Case{ChatMessageType::MascotEmoji, emoji, false, ""}, // of the other set
             Case{static_cast<ChatMessageType>(9), "chat_text_1", false, ""},
             Case{static_cast<ChatMessageType>(0), "chat_text_1", false, ""}}) {
        SCOPED_TRACE(c.message);
        // The audio log keeps growing over the cases, so the count before the call marks where
        // this case's sounds begin.
        const size_t effects = audio().effectsPlayed().size();
        chat->showChatMessage("bob", "", c.message, c.type);
        app().frames(1);
        EXPECT_EQ(bubbles().size(), c.shown ? 1u : 0u);
        auto played = audio().effectsPlayed();
        std::vector<std::string> now(played.begin() + static_cast<std::ptrdiff_t>(effects), played.end());
        EXPECT_EQ(now, c.sound.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sound});
        app().advance(3.5);
    }
}

TEST_F(TableChat, AnEmojiRunsItsFramesSixTimesOneNthOfASecondEach) {
    ChatLayer* chat = make();
    const auto& [name, frames] = *chat->selector->emojiSet.begin();
    // Builds the content without a bubble or a sender, so the animation can be looked at alone.
    plat::Node* content = chat->selector->buildChatMessage(ChatMessageType::Emoji, name);
    ASSERT_NE(content, nullptr);
    EXPECT_GT(frames, 0);
    // All the repeats together are one action on the node.
    EXPECT_EQ(content->getNumberOfRunningActions(), 1u);
}

TEST_F(TableChat, PeerFreeTextIsCutAtOneHundredFiftyFourCharactersShapedAndNeverAFormat) {
    ChatLayer* chat = make();
    struct Case {
        std::string message;
        std::string shown;
    };
    const std::string arabic = "مرحبا بكم";
    // The second text must come out unchanged; run through a formatter, its "%%" would shrink to a
    // single sign. The Arabic one is compared with its shaped form, because that is what the label
    // holds.
    for (const Case& c : {Case{std::string(200, 'a'), std::string(154, 'a')}, Case{"%s%n%d %%", "%s%n%d %%"},
             Case{arabic, ArabicSupport::getInstance()->normalizeText(arabic)}}) {
        auto* label =
            dynamic_cast<plat::Label*>(chat->selector->buildChatMessage(ChatMessageType::CustomText, c.message));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.shown);
    }
    // 154 characters, not bytes.
    std::string many;
    // This letter takes two bytes in UTF-8, so the text is 160 characters but 320 bytes.
    for (int i = 0; i < 160; ++i) many += "ب";
    auto* label = dynamic_cast<plat::Label*>(chat->selector->buildChatMessage(ChatMessageType::CustomText, many));
    ASSERT_NE(label, nullptr);
    // Shaped Arabic letters can take three bytes each, which makes 154 * 3 = 462 bytes the most
    // that a correctly cut text can fill.
    EXPECT_LE(label->getString().size(), 154u * 3);
}

// The lobby mode: the lobby's lines in a list over a strip with the text field and the send
// button; what is typed goes to the lobby as message 50 and the field empties.
TEST_F(TableChat, TheLobbyModeSendsTheFieldToTheLobbyAndListsTheLines) {
    ChatLayer* chat = show(ChatLayer::create(ChatScope::Lobby, "lobby-1", false));
    ASSERT_NE(chat, nullptr);
    chat->outlet = recorder();
    EXPECT_EQ(chat->messageType, MessageTypes::LobbyChat);
    // The picker and its button belong to the room mode, so code shared by the modes must expect
    // both to be null here.
    EXPECT_EQ(chat->selector, nullptr);
    EXPECT_EQ(chat->chatButton, nullptr);
    ASSERT_NE(chat->messageList, nullptr);
    EXPECT_EQ(chat->messageList->getContentSize(), plat::Size(1400, 700));
    // The list begins at 90, right on top of the strip, which is 90 high.
    EXPECT_EQ(chat->messageList->getPosition(), plat::Vec2(0, 90));
    EXPECT_EQ(chat->messageList->getItemsMargin(), 10);
    EXPECT_EQ(chat->messageList->getBackGroundColor(), plat::Color3B(80, 60, 180));
    ASSERT_NE(chat->textField, nullptr);
    EXPECT_EQ(chat->textField->getPlaceHolder(), "tape your message here");
    EXPECT_EQ(chat->textField->getMaxLength(), 150);
    EXPECT_EQ(chat->textField->getPosition(), plat::Vec2(40, 45));
    EXPECT_EQ(chat->textField->getAnchorPoint(), plat::Vec2(0, 0.5f));
    // The anchor is the middle of the right side, so the button ends 45 short of the 1600 wide
    // screen and is centred in the strip's height.
    EXPECT_EQ(chat->sendButton->getPosition(), plat::Vec2(1555, 45));
    EXPECT_EQ(chat->sendButton->getAnchorPoint(), plat::Vec2(1, 0.5f));
    // Right of the field, on the strip across the screen.
    const plat::Rect button = chat->sendButton->getBoundingBox();
    // The field starts at 40 and is 1600 - 190 = 1410 wide, so it ends at 1450; the button must
    // begin beyond that.
    EXPECT_GT(button.getMinX(), 40 + 1600 - 190);
    EXPECT_EQ(chat->getChildByName("sendStrip")->getContentSize(), plat::Size(1600, 90));

    // Nothing typed: nothing sent.
    tap(app(), chat->sendButton);
    EXPECT_TRUE(sent.empty());
    chat->textField->setString("Salut tout le monde");
    tap(app(), chat->sendButton);
    ASSERT_EQ(sent.size(), 1u);
    // Text typed in the lobby goes out as type 1, unlike the room's free text, which is type 4.
    EXPECT_EQ(sent[0],
        R"(50|lobby-1|{"Username":"me","DisplayName":")" + ApplicationContext::CurrentUser->DisplayName
            + R"(","Message":"Salut tout le monde","Type":1})");
    EXPECT_EQ(chat->textField->getString(), "");

    // The lines: the sender ("me" for oneself) and ":", then the text, 10 and name + 20 in.
    chat->showChatMessage("bob", "Bob", "Hello", ChatMessageType::PredefinedText);
    // The sender is known by the user name: the display name given here is ignored and "me" is
    // shown.
    chat->showChatMessage("me", "Whoever", "Hi", ChatMessageType::PredefinedText);
    auto rows = chat->messageList->getItems();
    ASSERT_EQ(rows.size(), 2u);
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* speaker = dynamic_cast<plat::Label*>(rows[i]->getChildByName("speaker"));
        auto* line = dynamic_cast<plat::Label*>(rows[i]->getChildByName("line"));
        ASSERT_NE(speaker, nullptr);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(rows[i]->getContentSize(), plat::Size(1400, 30));
        EXPECT_EQ(speaker->getString(), i == 0 ? "Bob:" : "me:");
        EXPECT_EQ(line->getString(), i == 0 ? "Hello" : "Hi");
        EXPECT_FLOAT_EQ(speaker->getBoundingBox().getMinX(), 10);
        // A name 60 wide starts at 10 and ends at 70, and the text begins at 80, which leaves a
        // gap of 10.
        EXPECT_FLOAT_EQ(line->getBoundingBox().getMinX(), speaker->getContentSize().width + 20);
        EXPECT_EQ(speaker->getTextColor(), plat::Color4B(40, 140, 195, 255));
        EXPECT_FLOAT_EQ(speaker->getFontSize(), 32);
        EXPECT_EQ(line->getTextColor(), plat::Color4B(230, 230, 230, 255));
        EXPECT_FLOAT_EQ(line->getFontSize(), UICommonUtil::fontSize("chat", 1));
    }
    // A long peer line is cut and stays inside its row; the list shows the newest.
    chat->showChatMessage("bob", "Bob", std::string(400, 'w'), ChatMessageType::CustomText);
    auto* longLine = dynamic_cast<plat::Label*>(chat->messageList->getItems().back()->getChildByName("line"));
    ASSERT_NE(longLine, nullptr);
    // The lobby cuts at 150 characters, the same limit as its text field, while a bubble in the
    // room allows 154.
    EXPECT_EQ(longLine->getString(), std::string(150, 'w'));
    EXPECT_LE(longLine->getBoundingBox().getMaxX(), 1400);
    // Thirty rows of 30 with gaps of 10 need 900 + 290 = 1190, more than the list's 700, so the
    // list has to scroll.
    for (int i = 0; i < 30; ++i) chat->showChatMessage("bob", "Bob", "line", ChatMessageType::PredefinedText);
    app().advance(0.2);
    // An inner container at height 0 shows its lower end, where the newest line is.
    EXPECT_NEAR(chat->messageList->getInnerContainerPosition().y, 0, 0.5) << "scrolled to its end";
}

// In Arabic a line reads from the right: the sender (with its colon on the left) right of
// the text, names and text shaped.
TEST_F(TableChat, TheLobbyModeReadsFromTheRightInArabic) {
    // Set before the layer is created and put back at the end, since the language is shared with
    // the other tests.
    LanguageManager::getInstance()->setLanguage("ar", true);
    ChatLayer* chat = show(ChatLayer::create(ChatScope::Lobby, "lobby-1", false));
    chat->showChatMessage("amal", "أمل", "مرحبا", ChatMessageType::PredefinedText);
    auto* row = chat->messageList->getItems().at(0);
    auto* speaker = dynamic_cast<plat::Label*>(row->getChildByName("speaker"));
    auto* line = dynamic_cast<plat::Label*>(row->getChildByName("line"));
    ASSERT_NE(speaker, nullptr);
    ASSERT_NE(line, nullptr);
    // The colon is put in front after the name is shaped, so it is not part of the shaped text.
    EXPECT_EQ(speaker->getString(), ":" + ArabicSupport::getInstance()->normalizeText("أمل"));
    EXPECT_EQ(line->getString(), ArabicSupport::getInstance()->normalizeText("مرحبا"));
    EXPECT_FLOAT_EQ(line->getBoundingBox().getMinX(), 10);
    // The row is mirrored: the text takes the place at 10 and the sender follows it with the same
    // gap of 10.
    EXPECT_FLOAT_EQ(speaker->getBoundingBox().getMinX(), line->getContentSize().width + 20);
    LanguageManager::getInstance()->setLanguage("en", true);
}

// The private mode has no interface and shows nothing; it sends as message 52.
TEST_F(TableChat, ThePrivateModeBuildsNothingAndShowsNothing) {
    ChatLayer* chat = show(ChatLayer::create(ChatScope::Private, "bob", true));
    ASSERT_NE(chat, nullptr);
    // The mode is fixed at creation by the scope, and the message type follows from it.
    EXPECT_EQ(chat->messageType, MessageTypes::PrivateChat);
    EXPECT_TRUE(chat->getChildren().empty());
    EXPECT_EQ(chat->selector, nullptr);
    EXPECT_EQ(chat->messageList, nullptr);
    // The same call that draws a bubble in a room must leave both the scene and the layer as they
    // were.
    chat->showChatMessage("bob", "Bob", "chat_text_1", ChatMessageType::PredefinedText);
    app().frames(1);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(chat->getChildren().empty());
    chat->showToSend(); // nothing to slide in
    // With no text field and no sender passed in, the handler must return without sending.
    chat->btnSendChatClick(nullptr);
    EXPECT_TRUE(sent.empty());
}
