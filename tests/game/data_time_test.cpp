/*
 * Checks the time functions: formatting of durations, payment for time away, local day boundaries
 * and reading of saved values. TimeManger takes its clock and zone offset from two replaceable
 * functions, which the fixture sets to a fixed moment and zone and puts back afterwards. Saved
 * start time and earning rate are texts in the world's preferences, so damaged text is tested as
 * well. Payments use big integers and are not limited to 64 bits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "game/data/data_events.h"
#include "game/data/time_manger.h"

using game::data::BigInt;
using game::data::DataEvents;
using game::data::TimeManger;

namespace {

// 2025-12-29 09:20:00 UTC, a Monday.
constexpr int64_t kNow = 1767000000;

class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::clear();
        at(kNow, 0);
        zone(8 * 3600);
    }
    // Now and UtcOffset are shared static state; without this the fixed clock would remain for
    // tests that run later.
    void TearDown() override { TimeManger::UseSystemClock(); }

    // The clock reads `seconds` + `micros` after the Unix epoch.
    static void at(int64_t seconds, int64_t micros) {
        TimeManger::Now = [=] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(seconds) +
                                                         std::chrono::microseconds(micros));
        };
    }
    // A zone with one offset now and maybe another at the epoch (a summer-time difference).
    static void zone(int64_t offset, int64_t offsetAtEpoch) {
        // Only the exact time 0 gets the epoch offset; any other time gets the current one.
        TimeManger::UtcOffset = [=](int64_t t) { return t == 0 ? offsetAtEpoch : offset; };
    }
    static void zone(int64_t offset) { zone(offset, offset); }

    engine::World world{engine::WorldConfig{}};
};

TEST(Durations, ClockAndWordStyles) {
    struct Case {
        int32_t t, type;
        const char* text;
    };
    // Type 0 pads to two digits below a day and drops the padding from 86400 s on. Type 1 uses
    // words from one hour up, leaving out the seconds: 93780 s is 1 day, 2 hours and 3 minutes.
    // Shorter times use the clock style for the other types too.
    const Case cases[] = {
        {59, 0, "00:59"},
        {60, 0, "01:00"},
        {3599, 0, "59:59"},
        {3600, 0, "01:00:00"},
        {86400, 0, "24:0:0"},
        {93785, 0, "26:3:5"},
        {7509, 0, "02:05:09"},
        {309, 0, "05:09"},
        {9, 0, "00:09"},
        {0, 0, "00:00"},
        {3660, 1, "1hour1minute"},
        {90061, 1, "1day1hour1minute"},
        {93780, 1, "1day2hour3minute"},
        {7500, 1, "2hour5minute"},
        {309, 1, "05:09"},
        {9, 7, "00:09"},
        {86400, 1, "1day0hour0minute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " type " + std::to_string(c.type));
        EXPECT_EQ(TimeManger::parseTimeSeconds(c.t, c.type), c.text);
    }
}

TEST(OfflineEarnings, PaidInHourlyTiers) {
    struct Case {
        int32_t seconds;
        int64_t k;  // the payment is r * k
    };
    // Only full minutes count, at 12 each in the first hour and 6 in the second: 3660 s gives 720
    // + 6 = 726. From 18000 s the listed factors grow by 0.6 a minute, cut to a whole number:
    // 28860 s gives 1440 + 181 * 0.6 = 1548.6, so 1548. One day is the limit.
    const Case cases[] = {
        {59, 0},       {60, 12},        {119, 12},     {3600, 720},   {3660, 726},
        {7200, 1080},  {7260, 1083},    {14460, 1440}, {18000, 1440}, {18060, 1440},
        {28800, 1548}, {28860, 1548},   {28920, 1549}, {86400, 2124}, {86459, 2124},
        {86460, 2124}, {2000000, 2124}, {0, 0},        {-600, 0},
    };
    engine::log::setQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The factor is cut before it is multiplied by the rate: 7 * 1548 = 10836, where 7 *
        // 1548.6 would give 10840.
        EXPECT_EQ(TimeManger::OnChangeMoney(c.seconds, 7), BigInt(7 * c.k));
    }
    BigInt huge("123456789012345678901234567890");
    EXPECT_EQ(TimeManger::OnChangeMoney(86400, huge), huge * 2124);
    engine::log::clear();
    TimeManger::OnChangeMoney(119, 1);
    // 119 seconds hold one full minute, and that is the number logged.
    EXPECT_EQ(engine::log::count("<color=red>totalMinute = </color>1"), 1u);
}

TEST_F(Clock, CountdownIsEmptyWhenNothingIsLeft) {
    struct Case {
        int32_t seconds;
        const char* text;
    };
    // A running countdown starts with a space; zero or less gives an empty text without one.
    const Case cases[] = {{0, ""},           {-5, ""},       {-100000, ""},
                          {1, " 00:01"},     {75, " 01:15"}, {3600, " 01:00:00"},
                          {90000, " 25:0:0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimeManger::OnDaoJiShi(c.seconds), c.text);
    }
    // With a fraction on the clock the two readings may round the difference down by one second.
    at(kNow, 300000);
    std::string text = TimeManger::OnDaoJiShi(60);
    EXPECT_TRUE(text == " 01:00" || text == " 00:59") << text;
}

TEST_F(Clock, TimestampsAreUniversalSeconds) {
    at(kNow, 500000);
    EXPECT_DOUBLE_EQ(TimeManger::GetTimeStamp(), kNow + 0.5);
    EXPECT_DOUBLE_EQ(TimeManger::GetLiftTimes(30), kNow + 30.5);
}

// The result is the current second plus 300 plus the difference between the offset now and the
// offset at the epoch.
TEST_F(Clock, LocalBaseSecondsFollowTheZoneNowAgainstTheZoneAtTheEpoch) {
    at(kNow, 700000);
    EXPECT_EQ(TimeManger::OnAtGameTime(), kNow + 300) << "a steady offset cancels out; the fraction is cut";
    zone(3600, 0);  // one hour of summer time now, none at the epoch
    EXPECT_EQ(TimeManger::OnAtGameTime(), kNow + 3600 + 300);
    TimeManger::OnResetOfflineTime();
    // The reset stores the same value as decimal text: 3600 for the zone difference plus 300 makes
    // 3900.
    EXPECT_EQ(world.prefs().getString(DataEvents::Data_player_offline_time), std::to_string(kNow + 3900));
}

TEST_F(Clock, MidnightAndWeekdayAreLocal) {
    struct Case {
        int64_t offset;
        int64_t midnight;
        int32_t weekday;
    };
    // The clock stays at one moment and only the zone moves. In UTC+8 it is 17:20, so midnight
    // lies 62400 s back, at 1766937600. Weekdays count from Sunday as 0.
    const Case cases[] = {
        {8 * 3600, 1766937600, 1},    // Monday 17:20 in UTC+8; its midnight is 16:00 UTC the day before
        {-5 * 3600, 1766984400, 1},   // Monday 04:20 in UTC-5
        {-10 * 3600, 1766916000, 0},  // still Sunday 23:20 in UTC-10
        {0, 1766966400, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        zone(c.offset);
        EXPECT_EQ(TimeManger::OnGetActionTime(), c.midnight);
        EXPECT_EQ(TimeManger::GetWeekDay(), c.weekday);
    }
}

TEST_F(Clock, EarningsSinceTheStoredStart) {
    world.prefs().setString(DataEvents::Data_shouyi_money, "5");
    struct Case {
        int64_t ago;  // seconds between the stored start and now
        int64_t paid;
    };
    // The rate is 5 and, again, only full minutes pay, but 120 s still gives nothing. At 121 s
    // there are two minutes, so 5 * 24 = 120 is paid.
    const Case cases[] = {
        {-300, 0},                                                         // just reset: the start lies ahead
        {120, 0},  {121, 5 * 24}, {3600, 5 * 720}, {2 * 86400, 5 * 2124},  // capped at one day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ago);
        EXPECT_EQ(TimeManger::DateStringFromNow(std::to_string(kNow - c.ago)), BigInt(c.paid));
    }
    engine::log::clear();
    TimeManger::DateStringFromNow(std::to_string(kNow - 3600));
    EXPECT_EQ(engine::log::count("3600 <color=red> data_shouyi_money   收益==  </color> 5"), 1u);

    // The rate is 10 to the power of 20, too large for 64 bits; a full day pays 2124 times that.
    world.prefs().setString(DataEvents::Data_shouyi_money, "100000000000000000000");
    EXPECT_EQ(TimeManger::DateStringFromNow(std::to_string(kNow - 86400)),
              BigInt("212400000000000000000000"));
}

TEST_F(Clock, DamagedSavedValuesEarnNothingAndSaySo) {
    world.prefs().setString(DataEvents::Data_shouyi_money, "5");
    engine::log::clear();
    // An empty start means nothing was saved yet, so it earns 0 and logs no error, as the next
    // check confirms.
    EXPECT_EQ(TimeManger::DateStringFromNow(""), 0) << "never reset: no absence, not one since 1970";
    EXPECT_EQ(engine::log::count("error: "), 0u);
    EXPECT_EQ(TimeManger::DateStringFromNow("12:30"), 0);
    EXPECT_EQ(engine::log::count("error: TimeManger: Data_player_offline_time \"12:30\""), 1u);
    // This number does not fit in 64 bits; it must still end in 0 and not in a wrapped, seemingly
    // past time.
    EXPECT_EQ(TimeManger::DateStringFromNow("99999999999999999999999"), 0) << "a start far ahead";

    world.prefs().setString(DataEvents::Data_shouyi_money, "lots");
    engine::log::clear();
    // The start is valid here, so the unreadable rate alone causes the 0 and the logged error.
    EXPECT_EQ(TimeManger::DateStringFromNow(std::to_string(kNow - 3600)), 0);
    EXPECT_EQ(engine::log::count("error: TimeManger: Data_shouyi_money \"lots\""), 1u);
}

}  // namespace
