/*
 * Checks who runs when the message bus broadcasts an event, with listeners kept by event name and
 * owner. Each test makes its own bus, and callbacks bump counters or append names that are
 * compared afterwards. An owner is either a plain address, removed by hand, or a weak pointer
 * whose expiry ends the listener.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/message_bus.h"

using namespace engine;

TEST(MessageBus, BroadcastReachesEveryListenerAndRemovalByOwnerEmptiesTheTable) {
    MessageBus bus;
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    bus.addListener("Add_Gold_ads", &ownerA, [&] { ++a; });
    bus.addListener("Add_Gold_ads", &ownerB, [&] { ++b; });
    bus.broadcast("Add_Gold_ads");
    EXPECT_EQ(a + b, 2);
    bus.removeListener("Add_Gold_ads", &ownerA);
    bus.broadcast("Add_Gold_ads");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(bus.hasEvent("Add_Gold_ads"));
    bus.removeListener("Add_Gold_ads", &ownerB);
    EXPECT_FALSE(bus.hasEvent("Add_Gold_ads"));
}

TEST(MessageBus, UnknownNamesAreLoggedErrorsThatChangeNothing) {
    log::setQuiet(true);
    log::clear();
    MessageBus bus;
    int calls = 0;
    int owner = 0;
    bus.addListener("Kept", &owner, [&] { ++calls; });
    bus.broadcast("Nobody");
    bus.removeListener("Nobody", &owner);
    // One line for the broadcast and one for the removal; neither creates the event or touches
    // "Kept".
    EXPECT_EQ(log::count("error: message bus"), 2u);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bus.listenerCount("Kept"), 1u);
}

TEST(MessageBus, AListenerOfADestroyedOwnerNeverRuns) {
    MessageBus bus;
    int calls = 0;
    auto owner = std::make_shared<int>(0);
    bus.addListener("Gold", std::weak_ptr<const void>(owner), [&] { ++calls; });
    bus.broadcast("Gold");
    // This was the only strong reference: the bus was given a weak one and does not keep the owner
    // alive.
    owner.reset();
    log::setQuiet(true);
    log::clear();
    bus.broadcast("Gold");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bus.hasEvent("Gold"));
    EXPECT_EQ(log::count("broadcasting 'Gold', which no listener holds"), 1u);
}

TEST(MessageBus, RemovedDuringABroadcastDoesNotRunAddedDuringItRunsFromTheNext) {
    MessageBus bus;
    std::vector<std::string> ran;
    int first = 0, second = 0, third = 0, late = 0;
    auto dying = std::make_shared<int>(0);
    bus.addListener("E", &first, [&] {
        ran.push_back("first");
        bus.removeListener("E", &second);
        // Captured by reference, so this drops the test's own and only strong pointer while the
        // broadcast is still running; the "dying" listener must then be passed over.
        dying.reset();
        bus.addListener("E", &late, [&] { ran.push_back("late"); });
    });
    bus.addListener("E", &second, [&] { ran.push_back("second"); });
    bus.addListener("E", std::weak_ptr<const void>(dying), [&] { ran.push_back("dying"); });
    bus.addListener("E", &third, [&] {
        ran.push_back("third");
        bus.removeListener("E", &third);  // a listener removing itself still finishes
    });
    bus.broadcast("E");
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    ran.clear();
    // Left in place, the first listener would run again and add another "late". The third has
    // already removed itself, so "late" is the only one remaining.
    bus.removeListener("E", &first);
    bus.broadcast("E");
    EXPECT_EQ(ran, (std::vector<std::string>{"late"}));
}

TEST(MessageBus, AWeakOwnerIsRemovedByItsOwnPointer) {
    MessageBus bus;
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<const void> weak = owner;
    bus.addListener("E", weak, [] {});
    // Removal matches the owner behind the weak pointer, so no raw address is needed.
    bus.removeListener("E", weak);
    EXPECT_FALSE(bus.hasEvent("E"));
}
