// The lobby chat panel on its own: the predefined texts from the language table, choosing and
// sending, the cooldown, and the rows of lines from the server (the player's own, long and
// unknown ones).
#include <gtest/gtest.h>

#include "core/LanguageManager.h"
#include "lobby/LobbyChatLayer.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/TabControl.h"
#include "platform/widgets/TextField.h"
#include "tests/support/LobbyFlow.h"

using namespace testsupport;

namespace {

ChatMessageData line(
    const std::string& username, const std::string& displayName, const std::string& message, int type) {
    ChatMessageData m;
    m.Username = username;
    m.DisplayName = displayName;
    m.Message = message;
    m.Type = type;
    return m;
}

class ChatPanel : public LobbyPanelTest {
protected:
    void TearDown() override {
        // Back to the shipped table for the tests that follow.
        LanguageManager& lang = *LanguageManager::getInstance();
        lang.texts.clear();
        lang.dirty = true;
        LobbyPanelTest::TearDown();
    }
    LobbyChatLayer* make() { return show(LobbyChatLayer::create("", plat::Size(1600, 720))); }
    // A language table of the predefined keys `numbers`.
    static void predefined(const std::vector<int>& numbers) {
        LanguageManager& lang = *LanguageManager::getInstance();
        lang.texts.clear();
        lang.dirty = false;
        lang.texts["label_me"] = "Me";
        for (int n : numbers) lang.texts["lobby_chat_" + std::to_string(n)] = "text " + std::to_string(n);
    }
    std::vector<std::string> rowTexts(LobbyChatLayer* chat) {
        std::vector<std::string> out;
        for (auto* row : chat->messageList->getItems()) {
            auto labels = findNodes<plat::Label>(row);
            out.push_back(labels.at(0)->getString() + "|" + labels.at(1)->getString());
        }
        return out;
    }
};

} // namespace

TEST_F(ChatPanel, PredefinedTextsRunFromOneUntilTheFirstMissingKey) {
    struct Case {
        std::vector<int> keys;
        size_t rows;
    };
    for (const Case& c :
        {Case{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12}, Case{{1, 2, 3, 4, 6, 7}, 4}, Case{{2, 3}, 0}}) {
        predefined(c.keys);
        plat::LogCapture logs;
        LobbyChatLayer* chat = make();
        EXPECT_EQ(chat->predefinedList->getItems().size(), c.rows);
        // The key that ends the series is looked for, not asked for: no missing-key line.
        EXPECT_FALSE(logs.contains("lobby_chat_")) << logs.text();
        if (c.rows) {
            auto* first = chat->predefinedList->getItem(0);
            EXPECT_EQ(first->getName(), "lobby_chat_1");
            EXPECT_EQ(first->getTag(), 1);
            EXPECT_NE(findLabel(first, "text 1"), nullptr);
        }
        chat->removeFromParent();
    }
}

TEST_F(ChatPanel, ChoosingAndSendingFollowTheTabShown) {
    predefined({1, 2, 3});
    LobbyChatLayer* chat = make();
    // Nothing chosen and an empty field: nothing goes, no cooldown.
    tap(app(), chat->sendButton);
    EXPECT_FALSE(chat->counterLabel->isVisible());
    EXPECT_TRUE(chat->pendingMessage.empty());

    auto* second = chat->predefinedList->getItem(1);
    tap(app(), second);
    EXPECT_EQ(chat->pendingMessage, "lobby_chat_2");
    EXPECT_TRUE(second->getChildByName("selectedBkg")->isVisible());
    auto* third = chat->predefinedList->getItem(2);
    tap(app(), third);
    EXPECT_FALSE(second->getChildByName("selectedBkg")->isVisible());
    EXPECT_EQ(chat->selectedTextRow, third);
    // A second tap deselects; send then does nothing.
    tap(app(), third);
    EXPECT_EQ(chat->selectedTextRow, nullptr);
    EXPECT_TRUE(chat->pendingMessage.empty());
    tap(app(), chat->sendButton);
    EXPECT_FALSE(chat->counterLabel->isVisible());

    // The free-text tab with an empty field sends nothing even with a row chosen on the other.
    tap(app(), second);
    chat->tabControl->setSelectTab(1);
    EXPECT_EQ(chat->pendingMessageType, 4);
    tap(app(), chat->sendButton);
    EXPECT_FALSE(chat->counterLabel->isVisible());
    chat->customTextField->setString("typed");
    tap(app(), chat->sendButton);
    EXPECT_EQ(chat->pendingMessage, "typed");
    EXPECT_EQ(chat->pendingMessageType, 4);
    EXPECT_TRUE(chat->counterLabel->isVisible());
    EXPECT_FALSE(chat->sendButton->isEnabled());
    app().advance(4.1);
    EXPECT_TRUE(chat->sendButton->isEnabled());
    // Back on the first tab the chosen row is what goes.
    chat->tabControl->setSelectTab(0);
    tap(app(), chat->sendButton);
    EXPECT_EQ(chat->pendingMessage, "lobby_chat_2");
    EXPECT_EQ(chat->pendingMessageType, 1);
    EXPECT_EQ(chat->customTextField->getString(), "typed");
}

TEST_F(ChatPanel, TheFieldTakesAtMostOneHundredFiftyFourCharacters) {
    LobbyChatLayer* chat = make();
    chat->customTextField->setString(std::string(154, 'a'));
    EXPECT_EQ(chat->customTextField->getStringLength(), 154u);
    chat->customTextField->setString(std::string(155, 'a'));
    EXPECT_EQ(chat->customTextField->getStringLength(), 154u);
    chat->customTextField->setString(std::string(160, 'a') + "\xd8\xa8");
    EXPECT_EQ(chat->customTextField->getStringLength(), 154u);
}

TEST_F(ChatPanel, RowsShowTheSenderAndTheLineAsTheServerSentThem) {
    LobbyChatLayer* chat = make();
    const std::string me = LanguageManager::getInstance()->getStringForKey("label_me");
    chat->showChatMessage(line("me", "Whatever", "lobby_chat_1", 1));
    chat->showChatMessage(line("amel", "Amel", "free %s %n text", 4));
    chat->showChatMessage(line("amel", "Amel", "smile", 2)); // another kind: no text
    chat->showChatMessage(line("amel", "Amel", "no_such_key", 1)); // unknown key: no text
    chat->showChatMessage(line("long", std::string(300, 'n'), std::string(400, 'm'), 4));
    auto rows = rowTexts(chat);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], me + ":|" + LanguageManager::getInstance()->getStringForKey("lobby_chat_1"));
    EXPECT_EQ(rows[1], "Amel:|free %s %n text");
    EXPECT_EQ(rows[2], "Amel:|");
    EXPECT_EQ(rows[3], "Amel:|");
    EXPECT_EQ(rows[4], std::string(154, 'n') + ":|" + std::string(154, 'm'));
    // A long line stays inside the list.
    auto labels = findNodes<plat::Label>(chat->messageList->getItems().back());
    EXPECT_LE(labels[1]->getPositionX() + labels[1]->getContentSize().width, chat->messageList->getContentSize().width);

    // Only the newest rows stay.
    for (size_t i = 0; i < LobbyChatLayer::kRowsKept + 20; ++i)
        chat->showChatMessage(line("amel", "Amel", "n" + std::to_string(i), 4));
    ASSERT_EQ(chat->messageList->getItems().size(), LobbyChatLayer::kRowsKept);
    EXPECT_EQ(rowTexts(chat).back(), "Amel:|n" + std::to_string(LobbyChatLayer::kRowsKept + 19));
    chat->clearChat();
    EXPECT_TRUE(chat->messageList->getItems().empty());
}
