/*
 * Lines up widgets in a row or column inside the scroll view's inner container. items_ holds the
 * order as plain pointers, while the widgets themselves are children of inner_, so the two must
 * change together. Changes to the items, spacing, direction or size end in doLayout(), which
 * resizes the container, places each item and restores the scroll position. An item that changes
 * its own size afterwards is not noticed here until the next such call.
 */
#include "platform/widgets/ListView.h"

#include <algorithm>

namespace plat::ui {

ListView* ListView::create() { return createAutoreleased<ListView>(); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    direction_ = Direction::Vertical;
    return true;
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<ssize_t>(items_.size())); }

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    // A widget already in the list is left where it is, so this cannot be used to move one.
    if (!item || getIndex(item) >= 0) return;
    // In a list of three, -1 becomes 0 and 10 becomes 3, which appends.
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(items_.size()));
    inner_->addChild(item);
    items_.insert(items_.begin() + index, item);
    doLayout();
}

void ListView::removeItem(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return;
    Widget* item = items_[index];
    // Taken out of items_ before removeChild, which may destroy the widget and would leave a
    // dangling pointer in the list.
    items_.erase(items_.begin() + index);
    inner_->removeChild(item, true);
    doLayout();
}

// On an empty list this passes -1, which removeItem ignores.
void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(items_.size()) - 1); }

void ListView::removeAllItems() {
    std::vector<Widget*> old;
    // Emptying items_ first means that nothing can reach a removed widget through it while the
    // children go.
    old.swap(items_);
    for (Widget* w : old) inner_->removeChild(w, true);
    doLayout();
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    items_.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    doLayout();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return nullptr;
    return items_[index];
}

ssize_t ListView::getIndex(Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : it - items_.begin();
}

// Checks the items' own names first and searches inside them second, so a later item with that
// name wins over a nested widget in an earlier one.
Widget* ListView::findItemByName(const std::string& name) const {
    for (Widget* w : items_)
        if (w->getName() == name) return w;
    for (Widget* w : items_)
        if (Widget* found = w->findWidgetByName(name)) return found;
    return nullptr;
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setPadding(float left, float top, float right, float bottom) {
    padLeft_ = left;
    padTop_ = top;
    padRight_ = right;
    padBottom_ = bottom;
    doLayout();
}

void ListView::setLeftPadding(float v) { setPadding(v, padTop_, padRight_, padBottom_); }
void ListView::setTopPadding(float v) { setPadding(padLeft_, v, padRight_, padBottom_); }
void ListView::setRightPadding(float v) { setPadding(padLeft_, padTop_, v, padBottom_); }
void ListView::setBottomPadding(float v) { setPadding(padLeft_, padTop_, padRight_, v); }

void ListView::setDirection(Direction d) {
    // Any direction other than Horizontal becomes Vertical, since the items run along one axis.
    ScrollView::setDirection(d == Direction::Horizontal ? Direction::Horizontal : Direction::Vertical);
    doLayout();
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    doLayout();
}

void ListView::doLayout() {
    // inner_ may still be null if a size is set early. inLayout_ turns away calls made while a
    // pass is already running.
    if (!inner_ || inLayout_) return;
    inLayout_ = true;
    const Size view = getContentSize();
    const bool vertical = direction_ != Direction::Horizontal;
    // Length of the items along the direction, with margins and padding.
    float total = vertical ? padTop_ + padBottom_ : padLeft_ + padRight_;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Rect b = items_[i]->getBoundingBox();
        // Three items 50 high with margin 10 and padding 5 at both ends give 10 + 150 + 20 = 180;
        // the margin counts between items, not at the ends.
        total += vertical ? b.size.height : b.size.width;
        if (i > 0) total += margin_;
    }
    const Size oldInner = inner_->getContentSize();
    const float oldTop = inner_->getPositionY() + oldInner.height;
    // The container is never smaller than the view: with the 180 above, a view of 300 gives 300
    // and a view of 100 gives 180.
    const Size inner =
        vertical ? Size(view.width, std::max(view.height, total)) : Size(std::max(view.width, total), view.height);
    inner_->setContentSize(inner);
    // y grows upwards, so a column starts at the top edge and works down, while a row starts at
    // the left.
    float cursor = vertical ? inner.height - padTop_ : padLeft_;
    for (Widget* item : items_) {
        const Size s = item->getContentSize();
        const float w = s.width * std::abs(item->getScaleX()), h = s.height * std::abs(item->getScaleY());
        const Vec2 a = item->getAnchorPoint();
        Vec2 p;
        if (vertical) {
            float left = padLeft_; // the item's left edge
            if (gravity_ == Gravity::Right)
                left = inner.width - padRight_ - w;
            else if (gravity_ == Gravity::CenterHorizontal)
                left = padLeft_ + (inner.width - padLeft_ - padRight_ - w) / 2;
            // A position refers to the anchor point, so the anchor's share of the size is added to
            // the lower left corner. With the cursor at 175, height 50 and anchor 0.5, y is 175 -
            // 50 + 25 = 150, and the next item starts at 115.
            p = Vec2(left + a.x * w, cursor - h + a.y * h);
            cursor -= h + margin_;
        } else {
            float bottom = padBottom_;
            if (gravity_ == Gravity::Top)
                bottom = inner.height - padTop_ - h;
            else if (gravity_ == Gravity::CenterVertical)
                bottom = padBottom_ + (inner.height - padTop_ - padBottom_ - h) / 2;
            p = Vec2(cursor + a.x * w, bottom + a.y * h);
            cursor += w + margin_;
        }
        item->setPosition(p);
    }
    // Keep the top of the list where it was (a new list starts at the top).
    Vec2 pos = inner_->getPosition();
    // With a view of 100, a new container of 180 gets y = 100 - 180 = -80. If it later grows to
    // 240, its old top is -80 + 180 = 100 and y becomes -140, so the same items stay in sight.
    // Clamping afterwards corrects a position that no longer fits, for example once items are
    // removed.
    if (vertical) pos.y = (oldInner.height == 0 ? view.height : oldTop) - inner.height;
    inner_->setPosition(clampPosition(pos));
    inLayout_ = false;
}

} // namespace plat::ui
