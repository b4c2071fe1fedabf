// Recorded battles fought again: the battle command records, the replay command must end each one
// on the recording's state hash. The 200 files are kept for the browser build's turn
// (tests/web/replays.test.mjs plays them with node and must reach the same hashes).

#include "game/battle/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/battle_command.h"
#include "app/replay_command.h"
#include "engine/random.h"
#include "game/battle/content_hash.h"
#include "game/battle/replay_recorder.h"
#include "support/temp_dir.h"
#include "support/ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path assets() {
    const char* env = std::getenv("TF_ASSETS");
    return env ? fs::path(env) : fs::path(TF_SOURCE_ASSETS);
}

struct Outcome {
    int code = 0;
    json line;
    std::string err;
};

Outcome battle(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Outcome r;
    r.code = app::runBattleCommand(args, assets(), out, err);
    r.line = json::parse(out.str(), nullptr, false);
    r.err = err.str();
    return r;
}

Outcome replay(const fs::path& file, const fs::path& with = assets()) {
    std::ostringstream out, err;
    Outcome r;
    r.code = app::runReplayCommand({file.string()}, with, out, err);
    r.line = json::parse(out.str(), nullptr, false);
    r.err = err.str();
    return r;
}

// A random army for the level: the unlocked types, on the player's half, mostly small.
std::string randomArmy(engine::Random& random, int level) {
    const int unlocked = level >= 6 ? 4 : level >= 4 ? 3 : level >= 2 ? 2 : 1;
    const int count = random.between(0, 14);
    std::string blue;
    for (int i = 0; i < count; ++i) {
        char piece[64];
        std::snprintf(piece, sizeof piece, "%d@%.3f,%.3f", random.between(1, unlocked), random.range(-6, 6),
                      random.range(-9, 1.1f));
        blue += (blue.empty() ? "" : ";") + std::string(piece);
    }
    return blue;
}

// Where the recorded battles stay for the browser build's check.
fs::path corpus() {
    return fs::path(TF_REPLAY_CORPUS);
}

TEST(RecordedBattles, TwoHundredReplayToTheirHashes) {
    fs::remove_all(corpus());
    fs::create_directories(corpus());
    engine::Random random(2026);
    // Sandbox battles of up to 1,000 a side, cut short: their first seconds are the heavy part.
    const int sandboxes[] = {3, 10, 40, 100, 250, 1000};
    std::set<int> battlefields, levels;
    std::set<std::string> outcomes;
    for (int i = 0; i < 200; ++i) {
        const int level = 1 + i % 60;
        const fs::path file = corpus() / ("battle-" + std::to_string(1000 + i) + ".json");
        std::vector<std::string> args = {"--level",  std::to_string(level), "--seed", std::to_string(i + 1),
                                         "--record", file.string()};
        if (i % 33 == 5) {
            const int n = sandboxes[(i / 33) % 6];
            args.insert(args.end(), {"--sandbox", std::to_string(n), "--max-seconds", n >= 250 ? "4" : "30"});
        } else {
            args.insert(args.end(), {"--blue", randomArmy(random, level), "--max-seconds", "60"});
            if (i % 7 == 3) args.insert(args.end(), {"--upgrade", std::to_string(random.between(1, 60))});
        }
        Outcome recorded = battle(args);
        ASSERT_EQ(recorded.code, 0) << recorded.err;
        ASSERT_TRUE(recorded.line.contains("hash")) << recorded.line.dump();
        Outcome again = replay(file);
        ASSERT_EQ(again.code, 0) << "battle " << i << ": " << again.err;
        // The replay's line is the battle's line.
        EXPECT_EQ(again.line, recorded.line) << "battle " << i;
        battlefields.insert(recorded.line["battlefield"].get<int>());
        levels.insert(level);
        outcomes.insert(recorded.line["outcome"].get<std::string>());
    }
    EXPECT_EQ(battlefields.size(), 6u);
    EXPECT_EQ(levels.size(), 60u);
    EXPECT_EQ(outcomes, (std::set<std::string>{"defeat", "timeout", "victory"}));
}

TEST(RecordedBattles, ARefusalIsOneLineNamingTheFile) {
    testing_support::TempDir dir;
    const fs::path file = dir / "one.json";
    ASSERT_EQ(battle({"--level", "3", "--blue", "1@0,-3;2@1,-4", "--record", file.string()}).code, 0);
    std::ifstream in(file);
    const json good = json::parse(in);

    // Content that shapes a fight changed (one number of a unit's record): the hash differs.
    const fs::path changed = dir / "assets";
    fs::copy(assets(), changed, fs::copy_options::recursive);
    {
        std::ifstream units(changed / "Configs/BingLockBase.json");
        json table = json::parse(units);
        table["BingLockBase"][0]["Speed"] = table["BingLockBase"][0]["Speed"].get<double>() + 0.5;
        std::ofstream(changed / "Configs/BingLockBase.json") << table.dump(2);
    }
    // A tip is no part of a fight.
    const fs::path tipsOnly = dir / "tips";
    fs::copy(assets(), tipsOnly, fs::copy_options::recursive);
    std::ofstream(tipsOnly / "Configs/GameTips.json", std::ios::app) << "\n";
    EXPECT_NE(game::battle::ContentHash(changed), game::battle::ContentHash(assets()));
    EXPECT_EQ(game::battle::ContentHash(tipsOnly), game::battle::ContentHash(assets()));
    EXPECT_EQ(replay(file, tipsOnly).code, 0);

    struct Case {
        const char* what;
        std::string text;  // the file's contents; empty: the good file against the changed assets
        const char* says;
    };
    json otherVersion = good;
    otherVersion["version"] = 3;
    json badEvent = good;
    badEvent["events"].push_back({"place", 0, 9, 0, 0, 0, 1, 1});
    json shortSteps = good;
    shortSteps["end"]["frame"] = shortSteps["end"]["frame"].get<int64_t>() + 1;
    json shortWarmup = good;
    shortWarmup["warmup"] = {{"frames", 3}, {"seconds", 0.05}, {"steps", {{1.0 / 60, 2}}}};
    const std::string whole = good.dump();
    const Case cases[] = {
        {"other content", "", "recorded with other content"},
        {"another version", otherVersion.dump(), "format version 3, this build plays versions 1 to 2"},
        {"torn", whole.substr(0, whole.size() / 2), "damaged: not JSON"},
        {"not a replay", "{\"level\": 3}", "not a replay"},
        {"a unit type that does not exist", badEvent.dump(), "event"},
        {"steps that do not reach the end", shortSteps.dump(), "the steps count"},
        {"warm-up steps that do not add up", shortWarmup.dump(), "the warm-up steps count 2 frames"},
    };
    for (const Case& c : cases) {
        const fs::path f = c.text.empty() ? file : dir / "case.json";
        if (!c.text.empty()) std::ofstream(f, std::ios::trunc) << c.text;
        Outcome r = replay(f, c.text.empty() ? changed : assets());
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_TRUE(r.line.is_discarded()) << c.what << ": nothing is fought";
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.what << ": one line, " << r.err;
        EXPECT_NE(r.err.find(f.string()), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    }
}

TEST(RecordedBattles, AReplayThatEndsElsewhereFails) {
    testing_support::TempDir dir;
    const fs::path file = dir / "one.json";
    ASSERT_EQ(battle({"--level", "2", "--blue", "1@0,-3;1@2,-3", "--record", file.string()}).code, 0);
    std::ifstream in(file);
    json j = json::parse(in);
    // The first soldier placed half a unit to the side: a different battle.
    j["events"][0][3] = j["events"][0][3].get<double>() + 0.5;
    std::ofstream(file, std::ios::trunc) << j.dump();
    Outcome r = replay(file);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ended with hash"), std::string::npos) << r.err;
}

}  // namespace

namespace {

TEST(RecordedBattles, TheNewestTwentyAreKept) {
    testing_support::TempDir dir;
    // 23 battles over two days, written out of order; one file that is not a battle stays.
    std::vector<std::string> stamps;
    for (int i = 0; i < 23; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "2026-12-%02dT10:%02d:00Z", 29 + i / 12, (i * 7) % 60);
        stamps.push_back(name);
    }
    for (size_t i = 0; i < stamps.size(); ++i)
        std::ofstream(game::battle::NewReplayFile(dir.path(), stamps[(i * 5) % stamps.size()])) << "{}";
    std::ofstream(dir / "notes.txt") << "mine";
    game::battle::PruneReplays(dir.path());
    std::vector<fs::path> kept = game::battle::ListReplays(dir.path());
    ASSERT_EQ(kept.size(), 20u);
    std::sort(stamps.begin(), stamps.end());
    for (size_t i = 0; i < 3; ++i) {
        std::string oldest = stamps[i];
        std::string digits;
        for (char c : oldest)
            if (c >= '0' && c <= '9') digits += c;
        for (const fs::path& p : kept)
            EXPECT_EQ(p.filename().string().find(digits.substr(8)), std::string::npos)
                << p << " is among the oldest";
    }
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
}

}  // namespace

namespace {

// The game played at a steady rate that is not the headless runs' fixed step, from launch to the
// verdict: home screen, three soldiers, the fight. The replay the game kept of it.
class SteadyBattle : public ui_test::GameUI {
protected:
    std::optional<game::battle::Replay> play(float step) {
        world.reset();
        world = std::make_unique<engine::World>(engine::WorldConfig{assets, "", 11});
        game::install(*world);
        world->loadScene(game::kFirstScene);
        for (int i = 0; i < 200; ++i) world->step(step);
        auto start = button(game::UIPanelType::MainPanel, "btn_stargame");
        if (!start) return std::nullopt;
        start->performClick();
        world->step(step);
        for (float x : {-2.0f, 0.5f, 2.5f}) {
            if (game::DrawEnergys* d = game::DrawEnergys::Instance()) d->OnCreatePeople({x, 0, -4});
            for (int i = 0; i < 7; ++i) world->step(step);
        }
        if (auto fire = button(game::UIPanelType::FirePanel, "btn_stargame")) fire->performClick();
        auto& recorder = world->service<game::battle::ReplayRecorder>();
        for (int i = 0; i < 20000 && recorder.recording(); ++i) world->step(step);
        return recorder.lastReplay();
    }
};

// A file of the first version, its warm-up only its frames and seconds, plays as it always did: in
// equal steps of that time, not in the headless runs' fixed step.
TEST_F(SteadyBattle, AFirstVersionReplayStillPlays) {
    std::optional<game::battle::Replay> recorded = play(1.0f / 48.0f);
    ASSERT_TRUE(recorded) << lastError();
    ASSERT_GT(recorded->warmupFrames, 0);
    json old = game::battle::ToJson(*recorded);
    old["version"] = 1;
    old["warmup"].erase("steps");
    testing_support::TempDir dir;
    const fs::path file = dir / "old.json";
    std::ofstream(file) << old.dump();
    Outcome again = replay(file);
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.line.value("hash", ""), recorded->hash);
}

}  // namespace
