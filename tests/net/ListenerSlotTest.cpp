// Listener slots that know their owner: a screen that leaves empties only what is still its own.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "net/GameServerProxy.h"
#include "platform/Owned.h"
#include "tests/support/ScriptedServers.h"

namespace {

std::string env(int type, const std::string& ref, const std::string& data) {
    return testsupport::ScriptedGameServer::envelope(type, ref, data);
}

} // namespace

TEST(ListenerSlots, AScreenLeavingEmptiesOnlyTheSlotsThatStillHoldItsHandlers) {
    GameServerProxy p;
    plat::Lifetime lobby, table;
    std::vector<std::string> heard;

    // The lobby fills three slots; the table, built before the lobby leaves, takes two of them
    // over and fills the failure slot as well.
    p.lobbyActionDoneCallback.set(
        &lobby, [&](MessageTypes, const std::string&, const MessagePayload&) { heard.push_back("lobby done"); });
    p.serverMessageCallback.set(&lobby, [&](WSMessage*) { heard.push_back("lobby message"); });
    p.connectionStateCallback.set(&lobby, [&](ProxyConnectionState) { heard.push_back("lobby state"); });
    p.lobbyActionDoneCallback.set(
        &table, [&](MessageTypes, const std::string&, const MessagePayload&) { heard.push_back("table done"); });
    p.serverMessageCallback.set(&table, [&](WSMessage*) { heard.push_back("table message"); });
    p.lobbyActionFailedCallback.set(
        &table, [&](MessageTypes, const std::string&, const MessagePayload&) { heard.push_back("table failed"); });
    EXPECT_TRUE(p.connectionStateCallback.isOwnedBy(&lobby));
    EXPECT_FALSE(p.serverMessageCallback.isOwnedBy(&lobby));

    p.clearListenersOf(&lobby);
    EXPECT_FALSE(p.connectionStateCallback); // still the lobby's: emptied
    EXPECT_TRUE(p.lobbyActionDoneCallback.isOwnedBy(&table));
    EXPECT_TRUE(p.serverMessageCallback.isOwnedBy(&table));
    EXPECT_TRUE(p.lobbyActionFailedCallback.isOwnedBy(&table));

    p.processMessage(env(99, "t", "x")); // an unknown kind goes to the message slot
    p.processMessage(env(41, "", R"({"IsSuccess":false,"ErrorCode":"E"})"));
    EXPECT_EQ(heard, (std::vector<std::string>{"table message", "table failed"}));

    p.clearListenersOf(&table);
    EXPECT_FALSE(p.lobbyActionDoneCallback);
    EXPECT_FALSE(p.serverMessageCallback);
    EXPECT_FALSE(p.lobbyActionFailedCallback);
}

TEST(ListenerSlots, PlainAssignmentHasNoOwnerAndAnEmptyHandlerOwnsNothing) {
    GameServerProxy p;
    plat::Lifetime screen;
    int calls = 0;
    p.joinServerCallback.set(&screen, [&](JoinServerResponseData) { ++calls; });
    // Assigning over an owned handler drops the owner with it.
    p.joinServerCallback = [&](JoinServerResponseData) { calls += 10; };
    EXPECT_FALSE(p.joinServerCallback.clearIfOwnedBy(&screen));
    EXPECT_TRUE(p.joinServerCallback);
    p.processMessage(env(11, "", R"({"IsSuccess":true,"RefMessage":"","Lobbies":[]})"));
    EXPECT_EQ(calls, 10);

    p.joinServerCallback.set(&screen, nullptr);
    EXPECT_FALSE(p.joinServerCallback);
    EXPECT_FALSE(p.joinServerCallback.isOwnedBy(&screen));

    // An owner made where a gone one lived is never taken for it.
    alignas(plat::Lifetime) unsigned char place[sizeof(plat::Lifetime)];
    auto* first = new (place) plat::Lifetime();
    p.joinServerCallback.set(first, [&](JoinServerResponseData) { calls += 100; });
    first->~Lifetime();
    auto* second = new (place) plat::Lifetime();
    EXPECT_FALSE(p.joinServerCallback.isOwnedBy(second));
    EXPECT_FALSE(p.joinServerCallback.clearIfOwnedBy(second));
    second->~Lifetime();

    // disconnect empties its three slots whoever filled them.
    p.serverMessageCallback.set(&screen, [](WSMessage*) {});
    p.lobbyActionDoneCallback.set(&screen, [](MessageTypes, const std::string&, const MessagePayload&) {});
    p.connectionStateCallback.set(&screen, [](ProxyConnectionState) {});
    p.disconnect();
    EXPECT_FALSE(p.serverMessageCallback);
    EXPECT_FALSE(p.lobbyActionDoneCallback);
    EXPECT_TRUE(p.connectionStateCallback.isOwnedBy(&screen));
}
