/*
 * Shows chat for a lobby or a room and hands outgoing messages to outlet.send. In a room, a choice
 * in the selector panel goes through sendCallback to ChatLayer::send(), which serialises it and
 * slides the panel away. An incoming message enters at showChatMessage(): in a room the selector
 * builds the content and the layer wraps it in a bubble placed by the sender's seat, while in a
 * lobby it becomes a row in a list. For emojis and stock phrases the message text is a name or
 * key, not what the user sees.
 */
#include "online/ChatLayer.h"

#include <cmath>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrame.h"
#include "platform/SpriteFrameCache.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Layout.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TabControl.h"
#include "platform/widgets/TextField.h"
#include "ui/Dialogs.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

const char* const kEmojiSheet = "animations/ani_emoji.plist";
const char* const kMascotSheet = "animations/bodrik_emoji.plist";
const Color3B kItemBackground(75, 75, 75);
// Frames are named base + "_" + one digit + ".png".
constexpr size_t kFrameSuffix = 6;

std::string text(const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); }

Size visibleSize() { return Director::getInstance().getVisibleSize(); }

Label* bubbleLabel(const std::string& line) {
    auto* label = UICommonUtil::createLabel(line, "chat", UICommonUtil::fontSize("chat", 1));
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    return label;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ChatMessageSelector

ChatMessageSelector* ChatMessageSelector::create(bool customText) {
    // The flag has to be in place before init() runs, because initTabs() reads it to decide
    // whether the free-text tab exists.
    return plat::createConfigured<ChatMessageSelector>([&](ChatMessageSelector& s) { s.customText = customText; });
}

// Groups frame names by the part before the suffix and counts them: "emoji_7_1.png" and
// "emoji_7_2.png" each lose six characters and give "emoji_7" with 2. buildEmoji() uses the count
// as the highest frame number, so frames have to be numbered from 1 without gaps. A tenth frame,
// with two digits, would end up under a different base.
std::map<std::string, int> ChatMessageSelector::readEmojiSet(const std::string& plist, const std::string& marker) {
    std::map<std::string, int> set;
    for (const std::string& name : SpriteFrameCache::getInstance().getSpriteFrameNames(plist)) {
        // The size check also keeps the subtraction below from wrapping round, as size_t is
        // unsigned.
        if (name.find(marker) == std::string::npos || name.size() <= kFrameSuffix) continue;
        ++set[name.substr(0, name.size() - kFrameSuffix)];
    }
    return set;
}

bool ChatMessageSelector::init() {
    if (!LayerColor::initWithColor(Color4B(10, 10, 10, 255), kWidth, kHeight)) return false;
    auto* back = DrawNode::create(1);
    UICommonUtil::drawRoundedRect(back, Vec2(0, 0), Vec2(kWidth, kHeight), 12, 50, Color4F(Color4B(30, 30, 30, 220)), 1,
        Color4F(Color4B(20, 20, 20, 250)));
    addChild(back, 10);

    // Both sheets must be in the frame cache before their names are read, and both sets must be
    // filled before initTabs() builds an item for each entry.
    SpriteFrameCache::getInstance().addSpriteFramesWithFile(kEmojiSheet);
    SpriteFrameCache::getInstance().addSpriteFramesWithFile(kMascotSheet);
    emojiSet = readEmojiSet(kEmojiSheet, "emoji_");
    mascotSet = readEmojiSet(kMascotSheet, "bodrik_");

    initTabs();

    auto* close = ui::Button::create("icons/cross-64.png");
    close->setPosition(Vec2(540, 467));
    close->setScale(0.8f);
    close->setName("closeButton");
    close->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        hide();
    });
    addChild(close, 20);
    return true;
}

void ChatMessageSelector::initTabs() {
    tabControl = ui::TabControl::create();
    tabControl->setName("tabControl");
    tabControl->setHeaderDockPlace(ui::TabControl::Dock::Top);
    tabControl->setHeaderWidth(kHeaderWidth);
    tabControl->setHeaderHeight(kHeaderHeight);
    tabControl->setHeaderSelectedZoom(0);
    tabControl->setContentSize(Size(kWidth, kHeight));
    tabControl->setAnchorPoint(Vec2(0, 0));
    tabControl->setPosition(Vec2(0, 0));
    addChild(tabControl, 11);
    loadEmojis(emojiSet, static_cast<int>(ChatMessageType::Emoji), "emojiHeader1", "icons/emoji-off.png",
        "icons/emoji-on.png");
    loadEmojis(mascotSet, static_cast<int>(ChatMessageType::MascotEmoji), "emojiHeader2", "icons/bodrik-off.png",
        "icons/bodrik-on.png");
    loadChatTexts();
    if (customText) initCustomTextTab();
}

// Makes a clickable cell for the emoji and phrase tabs. The name is the text that gets sent and
// the tag is its ChatMessageType; onChatTextItemSelected() reads both back from the widget. The
// "selectedBkg" child is found by name as well, and since the lookups skip a null result, renaming
// it would silently end the highlight.
ui::Widget* ChatMessageSelector::makeItem(const std::string& name, int tag, const Size& size) {
    auto* item = ui::Button::create();
    item->ignoreContentAdaptWithSize(false);
    item->setContentSize(size);
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->setName(name);
    item->setTag(tag);
    item->setSwallowTouches(false);
    auto* bkg = LayerColor::create(Color4B(75, 75, 75, 0), size.width, size.height);
    bkg->setName("bkg");
    item->addChild(bkg, -2);
    auto* selected = LayerColor::create(Color4B(75, 75, 200, 200), size.width, size.height);
    selected->setName("selectedBkg");
    selected->setVisible(false);
    item->addChild(selected, -1);
    item->addClickEventListener([this](Ref* sender) { onChatTextItemSelected(sender); });
    return item;
}

// Lays the set out as a grid, left to right and top to bottom, in the map's key order, which goes
// by character: "emoji_10" comes before "emoji_2". The tab goes after those already inserted, so
// the order of calls in initTabs() fixes the tab order.
void ChatMessageSelector::loadEmojis(const std::map<std::string, int>& set, int tag, const std::string& headerName,
    const std::string& off, const std::string& on) {
    auto* scroll = ui::ScrollView::create();
    scroll->setDirection(ui::ScrollView::Direction::Vertical);
    scroll->setScrollBarEnabled(false);
    scroll->setContentSize(Size(kPanelWidth, kPanelHeight));
    const int count = static_cast<int>(set.size());
    // The row count is rounded up in floating point. With 4 columns, 9 items would give 2.25 and
    // so 3 rows; an integer division would give 2 and too little height for the last item.
    scroll->setInnerContainerSize(
        Size(kPanelWidth, kMargin + std::ceil(count / static_cast<float>(kColumns)) * (kItemSize + kMargin)));
    // A set shorter than the panel fills it from the top (the content is never below the panel).
    const float contentHeight = scroll->getInnerContainerSize().height;
    scroll->setBackGroundColorType(ui::Layout::BackGroundColorType::Solid);
    scroll->setBackGroundColor(kItemBackground);
    int k = 0;
    for (const auto& [base, frames] : set) {
        (void)frames;
        ui::Widget* item = makeItem(base, tag, Size(kItemSize, kItemSize));
        // Positions are item centres and y counts up from the bottom, so rows are subtracted from
        // the content height. With 4 columns, k = 5 would land in column 5 % 4 = 1 and row 5 / 4 =
        // 1, counted from 0; the row relies on integer division.
        item->setPosition(Vec2(kMargin + kItemSize / 2 + (kItemSize + kMargin) * static_cast<float>(k % kColumns),
            contentHeight - kItemSize / 2 - (kItemSize + kMargin) * static_cast<float>(k / kColumns)));
        if (Sprite* face = Sprite::createWithSpriteFrameName(base + "_1.png")) {
            face->setPosition(Vec2(kItemSize / 2, kItemSize / 2));
            item->addChild(face);
        }
        scroll->addChild(item);
        ++k;
    }
    auto* header = ui::TabHeader::create("", off, on);
    header->setName(headerName);
    tabControl->insertTab(static_cast<int>(tabControl->getTabCount()), header, scroll);
}

// Offers the stock phrases. The item's name is the language key, such as "chat_text_3", and the
// translation is only on the label. The key is what gets sent, and buildChatMessage() looks it up
// again where it is shown, so the phrase appears in the language set there.
void ChatMessageSelector::loadChatTexts() {
    auto* scroll = ui::ScrollView::create();
    scroll->setDirection(ui::ScrollView::Direction::Vertical);
    scroll->setScrollBarEnabled(false);
    scroll->setContentSize(Size(kPanelWidth, kPanelHeight));
    const float contentHeight = kTexts * kTextRowHeight;
    scroll->setInnerContainerSize(Size(kPanelWidth, contentHeight));
    for (int i = 1; i <= kTexts; ++i) {
        const std::string key = "chat_text_" + std::to_string(i);
        ui::Widget* item =
            makeItem(key, static_cast<int>(ChatMessageType::PredefinedText), Size(kTextItemWidth, kTextRowHeight));
        item->setPosition(
            Vec2(kPanelWidth / 2, contentHeight + kTextRowHeight / 2 - kTextRowHeight * static_cast<float>(i)));
        auto* label = UICommonUtil::createLabel(text(key), "chat", UICommonUtil::fontSize("chat", 3));
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(Vec2(kTextItemWidth / 2, kTextRowHeight / 2));
        item->addChild(label);
        scroll->addChild(item);
    }
    auto* header = ui::TabHeader::create("", "icons/text-off.png", "icons/text-on.png");
    header->setName("textHeader");
    tabControl->insertTab(static_cast<int>(tabControl->getTabCount()), header, scroll);
}

void ChatMessageSelector::initCustomTextTab() {
    auto* layout = ui::Layout::create();
    layout->setContentSize(Size(kPanelWidth, kPanelHeight));
    layout->setBackGroundColorType(ui::Layout::BackGroundColorType::Solid);
    layout->setBackGroundColor(kItemBackground);

    // The field is 160 shorter than the panel and starts at 130, which leaves 30 free above it.
    // The send button, 60 high and centred on 50, takes up 20 to 80 in the strip below.
    const Size area(kPanelWidth - 30, kPanelHeight - 160);
    customTextField =
        ui::TextField::create(text("label_custom_chat_ph"), ApplicationContext::getFont("main").font_name, 42);
    customTextField->setName("customText");
    customTextField->setTextAreaSize(area);
    customTextField->setTextHorizontalAlignment(TextHAlignment::Left);
    customTextField->setTextVerticalAlignment(TextVAlignment::Top);
    customTextField->setMaxLengthEnabled(true);
    customTextField->setMaxLength(kMaxCustomCharacters);
    customTextField->setAnchorPoint(Vec2(0.5f, 0));
    customTextField->setPosition(Vec2(kPanelWidth / 2, 130));
    auto* back = DrawNode::create(1);
    UICommonUtil::drawRoundedRect(back, Vec2(-10, -10), Vec2(area.width + 10, area.height + 10), 12, 40,
        Color4F(Color4B(10, 30, 45, 190)), 1, Color4F::BLACK);
    customTextField->addChild(back, -1);
    layout->addChild(customTextField);

    auto* send = ui::Button::create();
    send->ignoreContentAdaptWithSize(false);
    send->setContentSize(Size(220, 60));
    send->setAnchorPoint(Vec2(0.5f, 0.5f));
    send->setPosition(Vec2(kPanelWidth / 2, 50));
    send->setName("sendButton");
    auto* pill = DrawNode::create(1);
    UICommonUtil::drawRoundedRect(
        pill, Vec2(0, 0), Vec2(220, 60), 20, 80, Color4F(Color4B(0, 141, 190, 255)), 2, Color4F::WHITE);
    send->addChild(pill, -1);
    auto* icon = Sprite::create("icons/send-icon.png");
    icon->setPosition(Vec2(110, 30));
    send->addChild(icon);
    send->addClickEventListener([this](Ref* sender) {
        const std::string typed = customTextField->getString();
        if (typed.empty()) return;
        // Text and type are set together, since sendBtnClicked() reads both.
        selectedText = textorder::cut(typed, kMaxCustomCharacters);
        selectedType = ChatMessageType::CustomText;
        sendBtnClicked(sender);
    });
    layout->addChild(send);

    auto* header = ui::TabHeader::create("", "icons/customtext-off.png", "icons/customtext-on.png");
    header->setName("customTextHeader");
    tabControl->insertTab(static_cast<int>(tabControl->getTabCount()), header, layout);
}

void ChatMessageSelector::onChatTextItemSelected(Ref* sender) {
    log("chat item clicked");
    auto* item = dynamic_cast<ui::Widget*>(sender);
    if (!item) return;
    if (item->getName() == selectedText) {
        selectedText.clear();
        if (Node* bkg = item->getChildByName("selectedBkg")) bkg->setVisible(false);
        selectedItem = nullptr;
    } else {
        selectedText = item->getName();
        if (Node* bkg = item->getChildByName("selectedBkg")) bkg->setVisible(true);
        // The previous item loses its highlight before selectedItem moves on, as nothing would
        // refer to it afterwards. The inequality keeps an item from losing the highlight it was
        // just given.
        if (selectedItem && selectedItem != item)
            if (Node* bkg = selectedItem->getChildByName("selectedBkg")) bkg->setVisible(false);
        selectedItem = item;
        selectedType = static_cast<ChatMessageType>(item->getTag());
    }
    sendBtnClicked(sender);
}

// Hands the selection to sendCallback unless the text is empty or no callback is set, then resets
// what the user sees: free text empties the field, other types drop the highlight.
void ChatMessageSelector::sendBtnClicked(Ref*) {
    if (!selectedText.empty() && sendCallback) sendCallback(selectedType, selectedText);
    if (selectedType == ChatMessageType::CustomText) {
        if (customTextField) customTextField->setString("");
    } else if (selectedItem) {
        if (Node* bkg = selectedItem->getChildByName("selectedBkg")) bkg->setVisible(false);
    }
}

// Slides the panel in from beyond the right edge. The start is set outright and the move is
// relative, so the end is exact: in a view 1280 wide, a panel 600 wide starts at 1280 and stops at
// 680. hidden changes only when the 0.2 seconds are over, so a toggle() during the slide starts it
// anew.
void ChatMessageSelector::show() {
    if (!hidden) return;
    const Size vs = visibleSize();
    stopAllActions();
    setPositionX(vs.width);
    runAction(MoveBy::create(0.2f, Vec2(-getContentSize().width, 0)));
    scheduleOnce([this](float) { hidden = false; }, 0.2f, "show_chat_selector");
}

// The reverse of show(), ending just outside the right edge. A panel still sliding in counts as
// hidden, so the call then returns at once.
void ChatMessageSelector::hide() {
    if (hidden) return;
    const Size vs = visibleSize();
    stopAllActions();
    setPositionX(vs.width - getContentSize().width);
    runAction(MoveBy::create(0.2f, Vec2(getContentSize().width, 0)));
    scheduleOnce([this](float) { hidden = true; }, 0.2f, "hide_chat_selector");
}

void ChatMessageSelector::toggle() {
    if (hidden)
        show();
    else
        hide();
}

Node* ChatMessageSelector::buildEmoji(const std::map<std::string, int>& set, const std::string& name) {
    // Only the set's own names make frame names: peer text never reaches the frame cache.
    auto known = set.find(name);
    if (known == set.end() || known->second <= 0) return nullptr;
    const std::string& base = known->first;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    SpriteFrame* first = cache.getSpriteFrameByName(base + "_1.png");
    if (!first) return nullptr;
    std::vector<SpriteFrame*> frames;
    // Absent frame numbers are skipped. The first frame was found above, so frames holds at least
    // one entry and the division below cannot be by zero; four frames get a delay of 0.25 each,
    // which makes one pass a second long.
    for (int i = 1; i <= known->second; ++i)
        if (SpriteFrame* f = cache.getSpriteFrameByName(base + "_" + std::to_string(i) + ".png")) frames.push_back(f);
    Sprite* sprite = Sprite::createWithSpriteFrame(first);
    auto* animation = Animation::create(frames, 1.0f / static_cast<float>(frames.size()), 6);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    return sprite;
}

// Builds the node for one message, or returns null when there is nothing to show. The type decides
// how the text is read: as a language key, as the base name of an emoji's frames or as the words
// themselves; the placeholder ignores it.
Node* ChatMessageSelector::buildChatMessage(ChatMessageType type, const std::string& message) {
    switch (type) {
        case ChatMessageType::PredefinedText: return bubbleLabel(textorder::cut(text(message)));
        case ChatMessageType::Emoji: return buildEmoji(emojiSet, message);
        case ChatMessageType::Placeholder: return bubbleLabel("..........");
        case ChatMessageType::CustomText:
            return bubbleLabel(textorder::shown(textorder::cut(message, kMaxCustomCharacters)));
        case ChatMessageType::MascotEmoji: {
            Node* content = buildEmoji(mascotSet, message);
            // The sound's name is the set's own key, not the peer's text.
            if (content) UICommonUtil::playEffect("sounds/emoji/" + mascotSet.find(message)->first + ".wav", 1.0f);
            return content;
        }
    }
    // Reached when the value matches no enumerator, which a cast from a plain integer can produce.
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// ChatLayer

ChatLayer* ChatLayer::create(ChatScope scope, const std::string& id, bool customText) {
    return plat::createConfigured<ChatLayer>([&](ChatLayer& c) { c.customText = customText; }, scope, id);
}

// The scope decides which widgets exist, and later code tests those pointers. A private chat gets
// a message type but no widgets, so showChatMessage() displays nothing for it. Any value other
// than room and private is treated as the lobby.
bool ChatLayer::init(ChatScope scope_, const std::string& id_) {
    if (!Layer::init()) return false;
    scope = scope_;
    id = id_;
    switch (scope) {
        case ChatScope::Room:
            messageType = MessageTypes::RoomChat;
            initRoomChat();
            break;
        case ChatScope::Private: messageType = MessageTypes::PrivateChat; break;
        default:
            messageType = MessageTypes::LobbyChat;
            initLobbyChat();
            break;
    }
    return true;
}

void ChatLayer::initLobbyChat() {
    const Size vs = visibleSize();
    const float w = vs.width, h = vs.height;
    messageList = ui::ListView::create();
    messageList->setName("messageList");
    messageList->setDirection(ui::ScrollView::Direction::Vertical);
    messageList->setItemsMargin(10);
    messageList->setBackGroundColorType(ui::Layout::BackGroundColorType::Solid);
    messageList->setBackGroundColor(Color3B(80, 60, 180));
    messageList->setContentSize(Size(w - 200, h - 200));
    messageList->setPosition(Vec2(0, 90));
    addChild(messageList);

    auto* strip = LayerColor::create(Color4B(10, 90, 20, 255), w, 90);
    strip->setName("sendStrip");
    addChild(strip);
    textField = ui::TextField::create("tape your message here", ApplicationContext::getFont("main").font_name, 40);
    textField->setName("lobbyText");
    textField->setTextColor(Color4B(230, 230, 230, 255));
    textField->setMaxLengthEnabled(true);
    textField->setMaxLength(kMaxLobbyCharacters);
    textField->setTextAreaSize(Size(w - 190, 60));
    textField->setTextVerticalAlignment(TextVAlignment::Center);
    textField->setAnchorPoint(Vec2(0, 0.5f));
    textField->setPosition(Vec2(40, 45));
    auto* back = DrawNode::create(1);
    UICommonUtil::drawRoundedRect(
        back, Vec2(-10, 0), Vec2(w - 180, 60), 18, 50, Color4F::BLACK, 2, Color4F(Color4B(80, 80, 80, 255)));
    textField->addChild(back, -1);
    strip->addChild(textField);
    sendButton = ui::Button::create("icons/send-icon.png");
    sendButton->setName("lobbySend");
    sendButton->setAnchorPoint(Vec2(1, 0.5f));
    sendButton->setPosition(Vec2(w - 45, 45));
    sendButton->addClickEventListener([this](Ref* sender) { btnSendChatClick(sender); });
    strip->addChild(sendButton);
}

// CurrentUser has to be set by the time of the click. The typed line goes out as PredefinedText,
// but the lobby branch of showChatMessage() ignores the type and shows the words as they are. No
// row is added here; that happens when showChatMessage() is called.
void ChatLayer::btnSendChatClick(Ref*) {
    if (!textField || textField->getString().empty()) return;
    ChatMessageData data;
    data.Username = ApplicationContext::CurrentUser->Username;
    data.DisplayName = ApplicationContext::CurrentUser->DisplayName;
    data.Message = textField->getString();
    data.Type = static_cast<int32_t>(ChatMessageType::PredefinedText);
    if (outlet.send) outlet.send(messageType, id, data.Serialize());
    textField->setString("");
}

// Adds a row with speaker and text side by side and scrolls down to it. The player's own name
// becomes "me", but an empty user name is not taken as a match, or a player without one would see
// nameless senders as "me".
void ChatLayer::addLobbyRow(const std::string& username, const std::string& displayName, const std::string& message) {
    const User& me = *ApplicationContext::CurrentUser;
    // Peer text: cut to what a line may hold, and shaped when Arabic.
    const std::string name = username == me.Username && !me.Username.empty()
        ? std::string("me")
        : textorder::shown(textorder::cut(displayName));
    const float rowWidth = messageList->getContentSize().width;
    auto* nameLabel = UICommonUtil::createSystemLabel(textorder::speaker(name), "main", 32);
    nameLabel->setName("speaker");
    nameLabel->setTextColor(Color4B(40, 140, 195, 255));
    nameLabel->setAnchorPoint(Vec2(0, 0.5f));
    // The name may take up to 40 percent of the row, and its width is read after the shrink
    // because the text gets the rest. In a row 1000 wide with a name 200 wide, the text may take
    // 1000 - 200 - 30 = 770, from 220 to 990 when read from the left.
    UICommonUtil::shrinkToWidth(nameLabel, rowWidth * 0.4f, kLobbyRowHeight);
    const float nameWidth = nameLabel->getContentSize().width;
    auto* textLabel = UICommonUtil::createLabel(
        textorder::shown(textorder::cut(message, kMaxLobbyCharacters)), "chat", UICommonUtil::fontSize("chat", 1));
    textLabel->setName("line");
    textLabel->setTextColor(Color4B(230, 230, 230, 255));
    textLabel->setAnchorPoint(Vec2(0, 0.5f));
    UICommonUtil::shrinkToWidth(textLabel, std::max(40.0f, rowWidth - nameWidth - 30), kLobbyRowHeight);
    const float mid = kLobbyRowHeight / 2;
    if (textorder::rightToLeft()) {
        // Read from the right: the sender first, then the line.
        textLabel->setPosition(Vec2(10, mid));
        nameLabel->setPosition(Vec2(textLabel->getContentSize().width + 20, mid));
    } else {
        nameLabel->setPosition(Vec2(10, mid));
        textLabel->setPosition(Vec2(nameWidth + 20, mid));
    }
    auto* row = ui::Layout::create();
    row->setContentSize(Size(rowWidth, kLobbyRowHeight));
    row->addChild(nameLabel);
    row->addChild(textLabel);
    messageList->pushBackCustomItem(row);
    messageList->scrollToBottom(0.05f, true);
}

void ChatLayer::initRoomChat() {
    chatButton = ui::Button::create("icons/chat-on.png", "", "icons/chat.png");
    chatButton->setName("chatButton");
    chatButton->setPosition(Vec2(60, 150));
    // Stays off until setUsersPosition() brings at least two seats.
    chatButton->setEnabled(false);
    chatButton->addClickEventListener([this](Ref*) {
        UICommonUtil::playClick();
        showToSend();
    });
    addChild(chatButton);

    selector = ChatMessageSelector::create(customText);
    if (!selector) return;
    const Size vs = visibleSize();
    // Only the height set here lasts, because show() and hide() set x themselves. hidden must be
    // true from the start, or the first toggle() would slide the panel out instead of in.
    selector->setPosition(Vec2(-ChatMessageSelector::kWidth, (vs.height - ChatMessageSelector::kHeight) / 2 + 30));
    selector->hidden = true;
    selector->sendCallback = [this](ChatMessageType type, const std::string& message) { send(type, message); };
    addChild(selector, 10);
}

// DisplayName goes out empty: in a room, showChatMessage() places the bubble by Username and does
// not use the display name. The panel is hidden whether or not an outlet is set.
void ChatLayer::send(ChatMessageType type, const std::string& message) {
    ChatMessageData data;
    data.Username = ApplicationContext::CurrentUser->Username;
    data.DisplayName = "";
    data.Message = message;
    data.Type = static_cast<int32_t>(type);
    if (outlet.send) outlet.send(messageType, id, data.Serialize());
    if (selector) selector->hide();
}

void ChatLayer::showToSend() {
    if (selector) selector->toggle();
}

// Replaces the whole seating. A user missing from the new map has no seat any more, and a later
// bubble from that user appears in the middle of the view.
void ChatLayer::setUsersPosition(const std::map<std::string, int>& newSeats) {
    seats = newSeats;
    if (chatButton) chatButton->setEnabled(seats.size() >= 2);
}

// Gives the centre of a bubble of size s, 100 away from the edge that belongs to the sender's
// seat. In a view of 1280 by 720, a 300 by 100 bubble goes to (640, 150) for seat 0 and, with more
// than two users, to (1030, 360) for seat 1. An unknown sender or seat number gives the middle.
Vec2 ChatLayer::bubbleCentre(const std::string& username, const Size& s) const {
    const Size vs = visibleSize();
    const float w = vs.width, h = vs.height;
    auto it = seats.find(username);
    if (it == seats.end()) return Vec2(w / 2, h / 2);
    const Vec2 bottom(w / 2, s.height / 2 + 100);
    const Vec2 top(w / 2, h - s.height / 2 - 100);
    const Vec2 right(w - s.width / 2 - 100, h / 2);
    const Vec2 left(s.width / 2 + 100, h / 2);
    switch (it->second) {
        case 0: return bottom;
        // With exactly two users, seat 1 goes to the top, opposite seat 0.
        case 1: return seats.size() == 2 ? top : right;
        case 2: return top;
        case 3: return left;
        default: return Vec2(w / 2, h / 2);
    }
}

Node* ChatLayer::getChatBubble(Node* content, const std::string& username) {
    const Size c = content->getContentSize();
    auto* bubble = LayerColor::create(Color4B(10, 10, 10, 0), c.width + 50, c.height + 50);
    Size s(c.width + 50, c.height + 50);
    if (s.width < kMinBubbleWidth) s = Size(kMinBubbleWidth, c.height);
    bubble->setContentSize(s);
    auto* pill = DrawNode::create(1);
    const Color4F blue(Color4B(0, 130, 220, 250));
    // The corner radius is half the height, which rounds both ends fully. The layer itself has
    // alpha 0, so this shape is the visible background.
    UICommonUtil::drawRoundedRect(pill, Vec2(0, 0), Vec2(s.width, s.height), s.height / 2, 100, blue, 1, blue);
    bubble->addChild(pill);
    content->setAnchorPoint(Vec2(0.5f, 0.5f));
    content->setPosition(Vec2(s.width / 2, s.height / 2));
    bubble->addChild(content, 1);
    // The bubble is positioned by its lower left corner, so half its size is taken off the centre:
    // (640, 150) with a size of 300 by 100 gives (490, 100).
    const Vec2 corner = bubbleCentre(username, s) - Vec2(s.width / 2, s.height / 2);
    bubble->setPosition(corner);
    log("chat position: %d,%d", static_cast<int>(corner.x), static_cast<int>(corner.y));
    return bubble;
}

// Entry point for messages to display. messageList is created only for the lobby, so testing it
// picks the row display; a bubble needs the room scope and a selector. A message for which no
// content can be built is dropped.
void ChatLayer::showChatMessage(
    const std::string& username, const std::string& displayName, const std::string& message, ChatMessageType type) {
    if (messageList) {
        addLobbyRow(username, displayName, message);
        return;
    }
    if (scope != ChatScope::Room || !selector) return;
    Node* content = selector->buildChatMessage(type, message);
    if (!content) return;
    Node* bubble = getChatBubble(content, username);
    // Free text has a display time of its own, and the cast drops any fraction of a second.
    const int seconds = static_cast<int>(type == ChatMessageType::CustomText ? kFreeTextSeconds : kOtherSeconds);
    ModalDialog::Show(bubble, bubble->getPosition(), nullptr, seconds, false, false);
}
