/*
 * Checks the loading of the four configuration tables, the first seeding of the saved state and
 * the lookups that read the tables afterwards. Each test writes JSON files into a temporary
 * folder, lets DataManager::OnInitData read them in order, and looks at the tables, the
 * preferences and the log. A fault in a file ends the reading and prevents the seeding, while
 * tables filled before it stay. DataManager is called through static functions, so the fixture's
 * current world has to exist before each call.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "engine/content_error.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/data/data_events.h"
#include "game/data/data_manager.h"
#include "support/temp_dir.h"

using game::data::DataEvents;
using game::data::DataManager;

namespace {

// Two rows with keys 1 and 2, so key 3 is the first one past the end in the lookup tests.
const char* kLevels = R"({"LevelBase": [
  {"Level": 1, "Power": 8, "BuBing": "100,10", "GongJianShou": "60,9", "DunPai": "200,6", "PaoBing": "80,25",
   "GoldSucc": 40, "GoldFail": 15, "AllPos": "0,1,1"},
  {"Level": 2, "Power": 9, "BuBing": "110,11", "GongJianShou": "66,9.9", "DunPai": "220,6.6", "PaoBing": "88,27.5",
   "GoldSucc": 45, "GoldFail": 20, "AllPos": "1,1,1,0,2"}
]})";
// Ids 1 and 3 leave a gap on purpose: looking up 2 must fail.
const char* kUnits = R"({"BingLockBase": [
  {"ID": 1, "Des": "步兵", "Power": 1, "UnLock": 1, "FireTime": 1, "FireDis": 1.4, "Speed": 2.4,
   "Attack1": 1, "Attack2": 1, "Attack3": 1, "Attack4": 1},
  {"ID": 3, "Des": "盾牌兵", "Power": 2, "UnLock": 4, "FireTime": 1.2, "FireDis": 1.5, "Speed": 1.6,
   "Attack1": 0.8, "Attack2": 0.3, "Attack3": 0.8, "Attack4": 1.2}
]})";
// TNumber and GoldNumber are equal in every row here, so the same number finds the same row
// through either index.
const char* kUpgrades = R"({"PlayerUpBase": [
  {"TNumber": 1, "GoldNumber": 1, "Gold": 30, "BuBing": "100,12", "GongJianShou": "60,10", "DunPai": "240,8", "PaoBing": "90,30"},
  {"TNumber": 2, "GoldNumber": 2, "Gold": 40, "BuBing": "105,12.6", "GongJianShou": "63,10.5", "DunPai": "252,8.4", "PaoBing": "94,31.5"},
  {"TNumber": 3, "GoldNumber": 3, "Gold": 45, "BuBing": "110,13.2", "GongJianShou": "66,11", "DunPai": "265,8.8", "PaoBing": "99,33"}
]})";
const char* kTips =
    R"({"GameTips": [{"ID": 1, "Des": "一"}, {"ID": 2, "Des": "二"}, {"ID": 3, "Des": "三"}]})";

// A world over a small asset folder with the four files (each replaceable), prefs in memory.
class Tables : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::clear();
        world();
    }
    // Runs only after a failed check. Lines are cut to 300 bytes because the loader logs whole
    // file texts.
    void TearDown() override {
        if (HasFailure())
            for (const auto& line : engine::log::tail(10))
                std::cerr << "log: " << line.substr(0, 300) << "\n";
    }

    void write(const std::string& name, const std::string& text) {
        dir_.write("Configs/" + name + ".json", text);
    }
    void writeAll() {
        write("LevelBase", kLevels);
        write("BingLockBase", kUnits);
        write("PlayerUpBase", kUpgrades);
        write("GameTips", kTips);
    }
    // Builds the world on first use and again after world_.reset(). The folder may still be empty
    // then; the tests write their files before calling OnInitData.
    engine::World& world() {
        if (!world_) world_ = std::make_unique<engine::World>(engine::WorldConfig{dir_.path(), {}, 1});
        return *world_;
    }
    // The level key stands for the whole set of defaults, which is written only after a complete
    // read.
    bool seeded() { return world().prefs().hasKey(DataEvents::Data_Game_Level); }

    testing_support::TempDir dir_;
    // Declared after dir_ and therefore destroyed before it, so the world is gone when its asset
    // folder is removed.
    std::unique_ptr<engine::World> world_;
};

TEST_F(Tables, FirstLaunchReadsEveryTableAndSeedsExactlyTheEightDefaults) {
    writeAll();
    // Stops here if the resource lookup cannot see the written file, since later failures would
    // then point at the wrong cause.
    ASSERT_TRUE(world().resources().exists("Configs/LevelBase"));
    ASSERT_TRUE(DataManager::OnInitData());
    EXPECT_EQ(DataManager::cfg_LevelBase_list().size(), 2u);
    EXPECT_EQ(DataManager::cfg_BingLockBase_list().size(), 2u);
    // The three upgrade rows appear in both indexes, once by TNumber and once by GoldNumber.
    EXPECT_EQ(DataManager::cfg_PlayerUpBase_number_list().size(), 3u);
    EXPECT_EQ(DataManager::cfg_PlayerUpBase_gold_list().size(), 3u);
    EXPECT_EQ(DataManager::cfg_GameTips_list().size(), 3u);
    EXPECT_EQ(DataManager::cfg_LevelBase_list().at(2)->AllPos, "1,1,1,0,2");
    EXPECT_FLOAT_EQ(DataManager::cfg_BingLockBase_list().at(3)->Attack2, 0.3f);
    EXPECT_EQ(DataManager::cfg_GameTips_list().at(2)->Des, "二");

    // Compares the whole store, so an extra key fails the test just as a missing or wrong one
    // does.
    EXPECT_EQ(world().prefs().toJson(), nlohmann::json::parse(R"({
        "Data_audio_state": 1, "Data_vitate_state": 1, "Data_Total_Gold": 0, "Data_Game_Level": 1,
        "Data_GameOver_Number": 0, "Data_UpGrade_Total_Number": 1, "Data_UpGrade_Gold_Number": 1,
        "Data_UpGrade_adsNumber": 0})"));
    EXPECT_FALSE(world().prefs().hasKey("Game_tip_index"));

    EXPECT_EQ(engine::log::count("levelbaseText==={\"LevelBase\": ["), 1u)
        << "the whole text follows the marker";
    EXPECT_EQ(engine::log::count("levelbaseText ===2"), 1u);
}

TEST_F(Tables, SeedingNeverOverwritesAStoredValue) {
    writeAll();
    // Stored before the load, as if left by an earlier session; 0 is the telling value, because a
    // check for zero instead of for the key would replace it with 1.
    world().prefs().setInt(DataEvents::Data_audio_state, 0);  // the player switched the sound off
    world().prefs().setInt(DataEvents::Data_Game_Level, 7);
    world().prefs().setInt("Data_UpGrade_ads_Number", 5);  // a wrong key name is just another key
    ASSERT_TRUE(DataManager::OnInitData());
    EXPECT_EQ(world().prefs().getInt(DataEvents::Data_audio_state), 0);
    EXPECT_EQ(world().prefs().getInt(DataEvents::Data_Game_Level), 7);
    // The 5 under the similar name must not be picked up for the real key.
    EXPECT_EQ(world().prefs().getInt("Data_UpGrade_adsNumber"), 0);
}

TEST_F(Tables, BothUpgradeTablesHoldTheSameRecordObjects) {
    writeAll();
    ASSERT_TRUE(DataManager::OnInitData());
    // Compares addresses, not contents: two equal copies would fail.
    EXPECT_EQ(DataManager::cfg_PlayerUpBase_number_list().at(3).get(),
              DataManager::cfg_PlayerUpBase_gold_list().at(3).get());
    EXPECT_EQ(&DataManager::UpgradeByTotal(3), &DataManager::UpgradeByGold(3));
    EXPECT_EQ(DataManager::UpgradeByGold(3).Gold, 45);
}

// A row goes into the total index first and the gold index second. Rows 0 and 1 fill both; row 2
// adds TNumber 3 and then meets GoldNumber 2 again, which leaves 3 and 2 entries. Row 3 is not
// reached.
TEST_F(Tables, ADuplicateGoldNumberStopsAfterItsTotalEntryWasAdded) {
    writeAll();
    write("PlayerUpBase", R"({"PlayerUpBase": [
      {"TNumber": 1, "GoldNumber": 1, "Gold": 30}, {"TNumber": 2, "GoldNumber": 2, "Gold": 40},
      {"TNumber": 3, "GoldNumber": 2, "Gold": 45}, {"TNumber": 4, "GoldNumber": 4, "Gold": 50}]})");
    EXPECT_FALSE(DataManager::OnInitData());
    EXPECT_EQ(DataManager::cfg_PlayerUpBase_number_list().size(), 3u) << "TNumber 3 went in before the clash";
    EXPECT_TRUE(DataManager::cfg_PlayerUpBase_number_list().count(3));
    EXPECT_EQ(DataManager::cfg_PlayerUpBase_gold_list().size(), 2u);
    EXPECT_EQ(DataManager::cfg_LevelBase_list().size(), 2u) << "what was read before stays";
    EXPECT_TRUE(DataManager::cfg_GameTips_list().empty()) << "the remaining files are not read";
    EXPECT_FALSE(seeded()) << "nor is the saved state seeded";
    EXPECT_EQ(engine::log::count("Configs/PlayerUpBase: PlayerUpBase[2]: GoldNumber: duplicate key 2"), 1u);
}

// Each broken level file stops the reading before anything else is read; the log names the fault.
TEST_F(Tables, ABrokenLevelFileStopsTheReadWithOneLineNamingIt) {
    struct Case {
        const char* text;  // null: the file is missing
        const char* logged;
    };
    // The messages lead from the file to the list, the row counted from 0, and the property. The
    // duplicate is reported at the second of the two rows.
    const Case cases[] = {
        {nullptr, "Configs/LevelBase: the configuration file is missing"},
        {"[1, 2]", "Configs/LevelBase: expected a root object, found array"},
        {"{\"LevelBase\": [", "Configs/LevelBase: not valid JSON"},
        {"{\"GameTips\": []}", "Configs/LevelBase: LevelBase: the list is missing"},
        {R"({"LevelBase": [{"Level": 1}, {"Level": 2, "AllPos": 5}]})",
         "Configs/LevelBase: LevelBase[1]: AllPos: expected a string, found number"},
        {R"({"LevelBase": [{"Level": 1.5}]})", "Configs/LevelBase: LevelBase[0]: Level: expected an integer"},
        {R"({"LevelBase": [{"Level": 1}, {"Level": 1}]})",
         "Configs/LevelBase: LevelBase[1]: Level: duplicate key 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        engine::log::clear();
        // A new world for each case, so neither tables nor preferences carry over. The old one is
        // destroyed before the next is built.
        world_.reset();
        world();
        // Writes all four good files first, so the level file is the only fault in the case.
        writeAll();
        if (c.text)
            write("LevelBase", c.text);
        else
            std::filesystem::remove(dir_ / "Configs/LevelBase.json");
        EXPECT_FALSE(DataManager::OnInitData());
        EXPECT_EQ(engine::log::count(c.logged), 1u);
        // Together with the check above, this shows that the named fault is the only error logged.
        EXPECT_EQ(engine::log::count("error: "), 1u) << "one clear line";
        // The unit file is valid, so an empty table means it was not read after the fault.
        EXPECT_TRUE(DataManager::cfg_BingLockBase_list().empty());
        EXPECT_FALSE(seeded());
    }
}

// An empty file is not an error, unlike a missing one: its table stays empty and loading succeeds.
TEST_F(Tables, AnEmptyFileIsSkippedAndTheNextOneIsRead) {
    writeAll();
    write("BingLockBase", "");
    EXPECT_TRUE(DataManager::OnInitData());
    EXPECT_TRUE(DataManager::cfg_BingLockBase_list().empty());
    EXPECT_EQ(DataManager::cfg_PlayerUpBase_number_list().size(), 3u);
}

TEST_F(Tables, OnlyAFilesOwnListIsReadAndLeftOutKeysReadAsZero) {
    writeAll();
    // The level file also carries tips and a broken unit list; both are ignored.
    write("LevelBase", R"({"LevelBase": [{"Level": 1, "AllPos": "1"}, {"Level": 2, "Extra": true}],
                          "GameTips": [{"ID": 9, "Des": "不该出现"}], "BingLockBase": [{"ID": "x"}]})");
    // The unit list inside the level file has a text ID, which would stop the load if it were
    // read.
    ASSERT_TRUE(DataManager::OnInitData());
    EXPECT_EQ(DataManager::cfg_GameTips_list().size(), 3u);
    EXPECT_FALSE(DataManager::cfg_GameTips_list().count(9));
    const auto& two = *DataManager::cfg_LevelBase_list().at(2);
    // The second row sets only Level and an unknown key; numbers left out read as 0 and texts as
    // empty.
    EXPECT_EQ(two.Power, 0);
    EXPECT_EQ(two.GoldSucc, 0);
    EXPECT_EQ(two.AllPos, "");
    EXPECT_EQ(two.BuBing, "");
}

// Numbers above the highest key fall back to the last row: level 3 gives the very record of level
// 2, and total 250 gives row 3. Numbers below 1 throw, so callers must count from 1.
TEST_F(Tables, LevelsPastTheTablePlayTheLastRowAndUpgradesStopRisingAtTheEnd) {
    writeAll();
    ASSERT_TRUE(DataManager::OnInitData());
    EXPECT_EQ(DataManager::LevelRecord(1).Level, 1);
    EXPECT_EQ(DataManager::LevelRecord(2).Level, 2);
    EXPECT_EQ(&DataManager::LevelRecord(3), &DataManager::LevelRecord(2));
    EXPECT_EQ(DataManager::LevelRecord(1000000).GoldSucc, 45);
    EXPECT_THROW(DataManager::LevelRecord(0), engine::ContentError);
    EXPECT_THROW(DataManager::LevelRecord(-3), engine::ContentError);

    EXPECT_EQ(DataManager::UpgradeByTotal(250).TNumber, 3);
    // GoldNumber 4 is past the last row, so the 45 comes from row 3.
    EXPECT_EQ(DataManager::UpgradeByGold(4).Gold, 45);
    EXPECT_THROW(DataManager::UpgradeByTotal(0), engine::ContentError);

    EXPECT_EQ(DataManager::BingRecord(3).Power, 2);
    EXPECT_THROW(DataManager::BingRecord(2), engine::ContentError)
        << "a gap is a missing row, not the last one";
    // Tips have no fallback to the last row: with three tips, number 4 throws.
    EXPECT_THROW(DataManager::TipRecord(4), engine::ContentError);
}

// The fallback depends on the highest key, not on the number of rows: with keys 1 and 3, level 4
// gives row 3 but level 2 throws.
TEST_F(Tables, AGapInsideTheLevelTableIsAMissingRow) {
    writeAll();
    write("LevelBase", R"({"LevelBase": [{"Level": 1}, {"Level": 3}]})");
    ASSERT_TRUE(DataManager::OnInitData());
    EXPECT_EQ(DataManager::LevelRecord(4).Level, 3);
    EXPECT_THROW(DataManager::LevelRecord(2), engine::ContentError);
}

TEST_F(Tables, TheShippedTablesLoad) {
    // Releases the world over the temporary folder before one over the real assets takes its
    // place.
    world_.reset();
    world_ = std::make_unique<engine::World>(engine::WorldConfig{testing_support::repoAssets(), {}, 1});
    ASSERT_TRUE(DataManager::OnInitData());
    // Lower bounds let the shipped tables grow; the unit table must have exactly four rows.
    EXPECT_GE(DataManager::cfg_LevelBase_list().size(), 40u);
    EXPECT_EQ(DataManager::cfg_BingLockBase_list().size(), 4u);
    EXPECT_GE(DataManager::cfg_PlayerUpBase_number_list().size(), 81u);
    EXPECT_GE(DataManager::cfg_GameTips_list().size(), 10u);
    EXPECT_EQ(engine::log::count("error: "), 0u);
}

}  // namespace
