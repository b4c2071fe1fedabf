#pragma once
// The two list formats inside configuration records: the unit stat pair ("120,15": hit points,
// attack) and the enemy layout ("0,1,1,0,2,4": one unit type per spawn point). Every reader of
// those strings goes through here, so a malformed one fails the same way everywhere.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/records.h"

namespace game::data {

struct UnitStats {
    float blood = 0;  // hit points
    float attack = 0;
};

// "80,12,5" -> {80, 12}; further elements are ignored. Fewer than two elements or an element that
// is not a decimal number is an engine::ContentError prefixed with `where`.
UnitStats ParseStatPair(std::string_view text, std::string_view where = "stat pair");

// Every element of a layout, as written: each a decimal integer (optional sign, blanks around);
// an empty element or a value above 4 is an engine::ContentError prefixed with `where`.
std::vector<int32_t> ParseLayoutValues(std::string_view text, std::string_view where = "layout");

// The unit type for each of `spawnPoints` spawn points, 0 where it stays empty. Elements past the
// last spawn point must be below 1.
std::vector<int32_t> ParseLayout(std::string_view text, size_t spawnPoints,
                                 std::string_view where = "layout");

// The stat-pair property for a unit type: 1 "BuBing", 2 "GongJianShou", 3 "DunPai", 4 "PaoBing";
// null for any other type.
const char* StatPairKey(int32_t bing_type);
// The stat-pair string of a record for a unit type; another type is an engine::ContentError.
const std::string& StatPairOf(const LevelBase& level, int32_t bing_type);
const std::string& StatPairOf(const PlayerUpBase& row, int32_t bing_type);

// Parsed stat pairs and layout of a record, with errors naming the file, record and field.
UnitStats LevelStats(const LevelBase& level, int32_t bing_type);
UnitStats UpgradeStats(const PlayerUpBase& row, int32_t bing_type);
std::vector<int32_t> LevelLayout(const LevelBase& level, size_t spawnPoints);

}  // namespace game::data
