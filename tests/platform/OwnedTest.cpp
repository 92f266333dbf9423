// Callables that belong to an owner: they run only while it lives, know whose they are, and are
// cleared from slots and the engine queue by their owner alone.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/Node.h"
#include "platform/Owned.h"
#include "platform/Scheduler.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;

namespace {

class Named : public Node {
public:
    std::string label;
};

Named* makeNamed(const std::string& label) {
    auto* n = new Named();
    n->init();
    n->label = label;
    return n; // owned by the caller: released by the test
}

} // namespace

class OwnedTest : public HeadlessTest {};

TEST_F(OwnedTest, ACallableRunsWithItsOwnerOnlyWhileTheOwnerLives) {
    Named* owner = makeNamed("first");
    std::vector<std::string> heard;
    std::function<void(int)> slot =
        owned<int>(owner, [&](Named& self, int n) { heard.push_back(self.label + " " + std::to_string(n)); });
    slot(1);
    EXPECT_TRUE(holdsOwned(slot, owner));
    owner->release(); // gone
    slot(2);
    EXPECT_EQ(heard, std::vector<std::string>{"first 1"});
    EXPECT_TRUE(slot); // the slot still holds it, but it belongs to nobody now
    auto* callable = slot.target<Owned<void(int)>>();
    ASSERT_NE(callable, nullptr);
    EXPECT_FALSE(callable->alive());

    // A default-made callable has no owner and runs nothing.
    Owned<void(int)> none;
    none(3);
    EXPECT_FALSE(none.alive());
    EXPECT_EQ(none.owner(), nullptr);
}

TEST_F(OwnedTest, AnOwnerMadeWhereAGoneOneLivedIsNeverTakenForIt) {
    alignas(Lifetime) unsigned char place[sizeof(Lifetime)];
    auto* first = new (place) Lifetime();
    int runs = 0;
    std::function<void()> slot = owned<>(first, [&] { ++runs; });
    EXPECT_TRUE(holdsOwned(slot, first));
    first->~Lifetime();
    auto* second = new (place) Lifetime(); // the very same address
    EXPECT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    EXPECT_FALSE(holdsOwned(slot, second));
    EXPECT_FALSE(clearOwned(slot, second));
    slot();
    EXPECT_EQ(runs, 0);
    second->~Lifetime();
}

TEST_F(OwnedTest, AnOwnerClearsASlotOnlyWhileItStillHoldsItsOwnCallable) {
    Lifetime leaving, coming;
    std::vector<std::string> heard;
    std::function<void(const std::string&)> slot =
        owned<const std::string&>(&leaving, [&](const std::string& s) { heard.push_back("leaving " + s); });
    // The next screen installs its own before the first one leaves.
    slot = owned<const std::string&>(&coming, [&](const std::string& s) { heard.push_back("coming " + s); });
    EXPECT_FALSE(clearOwned(slot, &leaving));
    slot("a");
    EXPECT_TRUE(clearOwned(slot, &coming));
    EXPECT_FALSE(slot);

    // A plain function belongs to no owner.
    slot = [&](const std::string& s) { heard.push_back("plain " + s); };
    EXPECT_FALSE(clearOwned(slot, &coming));
    slot("b");
    EXPECT_EQ(heard, (std::vector<std::string>{"coming a", "plain b"}));

    // An engine object is known by its Ref, whatever class it is seen as.
    Named* node = makeNamed("n");
    slot = owned<const std::string&>(node, [&](Named&, const std::string&) {});
    EXPECT_TRUE(holdsOwned(slot, static_cast<Node*>(node)));
    EXPECT_TRUE(holdsOwned(slot, static_cast<Ref*>(node)));
    node->release();
    EXPECT_FALSE(slot.target<Owned<void(const std::string&)>>()->alive());
}

TEST_F(OwnedTest, AnOwnersPostedTaskRunsOnlyWhileItLivesAndItAloneWithdrawsIt) {
    Scheduler& scheduler = Director::getInstance().getScheduler();
    Named* node = makeNamed("node");
    Lifetime other;
    int ofNode = 0, ofOther = 0, plain = 0;
    scheduler.runOnEngineThread(owned<>(node, [&](Named&) { ++ofNode; }));
    scheduler.runOnEngineThread(owned<>(&other, [&] { ++ofOther; }));
    scheduler.runOnEngineThread([&] { ++plain; });
    node->release(); // gone before the next frame: its task runs nothing
    app().step();
    EXPECT_EQ(ofNode, 0);
    EXPECT_EQ(ofOther, 1);
    EXPECT_EQ(plain, 1);

    scheduler.runOnEngineThread(owned<>(&other, [&] { ++ofOther; }));
    scheduler.runOnEngineThread([&] { ++plain; });
    Lifetime third;
    EXPECT_EQ(scheduler.withdraw(&third), 0u);
    EXPECT_EQ(scheduler.withdraw(&other), 1u);
    app().step();
    EXPECT_EQ(ofOther, 1);
    EXPECT_EQ(plain, 2);
}
