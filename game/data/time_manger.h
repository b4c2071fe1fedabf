#pragma once
// Clock readings in Unix-style seconds, offline-time bookkeeping, tiered offline earnings,
// countdown and duration texts, the day of the week.
//
// "Local-base" seconds count from 1970-01-01 00:00:00 converted to local time: the local wall time
// of now minus the local wall time of the epoch. "Universal-base" seconds are plain Unix time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "game/data/big_number.h"

namespace game::data {

class TimeManger {
public:
    TimeManger() = delete;

    // The clock and the time zone, replaceable so that tests get exact results.
    static inline std::function<std::chrono::system_clock::time_point()> Now;
    // Seconds to add to a Unix time to get its local wall time (the zone's offset then, DST included).
    static inline std::function<int64_t(int64_t unixSeconds)> UtcOffset;
    // Back to the system clock and the device's time zone.
    static void UseSystemClock();

    // Stores the local-base seconds of now + 300 under "Data_player_offline_time".
    static void OnResetOfflineTime();
    // The local-base seconds of now + 300.
    static int64_t OnAtGameTime();
    // The local-base seconds of today's local midnight.
    static int64_t OnGetActionTime();
    // Offline earnings for the time since `dt` (local-base seconds in decimal), at most one day's.
    static BigInt DateStringFromNow(const std::string& dt);
    // Earnings for `totalSeconds` of absence at `syMoney` per unit, paid in hourly tiers.
    static BigInt OnChangeMoney(int32_t totalSeconds, const BigInt& syMoney);
    // " " + the countdown text of `seconds` (h:m:s), or "" when nothing is left.
    static std::string OnDaoJiShi(int32_t seconds);
    // Universal-base seconds of now, with fraction.
    static double GetTimeStamp();
    static double GetLiftTimes(int32_t seconds);
    // A duration text: type 0 clock style ("01:00:00", "26:3:5"), otherwise words ("1hour1minute").
    static std::string parseTimeSeconds(int32_t t, int32_t type);
    // The local day of the week, 0 Sunday to 6 Saturday.
    static int32_t GetWeekDay();
};

}  // namespace game::data

namespace game {
using data::TimeManger;
}  // namespace game
