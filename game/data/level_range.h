#pragma once
// The levels a player can reach. Past the level table's last row its last row is played again, so
// the upper bound only keeps the count readable and every level step safe from overflow.

#include <algorithm>
#include <cstdint>

namespace game::data {

constexpr int32_t kFirstLevel = 1;
constexpr int32_t kLastLevel = 999999;

// A level from a save or a step, held inside the range.
constexpr int32_t ClampLevel(int64_t level) {
    return static_cast<int32_t>(std::clamp<int64_t>(level, kFirstLevel, kLastLevel));
}

}  // namespace game::data
