#pragma once
// The chat of an online table: a chat button that slides in a picker with two emoji sets,
// fifteen predefined texts and, when allowed, a free-text field; a pick goes to the table at
// once (RoomChat). Lines arriving from the table are drawn as bubbles next to the sender's
// seat. In its lobby mode (LobbyChat) it is a full-screen list of the lobby's lines over a
// strip with a text field and a send button; its private mode (PrivateChat) has no interface
// and shows nothing. The application opens only the table mode (the shell's --chat-lobby
// opens the lobby mode).
//
// Peer lines are untrusted: an emoji is drawn (and its sound played) only when its name is one
// of the emoji set's own, free text is cut to 154 characters and shaped when Arabic, and a
// predefined text is looked up as a language key and shown as it is found.
#include <functional>
#include <map>
#include <string>

#include "net/ChatMessageData.h"
#include "online/TableOutlet.h"
#include "platform/Layer.h"

namespace plat {
namespace ui {
class Button;
class Layout;
class ListView;
class ScrollView;
class TabControl;
class TextField;
class Widget;
} // namespace ui
} // namespace plat

enum class ChatScope : int { Lobby = 1, Room = 2, Private = 3 };

class ChatMessageSelector : public plat::LayerColor {
public:
    static constexpr float kHeaderHeight = 67;
    static constexpr float kHeaderWidth = 115;
    static constexpr float kMargin = 10;
    static constexpr float kItemSize = 130;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 3;
    static constexpr int kTexts = 15;
    static constexpr float kTextRowHeight = 70;
    static constexpr float kTextItemWidth = kItemSize * kColumns; // 520
    static constexpr float kPanelWidth = kMargin + kColumns * (kItemSize + kMargin); // 570
    static constexpr float kPanelHeight = kMargin + kRows * (kItemSize + kMargin); // 430
    static constexpr float kWidth = kPanelWidth;
    static constexpr float kHeight = kPanelHeight + kHeaderHeight; // 497
    static constexpr int kMaxCustomCharacters = 154;

    static ChatMessageSelector* create(bool customText);

    bool customText = false;
    // Emoji base name -> number of frames, ordered by name.
    std::map<std::string, int> emojiSet;
    std::map<std::string, int> mascotSet;
    plat::ui::Widget* selectedItem = nullptr;
    std::string selectedText;
    ChatMessageType selectedType = ChatMessageType::PredefinedText;
    plat::ui::TextField* customTextField = nullptr;
    plat::ui::TabControl* tabControl = nullptr;
    bool hidden = true;
    std::function<void(ChatMessageType, std::string)> sendCallback;

    bool init() override;
    void show();
    void hide();
    void toggle();
    // What a bubble holds for a line: null for a type outside 1 to 5 and for an emoji that is
    // not in its set (or whose first frame is not loaded). A mascot emoji plays its sound.
    plat::Node* buildChatMessage(ChatMessageType type, const std::string& message);
    void onChatTextItemSelected(plat::Ref* item);
    void sendBtnClicked(plat::Ref*);

    // The frames of a sprite sheet, grouped by emoji ("<base>_<digit>.png", names holding
    // `marker`): base name -> number of frames.
    static std::map<std::string, int> readEmojiSet(const std::string& plist, const std::string& marker);

private:
    void initTabs();
    void loadEmojis(const std::map<std::string, int>& set, int tag, const std::string& headerName,
        const std::string& off, const std::string& on);
    void loadChatTexts();
    void initCustomTextTab();
    plat::ui::Widget* makeItem(const std::string& name, int tag, const plat::Size& size);
    plat::Node* buildEmoji(const std::map<std::string, int>& set, const std::string& name);
};

class ChatLayer : public plat::Layer {
public:
    static constexpr float kFreeTextSeconds = 5;
    static constexpr float kOtherSeconds = 3;
    static constexpr float kMinBubbleWidth = 300;
    static constexpr int kMaxLobbyCharacters = 150;
    static constexpr float kLobbyRowHeight = 30;

    static ChatLayer* create(ChatScope scope, const std::string& id, bool customText);
    using plat::Layer::init;
    bool init(ChatScope scope, const std::string& id);

    ChatScope scope = ChatScope::Room;
    MessageTypes messageType = MessageTypes::RoomChat;
    std::string id;
    bool customText = false;
    // User name -> seat index of that user's badge (0 the local user, then in turn order).
    std::map<std::string, int> seats;
    plat::ui::Button* chatButton = nullptr;
    ChatMessageSelector* selector = nullptr;
    // Lobby mode.
    plat::ui::ListView* messageList = nullptr;
    plat::ui::TextField* textField = nullptr;
    plat::ui::Button* sendButton = nullptr;
    TableOutlet outlet = TableOutlet::gameServer();

    void showChatMessage(
        const std::string& username, const std::string& displayName, const std::string& message, ChatMessageType type);
    void setUsersPosition(const std::map<std::string, int>& seats);
    void showToSend();
    // Lobby mode: sends the field's text (when there is one) to the lobby and empties it.
    void btnSendChatClick(plat::Ref*);
    plat::Node* getChatBubble(plat::Node* content, const std::string& username);
    // The centre of a bubble of drawn size `s` from the user's seat.
    plat::Vec2 bubbleCentre(const std::string& username, const plat::Size& s) const;

private:
    void initRoomChat();
    void initLobbyChat();
    void addLobbyRow(const std::string& username, const std::string& displayName, const std::string& message);
    void send(ChatMessageType type, const std::string& message);
};
