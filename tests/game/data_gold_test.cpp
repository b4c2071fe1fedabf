/*
 * Checks two operations that work on the current world's stored preferences: changing the gold
 * total and triggering a vibration. The gold change reads the stored number, adds to it within the
 * limits of a 32-bit integer, writes it back and returns it. Vibration reads its switch on each
 * call and goes through the world's haptics service, where a fake device counts the calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/haptics.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/data/data_events.h"
#include "game/data/data_manager.h"

using game::data::DataEvents;
using game::data::DataManager;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Gives each test its own world, built with a default configuration, so no gold is stored at the
// start.
class Gold : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::clear();
    }
    engine::World world{engine::WorldConfig{}};
};

TEST_F(Gold, AddsToTheStoredGoldAndHoldsAtTheLimits) {
    struct Case {
        int32_t stored, add, total;
        const char* logged;
    };
    // The sum stops at the 32-bit limits instead of wrapping: kMax - 5 plus 100 gives kMax. It may
    // go below zero, as 20 - 30 = -10 shows. The log line carries the total from before the
    // change.
    const Case cases[] = {
        {250, 0, 250, "_addGold===0   total==250"},
        {20, -30, -10, "_addGold===-30   total==20"},
        {0, 40, 40, "_addGold===40   total==0"},
        {kMax - 5, 100, kMax, "_addGold===100   total==2147483642"},
        {kMax, kMax, kMax, "_addGold===2147483647   total==2147483647"},
        {kMin + 5, -100, kMin, "_addGold===-100   total==-2147483643"},
        {kMin, kMin, kMin, "_addGold===-2147483648   total==-2147483648"},
        {kMax, kMin, -1, "_addGold===-2147483648   total==2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // Cleared for each case, so the count of 1 can only come from this call.
        engine::log::clear();
        world.prefs().setInt(DataEvents::Data_Total_Gold, c.stored);
        EXPECT_EQ(DataManager::OnChangeGold(c.add), c.total);
        EXPECT_EQ(world.prefs().getInt(DataEvents::Data_Total_Gold), c.total);
        EXPECT_EQ(engine::log::count(c.logged), 1u);
    }
}

TEST_F(Gold, AbsentGoldReadsAsZero) {
    EXPECT_EQ(DataManager::OnChangeGold(0), 0);
    // Even a change of 0 writes the total back, which creates the key.
    EXPECT_TRUE(world.prefs().hasKey(DataEvents::Data_Total_Gold));
}

TEST(Vibrate, OnlyWhenTheSwitchIsOnAndThroughTheWorldsHaptics) {
    engine::World world{engine::WorldConfig{}};
    engine::Haptics& haptics = world.service<engine::Haptics>();
    int onDevice = 0;
    // The fake device counts its calls and returns true for each of them.
    haptics.setDevice([&](float, int) { return ++onDevice > 0; });
    DataManager::OnVibrate();
    EXPECT_EQ(haptics.count(), 0u) << "absent switch reads 0: off";
    world.prefs().setInt(DataEvents::Data_vitate_state, 1);
    DataManager::OnVibrate();
    EXPECT_EQ(onDevice, 1);
    world.prefs().setInt(DataEvents::Data_vitate_state, 2);
    DataManager::OnVibrate();
    EXPECT_EQ(onDevice, 1) << "only 1 means on";
    haptics.setDevice(nullptr);
    world.prefs().setInt(DataEvents::Data_vitate_state, 1);
    DataManager::OnVibrate();  // no device: counted, nothing fails
    EXPECT_EQ(onDevice, 1);
    // Two of the four calls found the switch at 1, one with the device and one without; the calls
    // with the switch absent or at 2 are not counted.
    EXPECT_EQ(haptics.count(), 2u);
}

}  // namespace
