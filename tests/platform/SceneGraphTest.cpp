// Scene graph, reference counting and the life cycle of nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Layer.h"
#include "platform/Node.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;

namespace {

// Counts its destruction and its life-cycle hooks.
class ProbeNode : public Node {
public:
    // The autorelease pool owns the only count of the returned node, so a caller that needs it
    // beyond the current frame must add it to a parent or hold it in a RefPtr. The journal must
    // outlive the node, since the destructor writes to it.
    static ProbeNode* make(std::vector<std::string>* journal, const std::string& id) {
        auto* n = new ProbeNode();
        n->journal_ = journal;
        n->id_ = id;
        n->autorelease();
        return n;
    }
    ~ProbeNode() override {
        if (journal_) journal_->push_back("~" + id_);
    }
    // The base call comes first and enters the children, so a child's entry stands before its
    // parent's: "enter b", then "enter a".
    void onEnter() override {
        Node::onEnter();
        journal_->push_back("enter " + id_);
    }
    // Mirrors onEnter: the entry is written before the base call takes the children out, so the
    // parent's exit comes first.
    void onExit() override {
        journal_->push_back("exit " + id_);
        Node::onExit();
    }
    std::vector<std::string>* journal_ = nullptr;
    std::string id_;
};

// Lists the child names in the order the parent holds them, which is what the z-order test
// compares.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* c : parent->getChildren()) out.push_back(c->getName());
    return out;
}

class SceneGraphTest : public HeadlessTest {};

} // namespace

TEST_F(SceneGraphTest, RefCountingAndAutoreleasePool) {
    std::vector<std::string> journal;
    {
        ProbeNode* n = ProbeNode::make(&journal, "a");
        EXPECT_EQ(n->getReferenceCount(), 1u);
        // The second count is what carries the node past the end of the frame; without it the step
        // below would destroy it.
        RefPtr<ProbeNode> held(n);
        EXPECT_EQ(n->getReferenceCount(), 2u);
        app().step(); // the pool drops the create count
        EXPECT_EQ(n->getReferenceCount(), 1u);
        EXPECT_TRUE(journal.empty());
    }
    // Leaving the scope drops the last count, and the node dies at once, with no frame needed.
    EXPECT_EQ(journal, std::vector<std::string>{"~a"});

    // Not retained by anyone: gone after the frame.
    journal.clear();
    ProbeNode::make(&journal, "b");
    EXPECT_TRUE(journal.empty());
    app().step();
    EXPECT_EQ(journal, std::vector<std::string>{"~b"});
}

TEST_F(SceneGraphTest, WeakPtrSeesDestruction) {
    WeakPtr<Node> weak;
    {
        RefPtr<Node> n = Node::create();
        weak = WeakPtr<Node>(n.get());
        // Drains the pool, so that the RefPtr is the sole owner and the end of the scope really
        // destroys the node.
        app().step();
        EXPECT_TRUE(weak.isAlive());
        EXPECT_EQ(weak.get(), n.get());
    }
    // A weak pointer adds no count; it turns null when the node dies rather than keeping the old
    // address.
    EXPECT_FALSE(weak.isAlive());
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(SceneGraphTest, ZOrderAndInsertionOrder) {
    Node* root = runScene();
    auto add = [&](const char* name, int z) {
        Node* n = Node::create();
        root->addChild(n, z, name);
        return n;
    };
    add("a", 0);
    add("b", -1);
    add("c", 2);
    add("d", 0);
    Node* e = add("e", -1);
    // Sorted by z, and by insertion among equals: b and e at -1, a and d at 0, c at 2.
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "e", "a", "d", "c"}));
    e->setLocalZOrder(0); // goes after the other z-0 children
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "a", "d", "e", "c"}));
    EXPECT_EQ(root->getChildByName("c")->getLocalZOrder(), 2);
    EXPECT_EQ(root->getChildByName("zz"), nullptr);
    Node* tagged = Node::create();
    // An int as third argument is a tag, where a string is a name.
    root->addChild(tagged, 0, 77);
    EXPECT_EQ(root->getChildByTag(77), tagged);
}

TEST_F(SceneGraphTest, DrawOrderPutsNegativeZBeforeTheParent) {
    Scene* scene = runScene();
    // Each layer has its own red value, so a draw call can be traced back to its layer by colour
    // alone.
    auto* parent = LayerColor::create(Color4B(10, 0, 0, 255), 10, 10);
    auto* below = LayerColor::create(Color4B(20, 0, 0, 255), 10, 10);
    auto* above = LayerColor::create(Color4B(30, 0, 0, 255), 10, 10);
    auto* hidden = LayerColor::create(Color4B(40, 0, 0, 255), 10, 10);
    hidden->setVisible(false);
    // Added before the lower layer, so the expected order can only come from the z values.
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    parent->addChild(hidden, 2);
    scene->addChild(parent);
    app().step();
    std::vector<int> reds;
    for (const auto& call : app().renderer().lastFrame()) reds.push_back(call.firstColor.r);
    // Below (20) is drawn before its own parent (10), above (30) after it, and the invisible layer
    // (40) issues no draw call.
    EXPECT_EQ(reds, (std::vector<int>{20, 10, 30}));
}

TEST_F(SceneGraphTest, DefaultsOfNodeKinds) {
    EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(Layer::create()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(1600, 900));
    EXPECT_EQ(Scene::create()->getContentSize(), Size(1600, 900));
    LayerColor* lc = LayerColor::create(Color4B(1, 2, 3, 4), 50, 60);
    EXPECT_EQ(lc->getContentSize(), Size(50, 60));
    EXPECT_EQ(lc->getColor(), Color3B(1, 2, 3));
    // The alpha of the Color4B becomes the node's opacity; the other three parts become its
    // colour.
    EXPECT_EQ(lc->getOpacity(), 4);
    LayerGradient* lg = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 128));
    EXPECT_EQ(lg->getStartColor(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(lg->getEndColor(), Color4B(0, 0, 255, 128));
}

TEST_F(SceneGraphTest, BoundingBoxAndSpaceConversion) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    scene->addChild(parent);
    Node* n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(10, 10);
    parent->addChild(n);

    // The box is in the parent's space, so the parent's scale of 2 plays no part. With the anchor
    // in the middle of 40 x 20 and the position at (10, 10), it spans x -10 to 30 and y 0 to 20.
    Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), -10);
    EXPECT_FLOAT_EQ(box.getMinY(), 0);
    EXPECT_FLOAT_EQ(box.size.width, 40);

    n->setScaleX(0.5f);
    n->setScaleY(2);
    box = n->getBoundingBox();
    // The node's own scale does count: 40 * 0.5 = 20 wide and 20 * 2 = 40 high.
    EXPECT_FLOAT_EQ(box.size.width, 20);
    EXPECT_FLOAT_EQ(box.size.height, 40);

    // Positive rotation is clockwise: the node's x axis turns towards -y.
    n->setScale(1);
    n->setRotation(90);
    box = n->getBoundingBox();
    // A quarter turn swaps the sides of the 40 x 20 box; the tolerance absorbs the rounding of
    // sine and cosine.
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
    Vec2 rightEdge = n->convertToWorldSpace(Vec2(40, 10)); // 20 right of the anchor
    Vec2 anchorWorld = n->convertToWorldSpace(Vec2(20, 10));
    // The anchor sits on the node's position (10, 10), which the parent doubles and shifts: 100 +
    // 10 * 2 = 120 and 50 + 10 * 2 = 70.
    EXPECT_NEAR(anchorWorld.x, 120, 1e-3);
    EXPECT_NEAR(anchorWorld.y, 70, 1e-3);
    EXPECT_NEAR(rightEdge.x, anchorWorld.x, 1e-3);
    EXPECT_LT(rightEdge.y, anchorWorld.y); // clockwise
    // Going back through the inverse transform must return the point that was converted, rotation
    // and both scales included.
    Vec2 back = n->convertToNodeSpace(rightEdge);
    EXPECT_NEAR(back.x, 40, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
    // The AR variant measures from the anchor instead of the lower left corner, so the anchor
    // itself maps to 0.
    EXPECT_NEAR(n->convertToNodeSpaceAR(anchorWorld).x, 0, 1e-3);

    // Flipped edge-on about the vertical axis: no width left.
    n->setRotation(0);
    n->setRotationAroundY(90);
    EXPECT_NEAR(n->getBoundingBox().size.width, 0, 1e-3);
}

TEST_F(SceneGraphTest, NormalizedPositionFollowsTheParent) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* n = Node::create();
    parent->addChild(n);
    n->setNormalizedPosition(Vec2(0.5f, 0.25f));
    // The fraction is applied to the parent's size: 0.5 * 200 = 100 and 0.25 * 100 = 25. Neither a
    // scene nor a frame is needed for the position to be right.
    EXPECT_EQ(n->getPosition(), Vec2(100, 25));
    parent->setContentSize(Size(400, 100));
    EXPECT_EQ(n->getPosition(), Vec2(200, 25));
    // An explicit position replaces the one derived from the fraction.
    n->setPosition(3, 4);
    EXPECT_EQ(n->getPosition(), Vec2(3, 4));
}

TEST_F(SceneGraphTest, OpacityCascadesOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(true);
    // Switching the flag on reaches children that are already attached: 128 * 128 / 255 is 64
    // after rounding down.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);

    Scene* scene = runScene();
    auto* panel = LayerColor::create(Color4B(0, 0, 0, 255), 10, 10);
    panel->setCascadeOpacityEnabled(true);
    panel->setOpacity(100);
    auto* inner = LayerColor::create(Color4B(0, 0, 0, 200), 10, 10);
    panel->addChild(inner);
    scene->addChild(panel);
    app().step();
    ASSERT_EQ(app().renderer().lastFrame().size(), 2u);
    // Index 1 is the inner layer, because a child with z 0 is drawn after its parent. Its alpha is
    // scaled by the panel's opacity in integer arithmetic: 200 * 100 / 255 = 78.
    EXPECT_EQ(app().renderer().lastFrame()[1].firstColor.a, 200 * 100 / 255);
}

TEST_F(SceneGraphTest, EnterAndExitFollowTheRunningTree) {
    std::vector<std::string> journal;
    Scene* scene = runScene();
    ProbeNode* a = ProbeNode::make(&journal, "a");
    ProbeNode* b = ProbeNode::make(&journal, "b");
    // The parent is not running yet, so attaching b triggers no hook; both nodes enter when a
    // joins the running scene.
    a->addChild(b);
    EXPECT_FALSE(a->isRunning());
    scene->addChild(a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(a->getScene(), scene);
    EXPECT_EQ(b->getParent(), a);
    // No frame has passed since creation, so the pool still holds both nodes and they may be used
    // after the removal.
    a->removeFromParent();
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter b", "enter a", "exit a", "exit b"}));
    // Drains the pool. ProbeNode's destructor writes "~a" before the Node part lets go of its
    // children, so "~b" comes last.
    app().step();
    EXPECT_EQ(journal.back(), "~b");
}

TEST_F(SceneGraphTest, RemoveAllChildrenCleansUp) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    scene->addChild(parent);
    int fired = 0;
    for (int i = 0; i < 3; ++i) {
        Node* c = Node::create();
        parent->addChild(c);
        // Every child gets both a timer and an action, since clean-up has to drop both kinds.
        c->scheduleOnce([&](float) { ++fired; }, 0.1f, "t");
        c->runAction(MoveBy::create(1, Vec2(10, 0)));
    }
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // Runs well past the 0.1 s due time, so a timer that survived the removal would show up in the
    // count.
    app().advance(0.5);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Director::getInstance().getActionManager().getNumberOfRunningActions(), 0u);
}

// A node removed from its parent inside its own callback stays alive until the callback returns.
TEST_F(SceneGraphTest, NodeRemovedInsideItsOwnCallbacksStaysAlive) {
    std::vector<std::string> journal;
    Scene* scene = runScene();

    // Timer.
    ProbeNode* timerNode = ProbeNode::make(&journal, "timer");
    scene->addChild(timerNode);
    timerNode->scheduleOnce(
        [&, timerNode](float) {
            // The frames run so far have emptied the pool, so the scene held the last lasting
            // count. The node must outlive this call for the next line to read its id.
            timerNode->removeFromParent();
            journal.push_back("after remove " + timerNode->id_); // still a valid object
        },
        0.1f, "bye");

    // Action (call-function).
    ProbeNode* actionNode = ProbeNode::make(&journal, "action");
    scene->addChild(actionNode);
    actionNode->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&, actionNode] {
        // Removal cleans up the node's actions, including the sequence that is running this very
        // function.
        actionNode->removeFromParent();
        journal.push_back("after remove " + actionNode->id_);
    })));

    // Custom event.
    ProbeNode* eventNode = ProbeNode::make(&journal, "event");
    scene->addChild(eventNode);
    EventListenerCustom* listener =
        Director::getInstance().getEventDispatcher().addCustomEventListener("GONE", [&, eventNode](EventCustom*) {
            eventNode->removeFromParent();
            journal.push_back("after remove " + eventNode->id_);
        });

    // Touch.
    ProbeNode* touchNode = ProbeNode::make(&journal, "touch");
    scene->addChild(touchNode);
    auto* tl = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so the rest of the tap belongs to a listener whose node has
    // already left the scene.
    tl->onTouchBegan = [&, touchNode](Touch*, Event*) {
        touchNode->removeFromParent();
        journal.push_back("after remove " + touchNode->id_);
        return true;
    };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(tl, touchNode);

    app().advance(0.2);
    Director::getInstance().getEventDispatcher().dispatchCustomEvent("GONE");
    Director::getInstance().getEventDispatcher().removeEventListener(listener);
    app().tap(Vec2(5, 5));
    // One more frame lets the pool release what the last callbacks removed, so that each "~" entry
    // is in the journal.
    app().step();

    // Gives the index of the first match, or the journal's size if the entry is missing. The two
    // asserts below rule that out first: a missing "~" entry would otherwise rank after everything
    // and pass the order check.
    auto pos = [&](const std::string& s) { return std::find(journal.begin(), journal.end(), s) - journal.begin(); };
    for (std::string id : {"timer", "action", "event", "touch"}) {
        SCOPED_TRACE(id);
        ASSERT_LT(pos("after remove " + id), static_cast<long>(journal.size()));
        ASSERT_LT(pos("~" + id), static_cast<long>(journal.size()));
        EXPECT_LT(pos("exit " + id), pos("after remove " + id));
        EXPECT_LT(pos("after remove " + id), pos("~" + id));
    }
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SceneGraphTest, ReparentingKeepsTheNode) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->addChild(child);
    // Drops the creation count, so a is the child's only owner and the move below must not release
    // it on the way.
    app().step();
    b->addChild(child);
    app().step();
    EXPECT_EQ(child->getParent(), b);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    EXPECT_TRUE(child->isRunning());
    // Only b's count is left: the move neither leaked a's count nor added a second one.
    EXPECT_EQ(child->getReferenceCount(), 1u);
}
