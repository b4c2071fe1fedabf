/*
 * Exercises the store of integers and strings behind a save file: what reaches the disk on each
 * write, what happens to a file that cannot be used, and who may open it. Most tests write through
 * one Preferences, change the files behind its back, then open another and look at its values, the
 * folder and the log. The backup rule runs through them: a write leaves the file's previous
 * content in a ".bak" beside it, so recovery goes back by one write. The last test forks a second
 * process to hold the save.
 */
#include "engine/preferences.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/log.h"
#include "engine/save_lock.h"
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
        // The first store is still open here: a second one in the same process is let in, unlike
        // one in another process.
        EXPECT_EQ(again.getInt("Data_Total_Gold"), 120);
        EXPECT_EQ(again.getString("Data_player_offline_time"), "1767000000");
    }
    auto j = nlohmann::json::parse(std::ifstream(file));
    // The whole file is compared, so no extra key may appear, and the text of digits must stay a
    // string while the gold stays a number.
    EXPECT_EQ(j,
              nlohmann::json::parse(R"({"Data_Total_Gold": 120, "Data_player_offline_time": "1767000000"})"));
    // The temporary file a write goes through must be gone once the write is done.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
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
    // The backup was taken when just the level had been written, so it holds level 7 and no gold.
    EXPECT_EQ(p.getInt("Data_Game_Level"), 7) << "recovered from the last good copy";
    size_t aside = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find("p.json.damaged-") == 0) {
            ++aside;
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(text.find("Data_To"), std::string::npos) << "the damaged bytes are kept as they were";
        }
    // Exactly one copy: opening the damaged save must not leave several behind.
    EXPECT_EQ(aside, 1u);
    EXPECT_EQ(log::count("set aside"), 1u);
}

TEST(Preferences, ADamagedFileWithoutBackupStartsEmptyButIsNeverOverwritten) {
    log::setQuiet(true);
    testing_support::TempDir dir;
    // This parses as JSON, but it is an array and not an object of keys, which counts as damage
    // too.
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
    // Well past 2147483647, the largest 32-bit integer. There is no backup here, so the key ends
    // up absent rather than cut down to some other number.
    fs::path file = dir.write("p.json", R"({"Data_Total_Gold": 99999999999})");
    Preferences p(file);
    EXPECT_FALSE(p.hasKey("Data_Total_Gold"));
}

// Every input here once crashed the game at start, loaded a wrong number, or reset progress.
TEST(Preferences, DamagedSavesAreSetAsideAndTheBackupUsed) {
    log::setQuiet(true);
    // The two whole numbers out of range would turn into plausible integers if cut to 32 bits:
    // 18446744071562067968 becomes -2147483648, and 2^64-1 becomes -1.
    struct Case {
        const char* name;
        // A std::string, since one case has a NUL inside: 22 bytes of object, the NUL and 22 more
        // bytes make the 45 given there. Built without a length, it would end at byte 22.
        std::string text;
        // A piece of the log line that must give the reason, so a case cannot pass by being
        // refused on other grounds.
        const char* why;
    } cases[] = {
        {"number past the double range", R"({"Data_Game_Level": 1e400})", "is not valid JSON"},
        {"gold past 32 bits, unsigned", R"({"Data_Total_Gold": 18446744071562067968})", "neither a 32-bit"},
        {"level of 2^64-1", R"({"Data_Game_Level": 18446744073709551615})", "neither a 32-bit"},
        {"a byte that is not UTF-8", "{\"Data_Game_Level\": \"\xFF\"}", "is not valid JSON"},
        {"a fraction", R"({"Data_Game_Level": 7.5})", "neither a 32-bit"},
        {"a level saved as text", R"({"Data_Game_Level": "7"})", "holds a string under \"Data_Game_Level\""},
        {"larger than 1 MiB", "{\"Data_player_offline_time\": \"" + std::string(1100000, '1') + "\"}",
         "is larger than 1 MiB"},
        // Once read as far as the NUL, the rest lost without a word.
        {"a NUL byte after the object", std::string("{\"Data_Game_Level\": 9}\0{\"Data_Game_Level\": 1}", 45),
         "holds a NUL byte at byte 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log::clear();
        testing_support::TempDir dir;
        fs::path file = dir / "p.json";
        {
            Preferences p(file);
            p.setInt("Data_Game_Level", 4);
            p.setInt("Data_Total_Gold", 90);  // the file before this write is the backup
        }
        // Replaces the live file alone; the backup with level 4 stays as the store left it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        Preferences p(file);
        // Text is one of the two kinds a value may have, so a level saved as "7" is wrong only
        // against the kind stated here. The call has to come before the value is read.
        p.expect({{"Data_Game_Level", Preferences::Kind::Int}});
        EXPECT_EQ(p.getInt("Data_Game_Level"), 4) << "the last good copy is used";
        EXPECT_EQ(log::count("error: preferences: "), 1u) << "one line";
        EXPECT_EQ(log::count(c.why), 1u) << log::tail(1).back();
        EXPECT_EQ(log::count("set aside as"), 1u);
        // Every line the log holds is text a JSON writer accepts.
        for (const auto& line : log::tail()) EXPECT_NO_THROW((void)nlohmann::json(line).dump());
    }
}

TEST(Preferences, NotAFileIsSaidSoAndNothingIsMoved) {
    log::setQuiet(true);
    log::clear();
    testing_support::TempDir dir;
    // A folder takes the save's name, so there is something at the path but no file to read.
    fs::create_directories(dir / "p.json");
    Preferences p(dir / "p.json");
    EXPECT_EQ(log::count("is not a regular file"), 1u);
    EXPECT_EQ(log::count("not valid JSON"), 0u);
    EXPECT_TRUE(fs::is_directory(dir / "p.json")) << "a folder is not ours to set aside";
}

TEST(Preferences, AFileThatCannotBeSetAsideIsNotSaidToBe) {
    log::setQuiet(true);
    log::clear();
    testing_support::TempDir dir;
    // The aside name outgrows the longest file name the system allows, so the rename fails.
    fs::path file = dir / (std::string(240, 'p') + ".json");
    // The save's own name, 240 + 5 = 245 bytes, still fits the usual limit of 255, so this write
    // works. Adding ".damaged-" alone brings it to 254.
    std::ofstream(file) << "{torn";
    Preferences p(file);
    EXPECT_EQ(log::count("could not be set aside"), 1u) << log::tail(1).back();
    EXPECT_EQ(log::count("set aside as"), 0u);
}

TEST(Preferences, AFailingSaveIsReportedOnceAndOnceMoreWhenItWorksAgain) {
    log::setQuiet(true);
    log::clear();
    testing_support::TempDir dir;
    dir.write("blocked", "a file where the save folder should be");
    // The parent of this path is a regular file, so neither the folder nor the save can be created
    // until it is removed.
    fs::path file = dir / "blocked" / "p.json";
    Preferences p(file);
    for (int i = 0; i < 8; ++i) p.setInt("Data_Total_Gold", i);
    // Eight writes failed, yet one line is logged: the report marks the change from working to
    // failing, not each failure.
    EXPECT_EQ(log::count("cannot write"), 1u);
    EXPECT_FALSE(p.writable());
    EXPECT_EQ(p.getInt("Data_Total_Gold"), 7) << "progress is kept in memory";
    fs::remove(dir / "blocked");
    // Nothing here creates the folder after the blocking file is gone, so the store has to make it
    // as part of this write.
    p.setInt("Data_Total_Gold", 8);
    EXPECT_TRUE(p.writable());
    EXPECT_EQ(log::count("is written again"), 1u);
    EXPECT_EQ(Preferences(file).getInt("Data_Total_Gold"), 8);
}

TEST(Preferences, TheBackupIsTheLiveFilesFormerSelfAndTheLiveFileIsNeverAbsent) {
    testing_support::TempDir dir;
    fs::path file = dir / "p.json";
    Preferences p(file);
    p.setInt("n", 1);
    p.setInt("n", 2);
    // The backup is a complete save in its own right and can be opened as one; it holds the value
    // from before the second write.
    EXPECT_EQ(Preferences(fs::path(file.string() + ".bak")).getInt("n"), 1);
    EXPECT_EQ(Preferences(file).getInt("n"), 2);
}

// A link planted at the temporary name (left by a killed run, or put there while the game runs):
// once the write followed it and overwrote the link's target.
TEST(Preferences, ALinkAtTheTemporaryNameIsNeverFollowed) {
    struct Case {
        const char* what;
        std::string suffix;
        // When false, the link appears after the constructor has run, so the write itself has to
        // cope with it and no cleanup at opening can help.
        bool beforeStart;
    } cases[] = {
        {"the name older versions used, before the start", ".tmp", true},
        {"this process's own name, before the start", ".tmp-" + std::to_string(::getpid()), true},
        {"this process's own name, while it runs", ".tmp-" + std::to_string(::getpid()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        fs::path file = dir / "p.json";
        fs::path victim = dir.write("victim", "not the game's");
        const fs::path planted = file.string() + c.suffix;
        if (c.beforeStart) fs::create_symlink(victim, planted);
        Preferences p(file);
        if (!c.beforeStart) fs::create_symlink(victim, planted);
        p.setInt("Data_Total_Gold", 7);
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the game's");
        EXPECT_EQ(Preferences(file).getInt("Data_Total_Gold"), 7);
        // symlink_status looks at the name itself and not at what it points to, so this would
        // catch the planted link having been moved into the save's place.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    }
}

// Once the link was replaced by a regular file at the first write, and its target (in a synced
// folder) kept the old progress without a word.
TEST(Preferences, ASaveThatIsALinkIsWrittenThroughToItsTarget) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "synced");
    fs::path target = dir.write("synced/prefs.json", R"({"Data_Total_Gold": 5})");
    fs::path link = dir / "prefs.json";
    fs::create_symlink("synced/prefs.json", link);  // relative, as a player would make it
    {
        Preferences p(link);
        EXPECT_EQ(p.getInt("Data_Total_Gold"), 5);
        p.setInt("Data_Total_Gold", 6);
        // The second write is what puts 6 into the backup; after the first, the backup would still
        // hold the 5 the file began with.
        p.setInt("Data_Total_Gold", 7);
        // The store reports the resolved target as its file, which is why the backup is looked for
        // beside the target and not beside the link.
        EXPECT_EQ(p.file(), target.lexically_normal());
    }
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(Preferences(target).getInt("Data_Total_Gold"), 7);
    EXPECT_EQ(Preferences(fs::path(target.string() + ".bak")).getInt("Data_Total_Gold"), 6)
        << "the backup lies beside the target";
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bak"));
}

// Two programs on one save shared one temporary name: one truncated what the other had just
// renamed, and the live file was read empty or torn.
TEST(SaveLock, ASecondProgramOnASaveIsRefusedAndOthersAreNot) {
    testing_support::TempDir dir;
    fs::path file = dir / "p.json";
    // The child writes to "ready" once it has the save open. "done" never carries a byte: the
    // child waits on it until the parent closes the writing end.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(done[1]);  // else its own end keeps the read below from ever ending
        engine::Preferences p(file);
        p.setInt("Data_Total_Gold", 1);
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
        (void)!::read(done[0], &byte, 1);  // until the parent is through
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child has opened and written the save, so the attempt below cannot come too
    // early and find it free.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    try {
        Preferences second(file);
        ADD_FAILURE() << "a second program opened the save";
    } catch (const engine::SaveInUse& e) {
        // The message must name the save and the process that holds it, here the child's id as
        // fork() returned it.
        EXPECT_EQ(std::string(e.what()), file.string() + " is in use by another tinyfront (process " +
                                             std::to_string(child) + "); one game at a time plays on a save");
    }
    // The lock belongs to one save, not to its folder.
    EXPECT_NO_THROW(Preferences(dir / "q.json")) << "another save in the same folder";
    ::close(done[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child leaves through _exit, which runs no destructors, so the save is freed by the end
    // of the process itself. Waiting for the child first makes sure that has happened.
    EXPECT_EQ(Preferences(file).getInt("Data_Total_Gold"), 1) << "free again once its program ended";
    // The writing end of "done" is left out, as it was closed above to let the child go.
    for (int fd : {ready[0], ready[1], done[0]}) ::close(fd);
}
