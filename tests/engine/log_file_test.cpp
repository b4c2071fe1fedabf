/*
 * Checks the log file by writing lines through engine::log and reading the bytes back from disk,
 * both from the current file and from the one rotated to the .1 name. The log's settings are
 * global state, so the fixture sets them before a test and resets them afterwards. The state
 * folder test works on environment variables instead and puts them back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "support/temp_dir.h"

namespace {

std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::setVerbose(false);
    }
    void TearDown() override {
        // TearDown runs before the member dir is destroyed, so the global log is pointed away from
        // its path first.
        engine::log::setFile({});
        engine::log::setVerbose(true);
    }
    testing_support::TempDir dir;
};

TEST_F(LogFile, RotatesAtItsLimitKeepingOneOldFile) {
    auto file = dir / "state/tinyfront.log";
    engine::log::setFile(file, 100);
    // 30 bytes a line: three fit under the limit, the fourth starts a new file.
    for (int i = 0; i < 10; ++i) engine::log::info("line " + std::to_string(i) + std::string(23, '.'));
    EXPECT_EQ(read(file), "line 9" + std::string(23, '.') + "\n");
    std::string old = read(dir / "state/tinyfront.log.1");
    EXPECT_EQ(old.substr(0, 6), "line 6");
    EXPECT_EQ(old.size(), 90u);
    EXPECT_FALSE(std::filesystem::exists(dir / "state/tinyfront.log.2"));
}

TEST_F(LogFile, ReopenedFileCountsWhatItHolds) {
    // 96 bytes are there already, so the 16 of the next line would make 112 and pass the limit of
    // 100.
    auto file = dir.write("tinyfront.log", std::string(95, 'x') + "\n");
    engine::log::setFile(file, 100);
    engine::log::info("after a restart");
    EXPECT_EQ(read(file), "after a restart\n");
    EXPECT_EQ(read(dir / "tinyfront.log.1").size(), 96u);
}

TEST_F(LogFile, OneLongerThanTheLimitStillLands) {
    auto file = dir / "tinyfront.log";
    engine::log::setFile(file, 10);
    engine::log::info(std::string(40, 'a'));
    engine::log::info("b");
    EXPECT_EQ(read(file), "b\n");
    EXPECT_EQ(read(dir / "tinyfront.log.1"), std::string(40, 'a') + "\n");
}

TEST_F(LogFile, DebugLinesStayOutOfTheFile) {
    auto file = dir / "tinyfront.log";
    engine::log::setFile(file);
    engine::log::debug("per hit");
    engine::log::warn("kept");
    EXPECT_EQ(read(file), "warning: kept\n");
}

TEST(LogStateFolder, FollowsXdgStateHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_STATE_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied because setenv may invalidate the pointers getenv returned; those only tell later
    // whether the variable was set.
    std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    setenv("XDG_STATE_HOME", "/x/state", 1);
    EXPECT_EQ(engine::log::stateFolder(), std::filesystem::path("/x/state/tinyfront"));
    setenv("XDG_STATE_HOME", "", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(engine::log::stateFolder(), std::filesystem::path("/home/p/.local/state/tinyfront"));
    if (savedXdg)
        setenv("XDG_STATE_HOME", xdg.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    if (savedHome)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
