/*
 * Runs the battle command in process with its output and error streams captured, and checks the
 * exit code and text: 2 for bad arguments, 1 for content that cannot be played, 0 for a battle
 * fought. A refusal has to be a single line on the error stream that begins with the command's
 * name.
 */
#include "app/battle_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

TEST(BattleCommandArguments, BadArgumentsExitTwoWithOneLine) {
    // An empty --blue is an accepted army of no soldiers, so in a row such as the one with
    // "--upgrade 0" the other argument is what gets refused.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--level", "1"},
        {"--blue", "1@0,-2"},
        {"--level", "0", "--blue", ""},
        {"--level", "x", "--blue", ""},
        {"--level", "1", "--blue", "5@0,-2"},
        {"--level", "1", "--blue", "1@0"},
        {"--level", "1", "--blue", "1@a,-2"},
        {"--level", "1", "--blue", "1@0,3"},
        {"--level", "1", "--blue", "", "--upgrade", "0"},
        {"--level", "1", "--blue", "", "--seed", "-4"},
        {"--level", "1", "--blue", "", "--max-seconds", "0"},
        {"--level", "1", "--blue", "", "--max-seconds"},
        {"--level", "1", "--blue", "", "--shots", "/tmp/x"},
        {"--level", "1", "--blue", "", "--frobnicate"},
        {"--level", "1", "--sandbox", "0"},
        {"--level", "1", "--sandbox", "100001"},
        {"--level", "1", "--sandbox", "ten"},
        {"--level", "1", "--sandbox"},
        {"--level", "1", "--sandbox", "10", "--blue", ""},
        {"--level", "1", "--blue", "", "--targeting", "fast"},
        {"--level", "1", "--blue", "", "--targeting"},
    };
    for (const auto& args : cases) {
        std::ostringstream out, err;
        // This assets folder does not exist. Broken content exits with 1, so a 2 here also shows
        // that the arguments are judged before any content is read.
        int code = app::runBattleCommand(args, "/nonexistent", out, err);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(code, 2) << joined;
        EXPECT_TRUE(out.str().empty()) << joined;
        std::string e = err.str();
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << joined << ": " << e;
        EXPECT_EQ(e.rfind("tinyfront battle: ", 0), 0u) << e;
    }
}

// Once said only "unit type 1: no such row", the last of the errors that followed from the broken
// table: the line names the first, which says what and where.
TEST(BattleCommandContent, BrokenContentIsNamedByItsFirstError) {
    testing_support::TempDir dir;
    const std::filesystem::path assets = dir / "assets";
    std::filesystem::copy(testing_support::repoAssets(), assets, std::filesystem::copy_options::recursive);
    const std::filesystem::path units = assets / "Configs" / "BingLockBase.json";
    std::string text;
    {
        // The inner block closes this stream before the same file is opened for writing below.
        std::ifstream in(units);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = text.find("\"Power\": 1,");
    // Fatal, because replace() throws when given npos as its position.
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of the text searched for. 1e400 is well-formed as a JSON number but exceeds
    // the largest double, about 1.8e308, so reading the table fails.
    text.replace(at, 11, "\"Power\": 1e400,");
    // The unnamed stream is destroyed at the end of this statement, which puts the text in the
    // file before the command reads it.
    std::ofstream(units, std::ios::trunc) << text;
    std::ostringstream out, err;
    EXPECT_EQ(app::runBattleCommand({"--level", "1", "--blue", "1@0,-5"}, assets, out, err), 1);
    const std::string e = err.str();
    EXPECT_EQ(e.rfind("tinyfront battle: the game did not reach a battlefield with its red army (", 0), 0u)
        << e;
    EXPECT_NE(e.find("(Configs/BingLockBase: not valid JSON: "), std::string::npos) << e;
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
}

}  // namespace

namespace {

TEST(BattleCommand, AnUpgradeStepAtTheCounterLimitFightsAtTheTablesLastRow) {
    const char* assets = std::getenv("TF_ASSETS");
    ASSERT_NE(assets, nullptr);
    std::ostringstream out, err;
    // 2147483647 is the largest 32-bit signed integer, so adding even one to it would overflow.
    // One second of battle is enough to see the soldier placed.
    int code = app::runBattleCommand(
        {"--level", "1", "--blue", "1@0,-3", "--upgrade", "2147483647", "--max-seconds", "1"}, assets, out,
        err);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_NE(out.str().find("\"placed\":1"), std::string::npos) << out.str();
}

}  // namespace
