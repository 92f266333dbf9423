#pragma once
// The chat tab of the lobby: the lobby's chat lines on the left; on the right a picker with a
// tab of predefined texts (from the language tables) and a tab with a free-text field, above a
// send button that locks itself for four seconds after each line. It only sends; the lobby
// scene hands it the lines and the history that the server sends.
#include <string>

#include "net/ChatMessageData.h"
#include "platform/Layer.h"

namespace plat {
class Label;
namespace ui {
class Button;
class ListView;
class TabControl;
class TextField;
class Widget;
} // namespace ui
} // namespace plat

class LobbyChatLayer : public plat::LayerColor {
public:
    static constexpr float kCooldownSeconds = 4;
    static constexpr int kMaxPredefinedTexts = 999;
    // Chat rows kept, newest last: older rows go as new ones come.
    static constexpr size_t kRowsKept = 300;

    ~LobbyChatLayer() override;
    static LobbyChatLayer* create(const std::string& lobbyId, const plat::Size& size);

    float chatPanelRatio = 0.6f;
    // The lobby when the panel was built (often still empty on a fresh entry); lines go to the
    // client's current lobby when they are sent.
    std::string lobbyId;
    plat::Size size;
    plat::ui::TextField* customTextField = nullptr;
    plat::ui::TabControl* tabControl = nullptr;
    plat::ui::ListView* messageList = nullptr;
    plat::ui::ListView* predefinedList = nullptr;
    plat::ui::Widget* selectedTextRow = nullptr;
    std::string pendingMessage;
    int pendingMessageType = static_cast<int>(ChatMessageType::PredefinedText);
    plat::ui::Button* sendButton = nullptr;
    plat::Label* counterLabel = nullptr;

    bool init() override;
    void initTabs();
    void initPredefinedTextTab();
    void initCustomChatTab();
    void showChatMessage(const ChatMessageData& message);
    void clearChat();
    // What the send button does.
    void send();

private:
    void onPredefinedRowTapped(plat::ui::Widget* row);
    void startCooldown();
};
