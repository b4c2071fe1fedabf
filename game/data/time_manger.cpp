/*
 * Reads the clock, measures how long the player was away and pays for it, and formats durations.
 * OnResetOfflineTime stores a start mark from OnAtGameTime in the current world's saved state;
 * DateStringFromNow takes such a mark as text, measures the time since on the same local base,
 * caps it and hands it to OnChangeMoney for the tiered sum. Clock and zone are reached through
 * now() and offsetAt(), so the two replaceable hooks cover all readings.
 */
#include "game/data/time_manger.h"

#include <ctime>
#include <optional>

#include "engine/content_error.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/data/data_events.h"
#include "game/data/saved_state.h"

namespace game::data {
namespace {

constexpr int64_t kNanos = 1'000'000'000;
constexpr int64_t kDay = 86400;

int64_t systemUtcOffset(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

std::chrono::system_clock::time_point now() {
    return TimeManger::Now ? TimeManger::Now() : std::chrono::system_clock::now();
}

int64_t offsetAt(int64_t unixSeconds) {
    return TimeManger::UtcOffset ? TimeManger::UtcOffset(unixSeconds) : systemUtcOffset(unixSeconds);
}

int64_t unixNanos(std::chrono::system_clock::time_point tp) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(tp.time_since_epoch()).count();
}

// Rounds down where the built-in division rounds toward zero, so moments before 1970 fall into the
// right second or day: -1 by 86400 gives -1, not 0.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Local now minus local epoch, in nanoseconds.
int64_t localBaseNanos() {
    int64_t ns = unixNanos(now());
    int64_t seconds = floorDiv(ns, kNanos);
    // Both offsets are needed, as the zone may differ between now and 1970: +7200 now and +3600 at
    // the epoch add 3600 seconds to Unix time.
    return ns + (offsetAt(seconds) - offsetAt(0)) * kNanos;
}

std::optional<SavedState> saved() {
    engine::World* w = engine::World::current();
    if (!w) return std::nullopt;
    return SavedState(w->prefs());
}

// At least two digits, the sign in front ("05", "-05", "123").
std::string two(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return v < 0 ? "-" + digits : digits;
}

}  // namespace

void TimeManger::UseSystemClock() {
    Now = nullptr;
    UtcOffset = nullptr;
}

int64_t TimeManger::OnAtGameTime() {
    // The mark lies five minutes ahead, so time away begins to count 300 seconds after it is
    // stored.
    return localBaseNanos() / kNanos + 300;
}

void TimeManger::OnResetOfflineTime() {
    std::optional<SavedState> s = saved();
    if (!s) throw engine::ContentError("TimeManger: no world is running");
    s->setOfflineSince(std::to_string(OnAtGameTime()));
}

int64_t TimeManger::OnGetActionTime() {
    int64_t ns = unixNanos(now());
    int64_t seconds = floorDiv(ns, kNanos);
    int64_t wall = seconds + offsetAt(seconds);
    // Local midnight, moved to the local base: with a constant offset of 3600, Unix second 90000
    // is wall time 93600, its midnight is 86400, and the result is 82800.
    int64_t midnightWall = floorDiv(wall, kDay) * kDay;
    return midnightWall - offsetAt(0);
}

BigInt TimeManger::DateStringFromNow(const std::string& dt) {
    std::optional<SavedState> s = saved();
    std::string money = s ? s->offlineRate() : std::string();

    // No start recorded yet (the offline time was never reset): there was no absence to pay for,
    // rather than one counted from 1970.
    if (dt.find_first_not_of(" \t") == std::string::npos) return 0;
    auto start = ParseBigInt(dt);
    if (!start) {
        engine::log::error("TimeManger: " + DataEvents::Data_player_offline_time + " \"" + dt +
                           "\" is not a whole number of seconds; no offline earnings");
        return 0;
    }
    // BigInt keeps a long stored number from overflowing. A mark still in the future gives a
    // negative value, which the 120-second test turns into no pay; the one-day cap makes the later
    // cast to int32_t fit.
    BigInt elapsed = (BigInt(localBaseNanos()) - *start * kNanos) / kNanos;  // truncates toward zero
    if (elapsed > kDay) elapsed = kDay;
    engine::log::debug(ToDecimal(elapsed) + " <color=red> data_shouyi_money   收益==  </color> " + money);
    if (elapsed <= 120) return 0;

    auto rate = ParseBigInt(money);
    if (!rate) {
        engine::log::error("TimeManger: " + DataEvents::Data_shouyi_money + " \"" + money +
                           "\" is not a whole number; no offline earnings");
        return 0;
    }
    return OnChangeMoney(static_cast<int32_t>(elapsed), *rate);
}

BigInt TimeManger::OnChangeMoney(int32_t totalSeconds, const BigInt& syMoney) {
    engine::log::debug("<color=red>totalMinute = </color>" + std::to_string(totalSeconds / 60));
    int32_t m = totalSeconds < 86460 ? totalSeconds / 60 : 1440;
    if (m <= 0) return 0;

    // Hourly tiers: the fifth hour pays nothing, everything past the eighth hour is one tier.
    static constexpr float kRates[9] = {0.2f, 0.1f, 0.05f, 0.05f, 0.0f, 0.01f, 0.01f, 0.01f, 0.01f};
    // Index of the last tier reached; the minus one keeps a full hour in its own tier, so 60
    // minutes give 0 and 61 give 1. For 90 minutes, tier 0 counts 3600 * 0.2 = 720 and tier 1
    // counts 1800 * 0.1 = 180, so the rate is paid 900 times.
    int32_t holding = (m - 1) / 60;
    if (holding > 8) holding = 8;
    BigInt total = 0;
    for (int32_t tier = 0; tier <= holding; ++tier) {
        int32_t seconds = tier < holding ? 3600 : m * 60 - tier * 3600;
        // The product is taken in single precision and truncated before it meets the rate.
        float product = static_cast<float>(seconds) * kRates[tier];
        total += syMoney * static_cast<int32_t>(product);
    }
    return total;
}

double TimeManger::GetTimeStamp() {
    return static_cast<double>(unixNanos(now())) / kNanos;
}

double TimeManger::GetLiftTimes(int32_t seconds) {
    return GetTimeStamp() + seconds;
}

std::string TimeManger::OnDaoJiShi(int32_t seconds) {
    double later = GetLiftTimes(seconds);
    double current = GetTimeStamp();
    double d = later - current;
    if (d < 1) return "";
    return " " + parseTimeSeconds(static_cast<int32_t>(d), 0);
}

// The type matters only from an hour up, and the word forms leave out the seconds. From a day up
// the clock form folds days into hours without padding: 93785 seconds give 26:3:5.
std::string TimeManger::parseTimeSeconds(int32_t t, int32_t type) {
    if (t >= 86400) {
        int32_t days = t / 86400, hours = t % 86400 / 3600, minutes = t % 3600 / 60, secs = t % 60;
        if (type != 0)
            return std::to_string(days) + "day" + std::to_string(hours) + "hour" + std::to_string(minutes) +
                   "minute";
        return std::to_string(static_cast<int64_t>(days) * 24 + hours) + ":" + std::to_string(minutes) + ":" +
               std::to_string(secs);
    }
    if (t >= 3600) {
        int32_t hours = t / 3600, minutes = t % 3600 / 60, secs = t % 60;
        if (type != 0) return std::to_string(hours) + "hour" + std::to_string(minutes) + "minute";
        return two(hours) + ":" + two(minutes) + ":" + two(secs);
    }
    if (t >= 60) return two(t / 60) + ":" + two(t % 60);
    return "00:" + two(t);
}

int32_t TimeManger::GetWeekDay() {
    int64_t seconds = floorDiv(unixNanos(now()), kNanos);
    // Floored, so days before 1970 are negative; the double modulo below brings them into 0 to 6,
    // as day -5 gives -1, then 6.
    int64_t days = floorDiv(seconds + offsetAt(seconds), kDay);
    // 1970-01-01 was a Thursday.
    return static_cast<int32_t>(((days + 4) % 7 + 7) % 7);
}

}  // namespace game::data
