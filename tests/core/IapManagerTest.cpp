/*
 * Exercises IAPManager against a scripted store plugin. The manager registers itself as the
 * plugin's listener, and the tests play the store by calling the listener methods. Those results
 * are queued on the scheduler, so callbacks and state change only once pump() runs the queue.
 */
#include <gtest/gtest.h>

#include "core/IAPManager.h"
#include "platform/Scheduler.h"
#include "tests/support/ScriptedServices.h"

namespace {

using testsupport::ScopedPlugin;
using testsupport::ScriptedIapPlugin;

plat::IapProduct product(const std::string& name, double price = 0.99) {
    plat::IapProduct p;
    p.name = name;
    p.id = name + "_id";
    p.priceValue = price;
    p.type = 1;
    return p;
}

class IapManagerTest : public ::testing::Test {
protected:
    // Installs the scripted plugin before the manager member is built, since iap is declared ahead
    // of it. Members are destroyed in reverse, so the manager also goes first.
    IapManagerTest() : iap(plat::installIapPlugin, std::make_unique<ScriptedIapPlugin>()) {}
    void SetUp() override { pump(); }
    // TearDown runs before the fixture's members are destroyed, so work still queued for the
    // manager runs while it is alive and cannot leak into the next test.
    void TearDown() override { pump(); }
    static void pump() { plat::Scheduler::getInstance().runQueuedFunctions(); }

    ScopedPlugin<plat::IapPlugin, ScriptedIapPlugin> iap;
    IAPManager manager;
};

// The second init arrives while the first is unanswered: it adds its callback but must not start
// the plugin or register the listener again. One answer then serves both callbacks in the order
// they came.
TEST_F(IapManagerTest, InitWhilePendingKeepsEveryCallbackAndStartsThePluginOnce) {
    std::vector<std::string> answers;
    manager.init([&](bool ok) { answers.push_back(std::string("first:") + (ok ? "ok" : "no")); });
    manager.init([&](bool ok) { answers.push_back(std::string("second:") + (ok ? "ok" : "no")); });
    EXPECT_EQ(iap->initCount(), 1);
    EXPECT_EQ(iap->setListenerCount(), 1);
    EXPECT_EQ(iap->listener(), &manager);
    EXPECT_FALSE(manager.initialized);

    iap->listener()->onInitialized(true);
    EXPECT_TRUE(answers.empty()) << "results are handled on the engine thread";
    pump();
    EXPECT_EQ(answers, (std::vector<std::string>{"first:ok", "second:ok"}));
    EXPECT_TRUE(manager.initialized);
    EXPECT_EQ(iap->refreshCount(), 1);

    // Initialised: refresh and answer at once, no second registration.
    bool again = false;
    // No pump is needed here: an initialised manager answers inside init() itself, and the refresh
    // count goes from 1 to 2.
    manager.init([&](bool ok) { again = ok; });
    EXPECT_TRUE(again);
    EXPECT_EQ(iap->initCount(), 1);
    EXPECT_EQ(iap->setListenerCount(), 1);
    EXPECT_EQ(iap->refreshCount(), 2);
}

// A failed answer ends the pending state without asking for a refresh, so the next init() reaches
// the plugin again and the count becomes 2.
TEST_F(IapManagerTest, FailedInitialisationIsNotInitialisedAndCanBeRetried) {
    int falseAnswers = 0;
    manager.init([&](bool ok) { falseAnswers += ok ? 0 : 1; });
    iap->listener()->onInitialized(false);
    pump();
    EXPECT_EQ(falseAnswers, 1);
    EXPECT_FALSE(manager.initialized);
    EXPECT_EQ(iap->refreshCount(), 0);

    bool ok = false;
    manager.init([&](bool r) { ok = r; });
    EXPECT_EQ(iap->initCount(), 2);
    iap->listener()->onInitialized(true);
    pump();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(manager.initialized);
}

TEST_F(IapManagerTest, PurchaseOutcomesReachThePurchaseCallback) {
    struct Outcome {
        IapRequestResult result;
        std::string name;
        std::string message;
    };
    std::vector<Outcome> outcomes;
    // Results while no callback is set are dropped.
    manager.onSuccess(product("early"));
    // Drains the early result while no callback is set. Left in the queue, it could run after the
    // callback is assigned and add a fourth outcome.
    pump();

    manager.purchaseCallback = [&](IapRequestResult r, const plat::IapProduct& p, const std::string& m) {
        outcomes.push_back({r, p.name, m});
    };
    manager.onSuccess(product("gold"));
    manager.onFailure(product("silver"), "card declined");
    manager.onCanceled(product("bronze"));
    // Consumption is not a purchase outcome: four listener calls give three outcomes.
    manager.onConsumed(product("gold"), "consumed");
    pump();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].result, IapRequestResult::Success);
    EXPECT_EQ(outcomes[0].name, "gold");
    EXPECT_EQ(outcomes[0].message, "");
    EXPECT_EQ(outcomes[1].result, IapRequestResult::Failure);
    EXPECT_EQ(outcomes[1].message, "card declined");
    EXPECT_EQ(outcomes[2].result, IapRequestResult::Canceled);
    EXPECT_EQ(outcomes[2].message, "");
    // Pins the numeric value, so reordering the enumerators shows up here.
    EXPECT_EQ(static_cast<int>(IapRequestResult::Canceled), 3);
}

// The failure callback gets an empty list with the error text, while manager.products still holds
// the two products from the earlier success.
TEST_F(IapManagerTest, ProductListFailureKeepsThePreviousList) {
    std::vector<std::tuple<bool, size_t, std::string>> deliveries;
    manager.productsCallback = [&](bool ok, const std::vector<plat::IapProduct>& list, const std::string& error) {
        deliveries.emplace_back(ok, list.size(), error);
    };
    manager.onProductRequestSuccess({product("a"), product("b", 4.99)});
    pump();
    manager.onProductRequestFailure("store unreachable");
    pump();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0], std::make_tuple(true, size_t{2}, std::string()));
    EXPECT_EQ(deliveries[1], std::make_tuple(false, size_t{0}, std::string("store unreachable")));
    ASSERT_EQ(manager.products.size(), 2u);
    EXPECT_EQ(manager.products[1].name, "b");
}

// The instance lives in a static pointer and so outlasts this test; the other tests use a manager
// of their own.
TEST(IapManagerInstance, IsCreatedOnFirstUseAndKept) {
    IAPManager* first = IAPManager::getInstance();
    EXPECT_EQ(first, IAPManager::_instance);
    EXPECT_EQ(IAPManager::getInstance(), first);
}

} // namespace
