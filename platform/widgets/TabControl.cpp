/*
 * Pairs each clickable header with a content container and keeps at most one pair selected. A
 * click runs TabHeader::onClicked, whose onSelect_ hook, set by insertTab, leads to setSelectTab;
 * refreshHeaders then updates pictures, zoom and container visibility before the change callback
 * runs. A tab's index is its place in tabs_, so code that inserts or erases must also correct
 * selected_ and then run layoutTabs and refreshHeaders. While tabs_ is empty, selected_ is -1.
 */
#include "platform/widgets/TabControl.h"

#include <algorithm>

#include "platform/Label.h"

namespace plat::ui {

// ---- TabHeader

TabHeader* TabHeader::create() { return createAutoreleased<TabHeader>(); }

TabHeader* TabHeader::create(const std::string& title, const std::string& normalPicture,
    const std::string& selectedPicture, TextureResType type) {
    TabHeader* h = create();
    if (!h) return nullptr;
    h->normal_ = createWidgetSprite(normalPicture, type);
    h->selectedPicture_ = createWidgetSprite(selectedPicture, type);
    // Depth -1 keeps the pictures behind the title, which setTitleText adds at depth 1.
    if (h->normal_) h->addChild(h->normal_.get(), -1);
    if (h->selectedPicture_) h->addChild(h->selectedPicture_.get(), -1);
    // The qualified call takes the picture's size without running the override's layoutPictures;
    // the layout follows below, once the title is in place.
    if (h->normal_) h->Node::setContentSize(h->normal_->getContentSize());
    if (!title.empty()) h->setTitleText(title);
    h->layoutPictures();
    return h;
}

bool TabHeader::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void TabHeader::setTitleText(const std::string& text) {
    if (!title_) {
        title_ = Label::createWithSystemFont(text, "", 16);
        addChild(title_.get(), 1);
        layoutPictures();
    } else {
        title_->setString(text);
    }
}

std::string TabHeader::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void TabHeader::setTitleFontSize(float size) {
    // An empty title is made first so that the size has a label to act on.
    if (!title_) setTitleText("");
    title_->setFontSize(size);
}

void TabHeader::setTitleColor(const Color3B& color) {
    if (!title_) setTitleText("");
    title_->setColor(color);
}

void TabHeader::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    layoutPictures();
}

// Stretches both pictures to the header and centres them and the title. A 100x40 picture in a
// 50x20 header gets scale 0.5 on both axes; a zero size on either side leaves the scale alone and
// avoids a division by zero.
void TabHeader::layoutPictures() {
    const Size s = getContentSize();
    for (Sprite* sp : {normal_.get(), selectedPicture_.get()}) {
        if (!sp) continue;
        sp->setPosition(Vec2(s.width / 2, s.height / 2));
        const Size own = sp->getContentSize();
        if (own.width > 0 && own.height > 0 && s.width > 0 && s.height > 0)
            sp->setScale(s.width / own.width, s.height / own.height);
    }
    // A selected header without a second picture goes on showing the normal one.
    if (normal_) normal_->setVisible(!selected_ || !selectedPicture_);
    if (selectedPicture_) selectedPicture_->setVisible(selected_);
    if (title_) title_->setPosition(Vec2(s.width / 2, s.height / 2));
}

void TabHeader::setSelectedState(bool selected) {
    selected_ = selected;
    layoutPictures();
}

void TabHeader::onClicked() {
    // The header's own click listener runs first, then the control selects the tab.
    Widget::onClicked();
    if (onSelect_) onSelect_(this);
}

// ---- TabControl

TabControl* TabControl::create() { return createAutoreleased<TabControl>(); }

bool TabControl::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    return true;
}

void TabControl::setHeaderDockPlace(Dock dock) {
    dock_ = dock;
    layoutTabs();
}

void TabControl::setHeadersRightAligned(bool right) {
    rightAligned_ = right;
    layoutTabs();
}

void TabControl::setHeaderWidth(float width) {
    headerWidth_ = width;
    layoutTabs();
}

void TabControl::setHeaderHeight(float height) {
    headerHeight_ = height;
    layoutTabs();
}

void TabControl::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    layoutTabs();
}

void TabControl::insertTab(int index, TabHeader* header, Layout* container) {
    if (!header) return;
    if (!container) container = Layout::create();
    // With 3 tabs, index -5 becomes 0 and index 9 becomes 3, which appends.
    index = std::clamp(index, 0, static_cast<int>(tabs_.size()));
    tabs_.insert(tabs_.begin() + index, Tab{header, container});
    addChild(container, 0);
    addChild(header, 1);
    header->onSelect_ = [this](TabHeader* h) { setSelectTab(h); };
    const Size area(getContentSize().width, std::max(0.0f, getContentSize().height - headerHeight_));
    if (container->getContentSize().width <= 0 && container->getContentSize().height <= 0)
        container->setContentSize(area);
    // Keeps the same tab selected when the new one goes in at or before it: with tab 1 selected,
    // inserting at 1 makes it tab 2. The change callback does not run for this shift.
    if (selected_ >= index && selected_ >= 0) ++selected_;
    layoutTabs();
    if (selected_ < 0)
        setSelectTab(0);
    else
        refreshHeaders();
}

void TabControl::removeTab(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
    // The copy still holds the header and container after the erase, so both can be unhooked
    // below.
    Tab tab = tabs_[index];
    tabs_.erase(tabs_.begin() + index);
    // The hook captures this control, so a header that the caller keeps must lose it.
    tab.header->onSelect_ = nullptr;
    tab.header->removeFromParent();
    tab.container->removeFromParent();
    if (tabs_.empty()) {
        selected_ = -1;
    } else if (index == selected_) {
        // Clearing selected_ gets past the equality test in setSelectTab: removing selected tab 0
        // of 3 selects the new tab 0, and removing selected tab 2 selects min(2, 1) = 1.
        selected_ = -1;
        layoutTabs();
        setSelectTab(std::min(index, static_cast<int>(tabs_.size()) - 1));
        return;
    } else if (index < selected_) {
        --selected_;
    }
    layoutTabs();
    refreshHeaders();
}

TabHeader* TabControl::getTabHeader(int index) const {
    return index >= 0 && index < static_cast<int>(tabs_.size()) ? tabs_[index].header.get() : nullptr;
}

Layout* TabControl::getTabContainer(int index) const {
    return index >= 0 && index < static_cast<int>(tabs_.size()) ? tabs_[index].container.get() : nullptr;
}

int TabControl::indexOfTabHeader(const TabHeader* header) const {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].header.get() == header) return static_cast<int>(i);
    return -1;
}

void TabControl::setSelectTab(int index) {
    // Selecting the current tab again does nothing, and the -1 that indexOfTabHeader gives for an
    // unknown header is ignored here.
    if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == selected_) return;
    selected_ = index;
    refreshHeaders();
    if (onChanged_) onChanged_(index, EventType::SelectChanged);
}

void TabControl::refreshHeaders() {
    for (size_t i = 0; i < tabs_.size(); ++i) {
        const bool on = static_cast<int>(i) == selected_;
        tabs_[i].header->index_ = static_cast<int>(i);
        tabs_[i].header->setSelectedState(on);
        // A zoom of 0.2 gives the selected header scale 1.2; the others return to 1.
        tabs_[i].header->setScale(on && selectedZoom_ > 0 ? 1 + selectedZoom_ : 1);
        // Only the selected tab's content is shown, so only it gets touches.
        tabs_[i].container->setVisible(on);
    }
}

void TabControl::layoutTabs() {
    const Size s = getContentSize();
    const float y = dock_ == Dock::Top ? s.height - headerHeight_ : 0;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        TabHeader* h = tabs_[i].header.get();
        h->setContentSize(Size(headerWidth_, headerHeight_));
        // The centre anchor makes the selected header's zoom grow evenly around its place in the
        // row.
        h->setAnchorPoint(Vec2(0.5f, 0.5f));
        // In a control 200 wide with headers 50 wide, right-aligned tabs 0 and 1 start at 150 and
        // 100; left-aligned they start at 0 and 50.
        const float left =
            rightAligned_ ? s.width - headerWidth_ * static_cast<float>(i + 1) : headerWidth_ * static_cast<float>(i);
        h->setPosition(Vec2(left + headerWidth_ / 2, y + headerHeight_ / 2));
        Layout* c = tabs_[i].container.get();
        c->setAnchorPoint(Vec2(0, 0));
        // Containers are only moved here, above a bottom row or to the origin under a top row;
        // insertTab settles their size.
        c->setPosition(Vec2(0, dock_ == Dock::Top ? 0 : headerHeight_));
    }
}

} // namespace plat::ui
