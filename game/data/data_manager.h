#pragma once
// The configuration tables, read once at start-up, and the shared operations on the saved state.

#include <cstdint>
#include <map>
#include <memory>

#include "game/data/formats.h"
#include "game/data/records.h"

namespace game::data {

// A table owns its records; nothing changes a record after it is read.
template <class Record>
using Table = std::map<int32_t, std::shared_ptr<const Record>>;

class DataManager {
public:
    DataManager() = delete;

    // The tables of the current world (a service of it: each world reads its own).
    static Table<LevelBase>& cfg_LevelBase_list();
    static Table<BingLockBase>& cfg_BingLockBase_list();
    // Both hold the same record objects: every upgrade row is entered under its TNumber and its
    // GoldNumber.
    static Table<PlayerUpBase>& cfg_PlayerUpBase_number_list();
    static Table<PlayerUpBase>& cfg_PlayerUpBase_gold_list();
    static Table<GameTips>& cfg_GameTips_list();

    // Reads the four configuration files, then seeds the saved state. False (with the error in the
    // log) when a file is missing or broken; the caller must not start the game then.
    static bool OnInitData();
    // Writes the first-run default of every int key the store lacks; never overwrites.
    static void CountBaseData();
    // Adds to the stored gold (negative spends) and returns the new total; OnChangeGold(0) reads it.
    // The sum saturates at the 32-bit limits.
    static int32_t OnChangeGold(int32_t _addGold);
    // One vibration if the vibration switch is on.
    static void OnVibrate();

    // Look-ups. Each throws engine::ContentError when the table cannot answer.
    // A level past the table's last row plays that last row; levels start at 1.
    static const LevelBase& LevelRecord(int32_t level);
    static const BingLockBase& BingRecord(int32_t bing_type);
    // The upgrade row for an upgrade total (by TNumber) or a gold-upgrade count (by GoldNumber).
    // A count past the table's end gets the last row, so stats and prices stop rising there.
    static const PlayerUpBase& UpgradeByTotal(int32_t total);
    static const PlayerUpBase& UpgradeByGold(int32_t goldNumber);
    static const GameTips& TipRecord(int32_t id);
    // The hit points and attack of a unit type at a level (red) or an upgrade total (blue), each
    // record's stat pair parsed once.
    static UnitStats LevelUnitStats(int32_t level, int32_t bing_type);
    static UnitStats UpgradeUnitStats(int32_t total, int32_t bing_type);

private:
    static bool OnJsonInit();
};

}  // namespace game::data

namespace game {
using data::DataManager;
}  // namespace game
