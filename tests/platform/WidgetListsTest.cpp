// List views and scroll views: item layout, touch routing to row buttons, drag scrolling with
// inertia, clipping, and timed scrolling.
#include <gtest/gtest.h>

#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ListView.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;
using namespace plat::ui;

namespace {

class ListTest : public HeadlessTest {
protected:
    // A vertical list 300 x 400 at (100, 100) with `rows` buttons of 200 x 60, 10 apart.
    ListView* makeList(Scene* scene, int rows, std::vector<int>* clicks) {
        ListView* list = ListView::create();
        list->setContentSize(Size(300, 400));
        list->setAnchorPoint(Vec2(0, 0));
        list->setPosition(100, 100);
        list->setItemsMargin(10);
        list->setSwallowTouches(false);
        list->setScrollBarEnabled(false);
        for (int i = 0; i < rows; ++i) {
            Button* b = Button::create();
            b->setContentSize(Size(200, 60));
            b->setName("row_" + std::to_string(i));
            b->addClickEventListener([clicks, i](Ref*) { clicks->push_back(i); });
            list->pushBackCustomItem(b);
        }
        scene->addChild(list);
        return list;
    }
    // World centre of a list item.
    static Vec2 centreOf(Widget* w) {
        return w->convertToWorldSpace(Vec2(w->getContentSize().width / 2, w->getContentSize().height / 2));
    }
};

TEST_F(ListTest, ItemsStackFromTheTopWithMarginPaddingAndGravity) {
    Scene* scene = runScene();
    std::vector<int> clicks;
    ListView* list = makeList(scene, 3, &clicks);
    // Three rows fit: the container is the view's size and the first row is at the top.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 400));
    Rect first = list->getItem(0)->getBoundingBox();
    EXPECT_FLOAT_EQ(first.getMaxY(), 400);
    EXPECT_FLOAT_EQ(first.getMidX(), 150); // centred horizontally by default
    EXPECT_FLOAT_EQ(list->getItem(1)->getBoundingBox().getMaxY(), 400 - 70);
    list->setPadding(20, 15, 0, 0);
    list->setGravity(ListView::Gravity::Left);
    first = list->getItem(0)->getBoundingBox();
    EXPECT_FLOAT_EQ(first.getMaxY(), 385);
    EXPECT_FLOAT_EQ(first.getMinX(), 20);
    // Ten rows: the container grows and the view still shows the first row.
    for (int i = 0; i < 7; ++i) {
        Button* b = Button::create();
        b->setContentSize(Size(200, 60));
        list->pushBackCustomItem(b);
    }
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 15 + 10 * 60 + 9 * 10);
    EXPECT_FLOAT_EQ(list->getItem(0)->convertToWorldSpace(Vec2(0, 60)).y, 100 + 400 - 15);
    // Indexes, lookup and removal.
    Widget* third = list->getItem(2);
    EXPECT_EQ(list->getIndex(third), 2);
    EXPECT_EQ(list->findItemByName("row_1"), list->getItem(1));
    EXPECT_EQ(list->getIndex(Button::create()), -1);
    list->removeItem(1);
    EXPECT_EQ(list->getIndex(third), 1);
    EXPECT_EQ(list->getItems().size(), 9u);
    list->removeItem(99); // out of range: nothing
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 400));
}

TEST_F(ListTest, HorizontalListLaysItemsFromTheLeft) {
    Scene* scene = runScene();
    ListView* list = ListView::create();
    list->setDirection(ScrollView::Direction::Horizontal);
    list->setGravity(ListView::Gravity::CenterVertical);
    list->setContentSize(Size(780, 220));
    list->setItemsMargin(20);
    list->setPadding(20, 20, 20, 20);
    for (int i = 0; i < 5; ++i) {
        Layout* item = Layout::create();
        item->setContentSize(Size(200, 180));
        list->pushBackCustomItem(item);
    }
    scene->addChild(list);
    EXPECT_FLOAT_EQ(list->getItem(0)->getBoundingBox().getMinX(), 20);
    EXPECT_FLOAT_EQ(list->getItem(1)->getBoundingBox().getMinX(), 240);
    EXPECT_FLOAT_EQ(list->getItem(0)->getBoundingBox().getMidY(), 110);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, 20 + 5 * 200 + 4 * 20 + 20);
}

TEST_F(ListTest, RowButtonsGetTapsAndDragsScrollInstead) {
    Scene* scene = runScene();
    std::vector<int> clicks;
    ListView* list = makeList(scene, 10, &clicks);
    // A touch-blocking layer below the list sees taps the list does not swallow.
    int below = 0;
    auto* under = EventListenerTouchOneByOne::create();
    under->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        return true;
    };
    Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(under, 1);

    app().tap(centreOf(list->getItem(1)));
    EXPECT_EQ(clicks, std::vector<int>{1});
    // A vertical drag that starts on a row scrolls the list and clicks nothing.
    const float before = list->getInnerContainerPosition().y;
    app().drag(centreOf(list->getItem(2)), centreOf(list->getItem(2)) + Vec2(0, 150), 6);
    EXPECT_EQ(clicks, std::vector<int>{1});
    EXPECT_NEAR(list->getInnerContainerPosition().y - before, 150, 0.01);
    // A touch on the list's empty area reaches the layer below (the list does not swallow).
    const int belowBefore = below;
    app().tap(Vec2(390, 120));
    EXPECT_GT(below, belowBefore);
}

TEST_F(ListTest, HiddenDisabledAndClippedRowsIgnoreTouches) {
    Scene* scene = runScene();
    std::vector<int> clicks;
    ListView* list = makeList(scene, 10, &clicks);
    Widget* row0 = list->getItem(0);
    const Vec2 at = centreOf(row0);
    list->setVisible(false);
    app().tap(at);
    list->setVisible(true);
    list->setEnabled(false);
    app().tap(at);
    list->setEnabled(true);
    static_cast<Button*>(row0)->setEnabled(false);
    app().tap(at);
    EXPECT_TRUE(clicks.empty());
    static_cast<Button*>(row0)->setEnabled(true);
    app().tap(at);
    EXPECT_EQ(clicks, std::vector<int>{0});
    // Row 9 lies below the view: its button is clipped away and cannot be tapped there.
    clicks.clear();
    const Vec2 hidden = centreOf(list->getItem(9));
    ASSERT_LT(hidden.y, 100);
    app().tap(hidden);
    EXPECT_TRUE(clicks.empty());
    list->jumpToBottom();
    app().tap(centreOf(list->getItem(9)));
    EXPECT_EQ(clicks, std::vector<int>{9});
}

TEST_F(ListTest, FlingKeepsScrollingWithInertiaThenStops) {
    Scene* scene = runScene();
    std::vector<int> clicks;
    ListView* list = makeList(scene, 30, &clicks);
    const Vec2 start(250, 200);
    app().touchBegan(start);
    for (int i = 1; i <= 5; ++i) {
        app().touchMoved(start + Vec2(0, 20.0f * i));
        app().frames(1);
    }
    app().touchEnded(start + Vec2(0, 100));
    const float released = list->getInnerContainerPosition().y;
    app().frames(10);
    const float later = list->getInnerContainerPosition().y;
    EXPECT_GT(later, released + 20); // kept moving up after the finger left
    app().advance(5);
    const float settled = list->getInnerContainerPosition().y;
    app().frames(10);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, settled);
    EXPECT_FALSE(list->isScrolling());
    EXPECT_TRUE(clicks.empty());
    // The scroll range is never left.
    EXPECT_LE(settled, 0);
}

TEST_F(ListTest, ScrollToBottomAtOnceOrOverTime) {
    Scene* scene = runScene();
    std::vector<int> clicks;
    ListView* list = makeList(scene, 20, &clicks);
    const float top = list->getInnerContainerPosition().y;
    EXPECT_LT(top, 0);
    list->scrollToBottom(0.5f, true);
    app().advance(0.25);
    const float mid = list->getInnerContainerPosition().y;
    EXPECT_GT(mid, top);
    EXPECT_LT(mid, 0);
    app().advance(0.3);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
    list->jumpToTop();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top);
    list->jumpToBottom();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
}

TEST_F(ListTest, ScrollViewWithInnerContainerDragsHorizontally) {
    Scene* scene = runScene();
    ScrollView* view = ScrollView::create();
    view->setDirection(ScrollView::Direction::Horizontal);
    view->setContentSize(Size(400, 200));
    view->setInnerContainerSize(Size(1200, 200));
    view->setScrollBarEnabled(false);
    view->setInertiaScrollEnabled(false);
    view->setAnchorPoint(Vec2(0, 0));
    scene->addChild(view);
    Layer* tile = Layer::create();
    view->addChild(tile);
    EXPECT_EQ(tile->getParent(), view->getInnerContainer());
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0);
    app().drag(Vec2(300, 100), Vec2(100, 100), 5);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -200);
    app().drag(Vec2(390, 100), Vec2(0, 110), 5);
    app().drag(Vec2(390, 100), Vec2(0, 110), 5);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -800); // clamped at the right end
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0);
    app().frames(1);
    // The view clips its content to its rectangle.
    EXPECT_EQ(app().renderer().count(HeadlessRenderer::Kind::PushClip), 1u);
}

} // namespace
