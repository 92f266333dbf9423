/*
 * Builds the parts that the lobby's screens share; each function makes new nodes, and the two add
 * functions attach them to the parent they are given.
 */
#include "lobby/LobbyKit.h"

#include "platform/Director.h"
#include "platform/Sprite.h"
#include "platform/widgets/TabControl.h"
#include "ui/UICommonUtil.h"

namespace lobbykit {

plat::Sprite* tiled(const std::string& file, const plat::Size& area) {
    auto* s = plat::Sprite::create(file);
    s->setTextureRepeat(true);
    // A rectangle larger than the picture repeats it only because repeat is on: a tile 256 wide
    // over 1024 shows four times.
    s->setTextureRect(plat::Rect(0, 0, area.width, area.height));
    s->setAnchorPoint(plat::Vec2(0, 0));
    return s;
}

void addBackground(plat::Node* parent) {
    const plat::Size vs = plat::Director::getInstance().getVisibleSize();
    auto* background = tiled("backgrounds/bkg3-tile-green.png", vs);
    // Replaces the bottom-left anchor that tiled sets, so that the position can be the centre of
    // the screen.
    background->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    background->setPosition(vs.width / 2, vs.height / 2);
    parent->addChild(background);
    parent->addChild(UICommonUtil::DrawRadialGradient());
}

plat::ui::TabControl* addTabControl(plat::Node* parent, const plat::Size& size, float headerSize) {
    auto* holder = plat::LayerColor::create(plat::Color4B(0, 0, 0, 30));
    parent->addChild(holder, 20);
    auto* tabs = plat::ui::TabControl::create();
    tabs->setAnchorPoint(plat::Vec2(0, 0));
    tabs->setPosition(plat::Vec2(0, 0));
    tabs->setContentSize(size);
    tabs->setHeaderWidth(headerSize);
    tabs->setHeaderHeight(headerSize);
    tabs->setHeaderSelectedZoom(0);
    tabs->setHeadersRightAligned(true);
    holder->addChild(tabs);
    return tabs;
}

} // namespace lobbykit
