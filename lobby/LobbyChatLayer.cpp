/*
 * Builds the two halves of the chat panel and carries lines both ways. An outgoing line starts
 * with a tap on a predefined row or with typed text; send reads it from the tab in view, posts it
 * to the client's current lobby and starts a countdown that locks the button. An incoming line
 * goes to showChatMessage, which cuts it, lays out name and body in a bubble and adds the row at
 * the end of the list. Sending adds no row itself, so the player's own line shows only when it is
 * handed to showChatMessage.
 */
#include "lobby/LobbyChatLayer.h"

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "net/GameServerProxy.h"
#include "platform/Action.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Layout.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/TabControl.h"
#include "platform/widgets/TextField.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

const Color4F kFrameBlue(Color4B(0, 141, 190, 255));
constexpr int kPredefined = static_cast<int>(ChatMessageType::PredefinedText);
constexpr int kCustom = static_cast<int>(ChatMessageType::CustomText);

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

} // namespace

LobbyChatLayer::~LobbyChatLayer() = default;

LobbyChatLayer* LobbyChatLayer::create(const std::string& lobbyId, const Size& size) {
    return plat::createConfigured<LobbyChatLayer>([&](LobbyChatLayer& chat) {
        chat.lobbyId = lobbyId;
        chat.size = size;
    });
}

// The width is split by chatPanelRatio: at a width of 1000 and a ratio of 0.6 the messages get 600
// and the picker 400. Both halves are layers of their own, so what is placed inside them is
// measured from their own left edge.
bool LobbyChatLayer::init() {
    const float w = size.width, h = size.height, r = chatPanelRatio;
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0), w, h)) return false;

    auto* messages = Layer::create();
    messages->setContentSize(Size(w * r, h));
    addChild(messages);
    messageList = ui::ListView::create();
    messageList->setDirection(ui::ScrollView::Direction::Vertical);
    messageList->setContentSize(Size(w * r - 60, h - 70));
    messageList->setAnchorPoint(Vec2(0, 0));
    messageList->setPosition(Vec2(35, 35));
    messageList->setGravity(ui::ListView::Gravity::CenterHorizontal);
    messageList->setItemsMargin(10);
    messageList->setPadding(15, 15, 115, 15);
    messageList->setSwallowTouches(false);
    messages->addChild(messageList);

    auto* picker = Layer::create();
    picker->setContentSize(Size(w * (1 - r), h));
    picker->setPosition(w * r, 0);
    addChild(picker);

    auto* frames = DrawNode::create(1);
    const Color4F fill(Color4B(30, 30, 30, 80));
    UICommonUtil::drawRoundedRect(frames, Vec2(25, 25), Vec2(w * r - 12.5f, h - 25), 12, 20, fill, 1, kFrameBlue);
    UICommonUtil::drawRoundedRect(frames, Vec2(w * r + 12.5f, 25), Vec2(w - 25, h - 100), 12, 20, fill, 1, kFrameBlue);
    frames->drawSegment(Vec2(w * r + 25, 110), Vec2(w - 37.5f, 110), 2, kFrameBlue);
    addChild(frames, -1);

    sendButton = ui::Button::create("controls/btn-blue-new.png");
    const Size bs = sendButton->getContentSize();
    auto* icon = Sprite::create("icons/send-icon.png");
    icon->setPosition(bs.width / 2, bs.height / 2);
    sendButton->addChild(icon);
    counterLabel = UICommonUtil::createLabel("4", "main", UICommonUtil::fontSize("main", 4));
    counterLabel->setName("counter");
    counterLabel->setPosition(bs.width / 2 + 55, bs.height / 2);
    counterLabel->setVisible(false);
    sendButton->addChild(counterLabel, 5);
    sendButton->setPosition(Vec2(w * (1 - r) / 2, 70));
    sendButton->addClickEventListener([this](Ref*) { send(); });
    picker->addChild(sendButton);

    // initTabs creates the tab control, so it has to run before the control is added to the
    // picker.
    initTabs();
    picker->addChild(tabControl);
    return true;
}

// Tab 0 holds the predefined texts and tab 1 the free text; the listener below and send both go by
// these numbers, so they have to change together. pendingMessageType starts as predefined, which
// fits tab 0.
void LobbyChatLayer::initTabs() {
    const float w = size.width, h = size.height, r = chatPanelRatio;
    tabControl = ui::TabControl::create();
    tabControl->setContentSize(Size(w * (1 - r) - 60, h - 150));
    tabControl->setAnchorPoint(Vec2(0, 0));
    tabControl->setPosition(Vec2(25, 120));
    tabControl->setHeaderWidth(144);
    tabControl->setHeaderHeight(70);
    tabControl->setHeaderSelectedZoom(0);
    initPredefinedTextTab();
    initCustomChatTab();
    // The tab shown decides what the send button sends; the choice on the other tab stays.
    tabControl->setTabChangedEventListener([this](int index, ui::TabControl::EventType) {
        log("tab changed %d", index);
        pendingMessageType = index == 0 ? kPredefined : kCustom;
    });
}

void LobbyChatLayer::initPredefinedTextTab() {
    const float w = size.width, h = size.height, r = chatPanelRatio;
    // The list fits inside the picker's frame.
    const float listWidth = w * (1 - r) - 60;
    predefinedList = ui::ListView::create();
    predefinedList->setDirection(ui::ScrollView::Direction::Vertical);
    predefinedList->setContentSize(Size(listWidth, h - 220));
    predefinedList->setAnchorPoint(Vec2(0, 0));
    predefinedList->setPosition(Vec2(0, 0));
    predefinedList->setGravity(ui::ListView::Gravity::CenterHorizontal);
    predefinedList->setItemsMargin(15);
    predefinedList->setScrollBarEnabled(false);

    const float rowWidth = static_cast<float>(static_cast<int>(listWidth - 30));
    // The keys are numbered from 1 without gaps: the first one without a text ends the list.
    for (int n = 1; n <= kMaxPredefinedTexts; ++n) {
        const std::string key = "lobby_chat_" + std::to_string(n);
        if (!LanguageManager::getInstance()->hasKey(key)) break;
        const std::string line = text(key);
        if (line.empty()) break;
        auto* row = ui::Button::create();
        row->ignoreContentAdaptWithSize(false);
        row->setContentSize(Size(rowWidth, 60));
        row->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The row carries the key, not the wording: send transmits this name, and showChatMessage
        // looks the key up in the reader's own language. The tag carries the message type for
        // onPredefinedRowTapped.
        row->setName(key);
        row->setTag(kPredefined);
        auto* bkg = LayerColor::create(Color4B(30, 30, 30, 120), rowWidth, 60);
        bkg->setName("bkg");
        row->addChild(bkg, -2);
        auto* selected = LayerColor::create(Color4B(75, 75, 200, 200), rowWidth, 60);
        selected->setName("selectedBkg");
        selected->setVisible(false);
        row->addChild(selected, -1);
        auto* label = UICommonUtil::createLabel(line, "chat", UICommonUtil::fontSize("chat", 3));
        label->setDimensions(rowWidth - 20, 60);
        label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
        label->setOverflow(LabelOverflow::Shrink);
        label->setPosition(static_cast<float>(static_cast<int>(rowWidth) / 2), 30);
        row->addChild(label);
        row->addClickEventListener([this, row](Ref*) { onPredefinedRowTapped(row); });
        predefinedList->pushBackCustomItem(row);
    }
    auto* container = ui::Layout::create();
    container->setContentSize(Size(listWidth, h - 220));
    container->addChild(predefinedList);
    tabControl->insertTab(0, ui::TabHeader::create("", "icons/chat-text-off.png", "icons/chat-text-on.png"), container);
}

void LobbyChatLayer::initCustomChatTab() {
    const float w = size.width, h = size.height, r = chatPanelRatio;
    auto* container = ui::Layout::create();
    container->setContentSize(Size(w * (1 - r) - 60, h - 220));

    const Size area(w * (1 - r) - 100, 350);
    customTextField =
        ui::TextField::create(text("label_custom_chat_ph"), ApplicationContext::getFont("main").font_name, 42);
    customTextField->setTextAreaSize(area);
    customTextField->setTextHorizontalAlignment(TextHAlignment::Left);
    customTextField->setTextVerticalAlignment(TextVAlignment::Top);
    customTextField->setMaxLengthEnabled(true);
    customTextField->setMaxLength(static_cast<int>(textorder::kMaxChatCharacters));
    customTextField->setAnchorPoint(Vec2(0, 0));
    customTextField->setPosition(Vec2(20, 70));
    auto* back = DrawNode::create(1);
    UICommonUtil::drawRoundedRect(back, Vec2(-10, -10), Vec2(area.width + 10, area.height + 10), 12, 40,
        Color4F(Color4B(10, 30, 45, 190)), 1, Color4F::BLACK);
    customTextField->addChild(back, -1);
    container->addChild(customTextField);
    tabControl->insertTab(
        1, ui::TabHeader::create("", "icons/chat-custom-off.png", "icons/chat-custom-on.png"), container);
}

// Keeps at most one row highlighted. Tapping A and then B leaves B's key pending, B lit and A
// dark; tapping B again clears the key, the highlight and selectedTextRow.
void LobbyChatLayer::onPredefinedRowTapped(ui::Widget* row) {
    UICommonUtil::playClick();
    if (row == selectedTextRow) {
        // A second tap deselects.
        pendingMessage.clear();
        if (Node* bkg = row->getChildByName("selectedBkg")) bkg->setVisible(false);
        selectedTextRow = nullptr;
        return;
    }
    pendingMessage = row->getName();
    if (Node* bkg = row->getChildByName("selectedBkg")) bkg->setVisible(true);
    if (selectedTextRow)
        if (Node* bkg = selectedTextRow->getChildByName("selectedBkg")) bkg->setVisible(false);
    selectedTextRow = row;
    pendingMessageType = row->getTag();
}

// The message is read afresh from the tab in view and not from pendingMessage, which may be out of
// date: after a text is picked and the other tab opened, it still holds the text's key. The check
// of the button also covers calls that do not come from a tap.
void LobbyChatLayer::send() {
    if (!sendButton->isEnabled()) return;
    // What the visible tab holds: the chosen text's key, or the typed text. Nothing is
    // cleared after sending.
    std::string message;
    if (tabControl->getSelectedTabIndex() == 0) {
        pendingMessageType = kPredefined;
        message = selectedTextRow ? selectedTextRow->getName() : std::string();
    } else {
        pendingMessageType = kCustom;
        message = customTextField->getString();
    }
    // Nothing chosen or nothing typed: no line goes out and the button stays free, as the
    // countdown starts only after a send.
    if (message.empty()) return;
    pendingMessage = message;

    const User& me = *ApplicationContext::CurrentUser;
    ChatMessageData line;
    line.Username = me.Username;
    line.DisplayName = me.DisplayName;
    line.Message = pendingMessage;
    line.Type = pendingMessageType;
    GameServerProxy* p = GameServerProxy::getInstance();
    p->sendMessage(MessageTypes::LobbyChat, p->currentLobby->Id, line.Serialize());
    startCooldown();
}

// Runs a value from 4 down to 0 over four seconds and shows it rounded up. At 3.9 the whole part
// is 3 and the label reads "4"; at 2.9 it reads "3"; at 0.5 it reads "1"; at 0 the label is
// hidden. The tag keeps the whole part last drawn, so the text is set once a second and not in
// each frame.
void LobbyChatLayer::startCooldown() {
    counterLabel->setString("4");
    // Starting the tag at 4 makes a first value of exactly 4 count as drawn; otherwise the label
    // would jump to "5".
    counterLabel->setTag(4);
    counterLabel->setVisible(true);
    // Captured as plain pointers: the action runs on the button and the counter is the button's
    // child, so both are there while it runs.
    Label* counter = counterLabel;
    ui::Button* button = sendButton;
    // Locked at once: a second tap in the same frame sends nothing either.
    sendButton->setEnabled(false);
    sendButton->runAction(Sequence::create(CallFunc::create([button] { button->setEnabled(false); }),
        ActionFloat::create(kCooldownSeconds, kCooldownSeconds, 0,
            [counter](float v) {
                if (v <= 0) {
                    counter->setVisible(false);
                    return;
                }
                const int k = static_cast<int>(v);
                if (k != counter->getTag()) {
                    counter->setString(std::to_string(k + 1));
                    counter->setTag(k);
                }
            }),
        CallFunc::create([button] { button->setEnabled(true); })));
}

void LobbyChatLayer::showChatMessage(const ChatMessageData& message) {
    // The player's own lines are recognised by Username, not by display name. An empty user name
    // does not count as a match, so a line without a sender is not shown as the player's own.
    const User& me = *ApplicationContext::CurrentUser;
    // Peer text is cut at what a player may type, and only the newest rows stay.
    const std::string name = message.Username == me.Username && !me.Username.empty()
        ? text("label_me")
        : textorder::shown(textorder::cut(message.DisplayName));
    // A predefined line arrives as a language key and is translated here; a custom one is shown as
    // text. A line of another type keeps an empty body but still gets its row.
    std::string body;
    if (message.Type == kPredefined)
        body = text(textorder::cut(message.Message));
    else if (message.Type == kCustom)
        body = textorder::shown(textorder::cut(message.Message));

    // A row spans the list between its side margins.
    const float listWidth =
        messageList->getContentSize().width - messageList->getLeftPadding() - messageList->getRightPadding();
    auto* nameLabel = Label::createWithSystemFont(textorder::speaker(name), "Bold", 39);
    nameLabel->setTextColor(Color4B(40, 140, 195, 255));
    nameLabel->setAnchorPoint(Vec2(0, 0.5f));
    nameLabel->setPosition(20, 36);
    // Long names and lines shrink to the row rather than running past the frame.
    UICommonUtil::shrinkToWidth(nameLabel, listWidth * 0.4f, 72);
    // Measured after shrinking, since the body begins 10 past the name's end. In a list 500 wide
    // the name gets at most 200, the body then starts at 230 and gets 250, and the bubble comes to
    // 200 + 250 + 50 = 500.
    const float nameWidth = nameLabel->getContentSize().width;
    auto* bodyLabel = Label::createWithSystemFont(body, "", 36);
    bodyLabel->setTextColor(Color4B(230, 230, 230, 255));
    bodyLabel->setAnchorPoint(Vec2(0, 0.5f));
    bodyLabel->setPosition(nameWidth + 30, 36);
    UICommonUtil::shrinkToWidth(bodyLabel, std::max(40.0f, listWidth - nameWidth - 30 - 20), 72);
    const float bodyWidth = bodyLabel->getContentSize().width;
    // With the widths above, the body fills 20 to 270 and the name runs from 280 to 480, so the
    // same bubble still fits.
    if (textorder::rightToLeft()) {
        // Read from the right: the sender first, then the line.
        bodyLabel->setPosition(20, 36);
        nameLabel->setPosition(bodyWidth + 30, 36);
    }
    auto* bubble = DrawNode::create();
    UICommonUtil::drawSolidRoundedRect(
        bubble, Vec2(0, 0), Vec2(nameWidth + bodyWidth + 50, 72), 20, 20, Color4F(Color4B(10, 10, 10, 150)));
    auto* row = ui::Layout::create();
    row->setContentSize(Size(listWidth, 72));
    row->addChild(bubble);
    row->addChild(nameLabel);
    row->addChild(bodyLabel);
    while (messageList->getItems().size() >= kRowsKept) messageList->removeItem(0);
    // Old rows went first, so the list holds at most kRowsKept rows with this one. The jump comes
    // after the row is in, and takes the reader to the newest line even from further up.
    messageList->pushBackCustomItem(row);
    messageList->jumpToBottom();
}

void LobbyChatLayer::clearChat() { messageList->removeAllItems(); }
