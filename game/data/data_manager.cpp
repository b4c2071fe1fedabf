/*
 * Fills the configuration tables of the running world from four text files and answers look-ups in
 * them, and passes changes of gold and vibration requests on to the saved state. Loading comes
 * first: a look-up in a table that was not filled throws. Errors travel as ContentError; the
 * loader turns them into a logged message and false, while the look-ups let them reach the caller.
 * Stat pairs are parsed on first request and kept beside the tables, so both are replaced
 * together.
 */
#include "game/data/data_manager.h"

#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/content_error.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/data/data_events.h"
#include "game/data/formats.h"
#include "game/data/haptics.h"
#include "game/data/res_path.h"
#include "game/data/saved_state.h"

namespace game::data {
namespace {

const std::string kPlayerUpBasePath = "Configs/PlayerUpBase";
const std::string kGameTipsPath = "Configs/GameTips";

// Everything here works on the world current at the time of the call, so a call outside a running
// world ends in a ContentError instead of a null dereference.
engine::World& world() {
    engine::World* w = engine::World::current();
    if (!w) throw engine::ContentError("DataManager: no world is running");
    return *w;
}

// The configuration tables of one world.
struct ConfigTables {
    Table<LevelBase> levels;
    Table<BingLockBase> units;
    Table<PlayerUpBase> upgradesByTotal;
    Table<PlayerUpBase> upgradesByGold;
    Table<GameTips> tips;
    // Stat pairs already parsed, by record and unit type: an army places dozens of soldiers of one
    // record. Emptied with the tables, whose records are the keys.
    std::map<std::pair<const void*, int32_t>, UnitStats> stats;
};

ConfigTables& tables() {
    return world().service<ConfigTables>();
}

// The parsed stat pair of `record` for a unit type; a malformed one throws on every call.
template <class Record>
UnitStats parsedStats(const Record& record, int32_t bing_type) {
    // The key is the record's address with the unit type. An address identifies a record only
    // while its table owns it, which is why this map sits in the same struct as the tables and is
    // emptied with them.
    auto& known = tables().stats;
    const auto key = std::make_pair(static_cast<const void*>(&record), bing_type);
    if (auto it = known.find(key); it != known.end()) return it->second;
    UnitStats parsed = [&] {
        // The branch must be chosen at compile time: LevelStats takes only a LevelBase and
        // UpgradeStats only a PlayerUpBase, so a plain if would not compile for either record
        // type.
        if constexpr (std::is_same_v<Record, LevelBase>)
            return data::LevelStats(record, bing_type);
        else
            return data::UpgradeStats(record, bing_type);
    }();
    // Reached only when the parse did not throw, so no half-read pair is ever kept.
    known.emplace(key, parsed);
    return parsed;
}

// The index counts from 0, so the third row of a list is reported as [2].
std::string recordWhere(const std::string& file, RootList list, size_t i) {
    return file + ": " + RootListName(list) + "[" + std::to_string(i) + "]";
}

// Record `i` of `file`'s list under its key; where it stands is worded only for a duplicate.
template <class Record>
void add(Table<Record>& table, int32_t key, std::shared_ptr<const Record> record, const std::string& file,
         RootList list, size_t i, const char* field) {
    // emplace leaves an existing row alone and reports false, so a repeated key stops the load
    // instead of silently replacing the earlier row.
    if (!table.emplace(key, std::move(record)).second)
        throw engine::ContentError(recordWhere(file, list, i) + ": " + field + ": duplicate key " +
                                   std::to_string(key));
}

// The record for `key`; past the table's last key, the last record. Keys below the first and gaps
// inside the table are missing rows.
template <class Record>
const Record& clampedLookup(const Table<Record>& table, int32_t key, const std::string& what) {
    // This test has to come before std::prev below, which is undefined on an empty map.
    if (table.empty()) throw engine::ContentError(what + " " + std::to_string(key) + ": the table is empty");
    auto it = table.find(key);
    if (it != table.end()) return *it->second;
    auto last = std::prev(table.end());
    // With rows 1, 2 and 5, key 9 gets row 5, while key 3 (a gap) and key 0 (below the first) fall
    // through to the throw.
    if (key > last->first) return *last->second;
    throw engine::ContentError(what + " " + std::to_string(key) + ": no such row in the table");
}

}  // namespace

// The saved state is seeded only after every table has been read, so a failed load writes no
// defaults to the store.
bool DataManager::OnInitData() {
    if (!OnJsonInit()) return false;
    CountBaseData();
    return true;
}

Table<LevelBase>& DataManager::cfg_LevelBase_list() {
    return tables().levels;
}
Table<BingLockBase>& DataManager::cfg_BingLockBase_list() {
    return tables().units;
}
Table<PlayerUpBase>& DataManager::cfg_PlayerUpBase_number_list() {
    return tables().upgradesByTotal;
}
Table<PlayerUpBase>& DataManager::cfg_PlayerUpBase_gold_list() {
    return tables().upgradesByGold;
}
Table<GameTips>& DataManager::cfg_GameTips_list() {
    return tables().tips;
}

// Reads the files one after another and stops at the first error; tables filled before it keep
// their rows although the result is false. A new read drops the old records, so references handed
// out by the look-ups must not be kept across it.
bool DataManager::OnJsonInit() {
    try {
        // Read afresh: a second read into the same world replaces the tables, it does not add to them.
        tables() = ConfigTables{};
        engine::Resources& res = world().resources();
        // A missing file fails the whole load, but an empty one only leaves its table empty: the
        // load still succeeds, and the look-ups into that table throw later.
        auto load = [&](const std::string& path) -> std::optional<std::string> {
            auto text = res.loadText(path);
            if (!text) throw engine::ContentError(path + ": the configuration file is missing");
            if (text->empty()) {
                engine::log::warn(path + ": the configuration file is empty; skipped");
                return std::nullopt;
            }
            return text;
        };

        if (auto text = load(ResPath::LevelBasePath)) {
            engine::log::debug("levelbaseText===" + *text);
            auto root = ReadDataJsonRoot(*text, ResPath::LevelBasePath, RootList::LevelBase);
            engine::log::info("levelbaseText ===" + std::to_string(root.LevelBase->size()));
            for (size_t i = 0; i < root.LevelBase->size(); ++i) {
                // The parsed root goes away at the end of this block, so each record is copied
                // into an object of its own that the table shares.
                auto r = std::make_shared<const LevelBase>((*root.LevelBase)[i]);
                add(cfg_LevelBase_list(), r->Level, r, ResPath::LevelBasePath, RootList::LevelBase, i,
                    "Level");
            }
        }
        if (auto text = load(ResPath::BingLockBasePath)) {
            auto root = ReadDataJsonRoot(*text, ResPath::BingLockBasePath, RootList::BingLockBase);
            for (size_t i = 0; i < root.BingLockBase->size(); ++i) {
                auto r = std::make_shared<const BingLockBase>((*root.BingLockBase)[i]);
                add(cfg_BingLockBase_list(), r->ID, r, ResPath::BingLockBasePath, RootList::BingLockBase, i,
                    "ID");
            }
        }
        if (auto text = load(kPlayerUpBasePath)) {
            auto root = ReadDataJsonRoot(*text, kPlayerUpBasePath, RootList::PlayerUpBase);
            for (size_t i = 0; i < root.PlayerUpBase->size(); ++i) {
                auto r = std::make_shared<const PlayerUpBase>((*root.PlayerUpBase)[i]);
                // The same pointer goes into both tables, so TNumber and GoldNumber must each be
                // unique across the list: a row with a new TNumber but a repeated GoldNumber still
                // fails the load.
                add(cfg_PlayerUpBase_number_list(), r->TNumber, r, kPlayerUpBasePath, RootList::PlayerUpBase,
                    i, "TNumber");
                add(cfg_PlayerUpBase_gold_list(), r->GoldNumber, r, kPlayerUpBasePath, RootList::PlayerUpBase,
                    i, "GoldNumber");
            }
        }
        if (auto text = load(kGameTipsPath)) {
            auto root = ReadDataJsonRoot(*text, kGameTipsPath, RootList::GameTips);
            for (size_t i = 0; i < root.GameTips->size(); ++i) {
                auto r = std::make_shared<const GameTips>((*root.GameTips)[i]);
                add(cfg_GameTips_list(), r->ID, r, kGameTipsPath, RootList::GameTips, i, "ID");
            }
        }
        return true;
    } catch (const engine::ContentError& e) {
        // Only content errors become false; any other exception passes through to the caller.
        engine::log::error(e.what());
        return false;
    }
}

void DataManager::CountBaseData() {
    SavedState(world().prefs()).seedDefaults();
}

int32_t DataManager::OnChangeGold(int32_t _addGold) {
    SavedState saved(world().prefs());
    // Logged before the change, so the total shown is the one without _addGold.
    engine::log::info("_addGold===" + std::to_string(_addGold) + "   total==" + std::to_string(saved.gold()));
    return saved.addGold(_addGold);
}

void DataManager::OnVibrate() {
    if (SavedState(world().prefs()).vibrationOn()) Haptics::Vibrate();
}

const LevelBase& DataManager::LevelRecord(int32_t level) {
    // Checked ahead of the table, so a row keyed 0 or lower could never be played even if the file
    // held one.
    if (level < 1) throw engine::ContentError("Level " + std::to_string(level) + ": levels start at 1");
    return clampedLookup(cfg_LevelBase_list(), level, "Level");
}

UnitStats DataManager::LevelUnitStats(int32_t level, int32_t bing_type) {
    // The level is resolved to its record first, so levels past the end share one parsed pair:
    // with 50 rows, levels 51 and 60 both use the pair kept for row 50.
    return parsedStats(LevelRecord(level), bing_type);
}

UnitStats DataManager::UpgradeUnitStats(int32_t total, int32_t bing_type) {
    return parsedStats(UpgradeByTotal(total), bing_type);
}

// Unit types are matched exactly. Unlike levels and upgrades, an ID past the last row is not
// clamped, since another unit's row would be no substitute.
const BingLockBase& DataManager::BingRecord(int32_t bing_type) {
    auto it = cfg_BingLockBase_list().find(bing_type);
    if (it == cfg_BingLockBase_list().end())
        throw engine::ContentError("unit type " + std::to_string(bing_type) +
                                   ": no such row in the unit table");
    return *it->second;
}

const PlayerUpBase& DataManager::UpgradeByTotal(int32_t total) {
    // Clamped only at the top: a total below the table's first TNumber throws, so the table needs
    // a row for the lowest total ever asked for.
    return clampedLookup(cfg_PlayerUpBase_number_list(), total, "upgrade TNumber");
}

const PlayerUpBase& DataManager::UpgradeByGold(int32_t goldNumber) {
    return clampedLookup(cfg_PlayerUpBase_gold_list(), goldNumber, "upgrade GoldNumber");
}

// Matched exactly like the unit table; the reference stays good until the tables are read again.
const GameTips& DataManager::TipRecord(int32_t id) {
    auto it = cfg_GameTips_list().find(id);
    if (it == cfg_GameTips_list().end())
        throw engine::ContentError("tip " + std::to_string(id) + ": no such row in the tip table");
    return *it->second;
}

}  // namespace game::data
