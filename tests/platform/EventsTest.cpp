// Custom events and touch dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Layer.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;

namespace {

// Checks who receives custom events and touches, and in what order, including when listeners come
// and go during a dispatch. Handlers write to a journal, so a test can also see that a listener
// was not called. Custom events go by name to the listeners of that name. A touch is offered to
// listeners in priority order; those that claim it at the start get its later phases, and a
// claiming listener that swallows keeps it from the ones behind.
class EventTest : public HeadlessTest {
protected:
    EventDispatcher& events() { return Director::getInstance().getEventDispatcher(); }

    // A listener on `node` that claims touches inside the node (when `claim`) and logs as `id`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& id, bool swallow = true, bool claim = true) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The captures are copies, so node and id stay valid after listen() returns, even where id
        // came from a temporary string. The node itself is held as a bare pointer and has to
        // outlive the listener's use.
        l->onTouchBegan = [=, this](Touch* t, Event*) {
            Vec2 p = node->convertToNodeSpace(t->getLocation());
            Size s = node->getContentSize();
            bool inside = p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
            // Logged before the decision, so "began" means that the listener was asked, not that
            // it claimed the touch.
            journal.push_back("began " + id);
            return claim && inside;
        };
        l->onTouchMoved = [=, this](Touch*, Event*) { journal.push_back("moved " + id); };
        l->onTouchEnded = [=, this](Touch*, Event*) { journal.push_back("ended " + id); };
        l->onTouchCancelled = [=, this](Touch*, Event*) { journal.push_back("cancelled " + id); };
        events().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    std::vector<std::string> journal;
};

} // namespace

TEST_F(EventTest, CustomEventsReachListenersOfTheirName) {
    std::vector<std::string> got;
    // The payload travels as an untyped pointer: the handler has to cast it back to the type that
    // was passed, and the value has to live until the dispatch returns.
    int payload = 42;
    events().addCustomEventListener("GAME_STARTED", [&](EventCustom* e) {
        got.push_back("a " + e->getEventName() + " " + std::to_string(*static_cast<int*>(e->getUserData())));
    });
    events().addCustomEventListener("GAME_STARTED", [&](EventCustom*) { got.push_back("b"); });
    events().addCustomEventListener("ROUND_OVER", [&](EventCustom*) { got.push_back("other"); });
    events().dispatchCustomEvent("GAME_STARTED", &payload);
    EXPECT_EQ(got, (std::vector<std::string>{"a GAME_STARTED 42", "b"}));

    got.clear();
    events().removeCustomEventListeners("GAME_STARTED");
    events().dispatchCustomEvent("GAME_STARTED", &payload);
    events().dispatchCustomEvent("ROUND_OVER");
    // The listener for the other name is untouched by the removal, and an event without user data
    // reaches it all the same.
    EXPECT_EQ(got, std::vector<std::string>{"other"});
    EXPECT_EQ(events().customListenerCount("GAME_STARTED"), 0u);
}

TEST_F(EventTest, ListenersAddedOrRemovedDuringADispatch) {
    std::vector<std::string> got;
    // Declared ahead of the handlers, which capture the variables by reference and read them when
    // they run. By then the registrations below have filled them in.
    EventListenerCustom* second = nullptr;
    EventListenerCustom* third = nullptr;
    events().addCustomEventListener("E", [&](EventCustom*) {
        got.push_back("first");
        events().removeEventListener(second); // not called afterwards
        events().addCustomEventListener("E", [&](EventCustom*) { got.push_back("added"); });
    });
    second = events().addCustomEventListener("E", [&](EventCustom*) { got.push_back("second"); });
    third = events().addCustomEventListener("E", [&](EventCustom*) {
        got.push_back("third");
        events().removeEventListener(third); // removes itself while running
    });
    events().dispatchCustomEvent("E");
    // "second" was registered when the dispatch began, yet its removal takes effect at once.
    // "added" has to wait for the next dispatch.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "third"}));
    got.clear();
    events().dispatchCustomEvent("E");
    // "first" adds one more listener on this pass too, but that one is not called yet, so "added"
    // appears once.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "added"}));

    // Removing every listener of the name from inside a dispatch.
    got.clear();
    events().removeCustomEventListeners("E");
    events().addCustomEventListener("E", [&](EventCustom*) {
        got.push_back("x");
        events().removeCustomEventListeners("E");
    });
    events().addCustomEventListener("E", [&](EventCustom*) { got.push_back("y"); });
    events().dispatchCustomEvent("E");
    events().dispatchCustomEvent("E");
    // "x" clears the name while it runs, so "y" is not reached in the same dispatch, and the
    // second dispatch finds no listeners.
    EXPECT_EQ(got, std::vector<std::string>{"x"});
}

// A dialog's button beats the dialog's full-screen blocker, which beats the scene beneath.
TEST_F(EventTest, TouchPriorityFollowsTheSceneGraph) {
    Scene* scene = runScene();
    Layer* table = Layer::create();
    scene->addChild(table);
    Node* card = Node::create();
    card->setContentSize(Size(100, 100));
    card->setPosition(700, 400);
    table->addChild(card);
    // The table does not swallow, so it would show up in the journal whenever a touch got through
    // to it.
    listen(table, "table", false);
    listen(card, "card");

    Layer* dialog = Layer::create(); // full screen
    scene->addChild(dialog, 1000);
    Node* button = Node::create();
    button->setContentSize(Size(200, 80));
    button->setPosition(700, 200);
    dialog->addChild(button);
    listen(dialog, "blocker"); // swallows everything
    listen(button, "button");

    app().tap(Vec2(750, 240)); // on the button
    // The button claims and swallows the touch, so even its own parent, the blocker, is not asked.
    EXPECT_EQ(journal, (std::vector<std::string>{"began button", "ended button"}));

    journal.clear();
    app().tap(Vec2(750, 450)); // on the card, under the dialog
    // The button is asked first but declines, as the point is outside it. An unclaimed touch is
    // not swallowed and moves on to the blocker, which stops it before the card.
    EXPECT_EQ(journal, (std::vector<std::string>{"began button", "began blocker", "ended blocker"}));

    journal.clear();
    // Taking the dialog out silences its button as well; neither listener is removed by hand.
    dialog->removeFromParent();
    app().tap(Vec2(750, 450));
    EXPECT_EQ(journal, (std::vector<std::string>{"began card", "ended card"}));

    // Without swallowing, a touch claimed by the child goes on to the parent.
    journal.clear();
    card->removeFromParent();
    Node* chip = Node::create();
    chip->setContentSize(Size(50, 50));
    table->addChild(chip);
    listen(chip, "chip", false);
    // One move between start and end, which gives the single "moved" pair below.
    app().drag(Vec2(10, 10), Vec2(20, 20), 1);
    EXPECT_EQ(journal,
        (std::vector<std::string>{
            "began chip", "began table", "moved chip", "moved table", "ended chip", "ended table"}));
}

TEST_F(EventTest, OnlyClaimingListenersGetTheRestOfTheTouch) {
    Scene* scene = runScene();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    // This listener would swallow, but it returns false from the start of the touch. It therefore
    // sees none of the moves and no end.
    listen(layer, "no", true, false);
    app().drag(Vec2(1, 1), Vec2(5, 5));
    EXPECT_EQ(journal, std::vector<std::string>{"began no"});
}

TEST_F(EventTest, DisabledRemovedAndNonRunningListeners) {
    Scene* scene = runScene();
    Layer* a = Layer::create();
    scene->addChild(a);
    auto* la = listen(a, "a");
    la->setEnabled(false);
    Layer* offstage = Layer::create(); // never added: not running
    listen(offstage, "offstage");
    Layer* hidden = Layer::create();
    hidden->setVisible(false);
    // Placed beneath the other layer and, below, set not to swallow, so the first tap shows
    // whether anything above it takes the touch.
    scene->addChild(hidden, -1);
    auto* lh = listen(hidden, "hidden", false);

    app().tap(Vec2(5, 5));
    // Visibility plays no part in dispatch: hiding a node does not stop its touches, whereas
    // disabling the listener or keeping the node out of the running scene does.
    EXPECT_EQ(journal, (std::vector<std::string>{"began hidden", "ended hidden"})); // hidden still fires

    journal.clear();
    events().removeEventListener(lh);
    la->setEnabled(true);
    app().tap(Vec2(5, 5));
    EXPECT_EQ(journal, (std::vector<std::string>{"began a", "ended a"}));

    // A listener removed between began and ended gets nothing more.
    journal.clear();
    // Start and end are sent separately, since tap() leaves no room to remove the listener in
    // between.
    app().touchBegan(Vec2(5, 5));
    events().removeEventListener(la);
    app().touchEnded(Vec2(5, 5));
    // A claim does not outlive its listener: neither an end nor a cancel is delivered.
    EXPECT_EQ(journal, std::vector<std::string>{"began a"});
}

TEST_F(EventTest, RemovingAListenerDuringTouchDispatch) {
    Scene* scene = runScene();
    Layer* top = Layer::create();
    Layer* bottom = Layer::create();
    scene->addChild(bottom);
    scene->addChild(top, 1);
    EventListenerTouchOneByOne* lower = listen(bottom, "bottom");
    auto* upper = EventListenerTouchOneByOne::create();
    upper->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("began top");
        events().removeEventListener(lower);
        // Declining leaves the touch open for the layer below, so only the removal can explain why
        // "bottom" is not asked.
        return false;
    };
    events().addEventListenerWithSceneGraphPriority(upper, top);
    app().tap(Vec2(1, 1));
    EXPECT_EQ(journal, std::vector<std::string>{"began top"});
}

TEST_F(EventTest, FixedPriorityListenersAroundTheSceneGraph) {
    Scene* scene = runScene();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    // The layer claims without swallowing; otherwise the touch would not get as far as the "late"
    // listener.
    listen(layer, "graph", false);
    auto fixed = [&](int priority, const std::string& id) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [=, this](Touch*, Event*) {
            journal.push_back(id);
            return false;
        };
        events().addEventListenerWithFixedPriority(l, priority);
    };
    fixed(5, "late");
    fixed(-5, "early");
    app().tap(Vec2(1, 1));
    // Negative priorities run before the scene graph and positive ones after it. The fixed
    // listeners decline, so the end goes to the layer alone.
    EXPECT_EQ(journal, (std::vector<std::string>{"early", "began graph", "late", "ended graph"}));
}

TEST_F(EventTest, ListenersOfACleanedUpNodeAreRemoved) {
    Scene* scene = runScene();
    Layer* l = Layer::create();
    scene->addChild(l);
    listen(l, "gone");
    l->removeFromParent();
    app().step();
    // Read after a step, so the test does not demand that the listeners are gone the moment the
    // node is removed.
    EXPECT_EQ(events().touchListenerCount(), 0u);
    app().tap(Vec2(1, 1));
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventTest, TouchLocationsAndDelta) {
    Scene* scene = runScene();
    Vec2 start, prev, now;
    auto* l = EventListenerTouchOneByOne::create();
    // Claiming is required here, as an unclaimed touch would send no moves and leave the three
    // points unset.
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        prev = t->getPreviousLocation();
        now = t->getLocation();
    };
    events().addEventListenerWithSceneGraphPriority(l, scene);
    app().touchBegan(Vec2(10, 10));
    app().touchMoved(Vec2(15, 12));
    app().touchMoved(Vec2(20, 20));
    app().touchEnded(Vec2(20, 20));
    EXPECT_EQ(start, Vec2(10, 10));
    // Each move overwrites the points, so they describe the last one: previous is the first move's
    // position, while start stays at the touch's beginning.
    EXPECT_EQ(prev, Vec2(15, 12));
    EXPECT_EQ(now, Vec2(20, 20));
}
