#include "engine/preferences.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log.h"
#include "support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(Preferences, AbsentKeysReadAsDefaultsAndEveryWriteIsOnDiskAtOnce) {
    testing_support::TempDir dir;
    fs::path file = dir / "p.json";
    {
        Preferences p(file);
        EXPECT_FALSE(p.hasKey("Data_Total_Gold"));
        EXPECT_EQ(p.getInt("Data_Total_Gold"), 0);
        EXPECT_EQ(p.getString("Data_player_offline_time"), "");
        p.setInt("Data_Total_Gold", 120);
        p.setString("Data_player_offline_time", "1767000000");
        // No save step: a second store opened now sees the values.
        Preferences again(file);
        EXPECT_EQ(again.getInt("Data_Total_Gold"), 120);
        EXPECT_EQ(again.getString("Data_player_offline_time"), "1767000000");
    }
    auto j = nlohmann::json::parse(std::ifstream(file));
    EXPECT_EQ(j,
              nlohmann::json::parse(R"({"Data_Total_Gold": 120, "Data_player_offline_time": "1767000000"})"));
    EXPECT_FALSE(fs::exists(dir / "p.json.tmp"));
}

TEST(Preferences, ADamagedFileIsSetAsideAndTheLastGoodCopyIsUsed) {
    log::setQuiet(true);
    log::clear();
    testing_support::TempDir dir;
    fs::path file = dir / "p.json";
    {
        Preferences p(file);
        p.setInt("Data_Game_Level", 7);
        p.setInt("Data_Total_Gold", 300);  // the file before this write is the backup
    }
    std::ofstream(file, std::ios::trunc) << "{\"Data_Game_Level\": 7, \"Data_To";  // torn write
    Preferences p(file);
    EXPECT_EQ(p.getInt("Data_Game_Level"), 7) << "recovered from the last good copy";
    size_t aside = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find("p.json.damaged-") == 0) {
            ++aside;
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(text.find("Data_To"), std::string::npos) << "the damaged bytes are kept as they were";
        }
    EXPECT_EQ(aside, 1u);
    EXPECT_EQ(log::count("set aside"), 1u);
}

TEST(Preferences, ADamagedFileWithoutBackupStartsEmptyButIsNeverOverwritten) {
    log::setQuiet(true);
    testing_support::TempDir dir;
    fs::path file = dir.write("p.json", "[1, 2, 3]");
    Preferences p(file);
    EXPECT_FALSE(p.hasKey("anything"));
    bool found = false;
    for (auto& e : fs::directory_iterator(dir.path()))
        found |= e.path().filename().string().find("p.json.damaged-") == 0;
    EXPECT_TRUE(found);
}

TEST(Preferences, ValuesOutsideTheTwoKindsAreDamage) {
    log::setQuiet(true);
    testing_support::TempDir dir;
    fs::path file = dir.write("p.json", R"({"Data_Total_Gold": 99999999999})");
    Preferences p(file);
    EXPECT_FALSE(p.hasKey("Data_Total_Gold"));
}
