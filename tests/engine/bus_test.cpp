#include <gtest/gtest.h>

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
    EXPECT_EQ(log::count("error: message bus"), 2u);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bus.listenerCount("Kept"), 1u);
}
