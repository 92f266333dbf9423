#pragma once
// List views: a scroll view whose items are laid out one after another, from the top
// (vertical) or from the left (horizontal), with a margin between items, padding inside the
// edges and a gravity across the direction. The inner container grows to hold every item.
// Layout is immediate: after each change item positions and the container size are current.
#include <vector>

#include "platform/widgets/ScrollView.h"

namespace plat::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };

    static ListView* create();
    bool init() override;
    ListView() = default; // use create()

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    const std::vector<Widget*>& getItems() const { return items_; }
    // Position of the item in the list, -1 when it is not one of its items.
    ssize_t getIndex(Widget* item) const;
    // The first item (or widget inside an item) named `name`, else null.
    Widget* findItemByName(const std::string& name) const;

    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setPadding(float left, float top, float right, float bottom);
    void setLeftPadding(float v);
    void setTopPadding(float v);
    void setRightPadding(float v);
    void setBottomPadding(float v);
    float getLeftPadding() const { return padLeft_; }
    float getTopPadding() const { return padTop_; }
    float getRightPadding() const { return padRight_; }
    float getBottomPadding() const { return padBottom_; }

    void setDirection(Direction d) override;
    void setContentSize(const Size& size) override;
    // Lays the items out again (after an item changed its size).
    void doLayout();
    void forceDoLayout() { doLayout(); }

    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    std::vector<Widget*> items_; // also children of the inner container (retained there)
    Gravity gravity_ = Gravity::CenterHorizontal;
    float margin_ = 0;
    float padLeft_ = 0, padTop_ = 0, padRight_ = 0, padBottom_ = 0;
    bool inLayout_ = false;
};

} // namespace plat::ui
