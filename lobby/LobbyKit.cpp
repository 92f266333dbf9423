#include "lobby/LobbyKit.h"

#include "core/ArabicSupport.h"
#include "core/LanguageManager.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/Utf8.h"
#include "platform/widgets/TabControl.h"
#include "ui/UICommonUtil.h"

namespace lobbytext {

bool rightToLeft() { return LanguageManager::getInstance()->getLanguage() == "ar"; }

std::string withValue(const std::string& caption, const std::string& value) {
    if (rightToLeft()) return value + " " + caption;
    return caption + value;
}

std::string numbered(const std::string& number, const std::string& caption) {
    return rightToLeft() ? caption + " " + number : number + " " + caption;
}

std::string speaker(const std::string& name) { return rightToLeft() ? ":" + name : name + ":"; }

std::string shown(const std::string& text) {
    bool arabic = false;
    for (char32_t c : plat::utf8::decode(text))
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFEFF)) {
            arabic = true;
            break;
        }
    return arabic ? ArabicSupport::getInstance()->normalizeText(text) : text;
}

std::string cut(const std::string& text, std::size_t count) { return plat::utf8::truncate(text, count); }

} // namespace lobbytext

namespace lobbykit {

void shrinkToWidth(plat::Label* label, float width, float height) {
    if (label->getContentSize().width <= width) return;
    label->setDimensions(width, height);
    label->setVerticalAlignment(plat::TextVAlignment::Center);
    label->setOverflow(plat::LabelOverflow::Shrink);
    label->enableWrap(false);
}

plat::Sprite* tiled(const std::string& file, const plat::Size& area) {
    auto* s = plat::Sprite::create(file);
    s->setTextureRepeat(true);
    s->setTextureRect(plat::Rect(0, 0, area.width, area.height));
    s->setAnchorPoint(plat::Vec2(0, 0));
    return s;
}

void addBackground(plat::Node* parent) {
    const plat::Size vs = plat::Director::getInstance().getVisibleSize();
    auto* background = tiled("backgrounds/bkg3-tile-green.png", vs);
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
