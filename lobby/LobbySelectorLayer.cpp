/*
 * Shows the lobbies as rows and turns a tap and a press of Enter into a join request. addLobby
 * keeps lobbies and rows in step and gives each row's menu item its index as tag;
 * onListViewItemSelected uses that tag to find both the row to colour and the Id to store, and the
 * Enter button sends the stored Id. Enter stays off until a row has been tapped.
 */
#include "lobby/LobbySelectorLayer.h"

#include <cstdio>
#include <utility>

#include "net/GameServerProxy.h"
#include "net/MessageTypes.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Layout.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/Menu.h"
#include "ui/TextOrder.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

const Color3B kSelectedRow(40, 140, 195);

// The colour picks the normal and pressed pictures, so "red" gives btn-red.png and
// btn-red-selected.png; the disabled picture is the blue one for both buttons.
ui::Button* makeButton(Node* panel, const char* colour, const char* title, Vec2 at) {
    const std::string base = std::string("controls/btn-") + colour;
    auto* button = ui::Button::create(base + ".png", base + "-selected.png", "controls/btn-blue-disabled.png");
    button->setTitleText(title);
    button->setTitleFontSize(20);
    button->setPosition(at);
    panel->addChild(button, 1);
    return button;
}

} // namespace

LobbySelectorLayer* LobbySelectorLayer::create() { return createAutoreleased<LobbySelectorLayer>(); }

bool LobbySelectorLayer::init() {
    const Size vs = Director::getInstance().getVisibleSize();
    if (!LayerColor::initWithColor(Color4B(10, 10, 10, 150), vs.width, vs.height)) return false;

    auto* picture = Sprite::create("backgrounds/modal-750-dark.png");
    const Size ps = picture->getContentSize();
    auto* panel = Layer::create();
    panel->setContentSize(ps);
    panel->setPosition((vs.width - ps.width) / 2, (vs.height - ps.height) / 2);
    picture->setPosition(ps.width / 2, ps.height / 2);
    panel->addChild(picture);
    addChild(panel);

    auto* title = Label::createWithSystemFont("Select Lobby", "", 28);
    title->setTextColor(Color4B::WHITE);
    // The label is placed by its centre, so half its width is added to leave a margin of 20 on the
    // left.
    title->setPosition(title->getContentSize().width / 2 + 20, ps.height - 30);
    panel->addChild(title, 1);

    listView = ui::ListView::create();
    listView->setContentSize(Size(ps.width - 4, ps.height - 130));
    listView->setPosition(Vec2(2, 72));
    listView->setGravity(ui::ListView::Gravity::CenterHorizontal);
    panel->addChild(listView, 1);

    enterButton = makeButton(panel, "blue", "Enter", Vec2(ps.width - 100, 35));
    enterButton->addClickEventListener([this](Ref* sender) { onBtnEnterLobbyClicked(sender); });
    setEnterEnabled(false);
    cancelButton = makeButton(panel, "red", "Cancel", Vec2(100, 35));

    logInfo("init Lobby selector layer done");
    return true;
}

void LobbySelectorLayer::addLobby(Lobby lobby) {
    logInfo("Add Lobby to list");
    // Taken before the lobby is added, so the first lobby gets 0 and its row lands at rows[0].
    // lobbies and rows must grow together, as the tag indexes both.
    const int index = static_cast<int>(lobbies.size());
    lobbies.push_back(lobby);

    const float w = listView->getContentSize().width;
    // Alpha 0 keeps this layer clear, so the colour later set on the row shows through.
    auto* back = LayerColor::create(Color4B(60, 60, 200, 0), w, kRowHeight);
    auto* name = UICommonUtil::createSystemLabel(textorder::shown(textorder::cut(lobby.Name)), "main", 22);
    name->setPosition(name->getContentSize().width / 2 + 10, 25);
    back->addChild(name);
    char counts[64];
    std::snprintf(counts, sizeof counts, "(%d / %d)", lobby.NbParticipants, lobby.MaxParticipants);
    auto* count = UICommonUtil::createSystemLabel(counts, "main", 22);
    count->setPosition(w - count->getContentSize().width / 2 - 10, 25);
    back->addChild(count);

    auto* item = MenuItem::create([this](Ref* sender) { onListViewItemSelected(sender); });
    item->setContentSize(Size(w, kRowHeight));
    item->setAnchorPoint(Vec2(0, 0));
    item->setTag(index);
    item->addChild(back);
    auto* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(item);

    auto* row = ui::Layout::create();
    row->setContentSize(Size(w, kRowHeight));
    row->addChild(menu);
    listView->pushBackCustomItem(row);
    rows.push_back(row);
}

// Clears the highlight of all rows first, so that no record of the former choice is needed, then
// colours the tapped one. The cast and the range test guard the two lookups by index; a sender
// that is no node gives -1 and leaves selectedLobbyId as it was.
void LobbySelectorLayer::onListViewItemSelected(Ref* sender) {
    for (ui::Layout* row : rows) row->setBackGroundColorType(ui::Layout::BackGroundColorType::None);
    auto* item = dynamic_cast<Node*>(sender);
    const int index = item ? item->getTag() : -1;
    if (item && !lobbies.empty() && index >= 0 && index < static_cast<int>(lobbies.size())) {
        ui::Layout* row = rows[static_cast<size_t>(index)];
        row->setBackGroundColorType(ui::Layout::BackGroundColorType::Solid);
        row->setBackGroundColor(kSelectedRow);
        selectedLobbyId = lobbies[static_cast<size_t>(index)].Id;
        logInfo("Lobby Id %s", selectedLobbyId.c_str());
    }
    setEnterEnabled(true);
}

void LobbySelectorLayer::onBtnEnterLobbyClicked(Ref*) {
    // The client writes its own token into the frame.
    GameServerProxy::getInstance()->sendMessage(MessageTypes::JoinLobby, selectedLobbyId, "");
}

void LobbySelectorLayer::setEnterEnabled(bool enabled) {
    // The three states are set together so that the button's look and its response to touches
    // agree.
    enterButton->setEnabled(enabled);
    enterButton->setTouchEnabled(enabled);
    enterButton->setBright(enabled);
}
