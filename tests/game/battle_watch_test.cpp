#include "game/battle/battle_watch.h"

#include <sstream>

#include "game/battle/battle_command.h"
#include "support/battle_fixture.h"

namespace battle_test {
namespace {

using game::battle::Verdict;
using game::battle::WatchFight;

class BattleWatch : public BattleWorld {};

TEST_F(BattleWatch, Decisions) {
    struct Case {
        const char* what;
        bool fighting;
        size_t lan, hong;
        Verdict verdict;
    };
    const Case cases[] = {
        {"blue wiped out", true, 0, 3, Verdict::Defeat},
        {"red wiped out", true, 2, 0, Verdict::Victory},
        {"both gone in the same frame: the player has no army", true, 0, 0, Verdict::Defeat},
        {"both standing", true, 1, 1, Verdict::None},
        {"not fighting", false, 0, 3, Verdict::None},
    };
    for (const Case& c : cases) {
        reset();
        manager->isFireGame = c.fighting;
        std::vector<Verdict> decided, outcome;
        game::battle::WatchHooks hooks{[&](Verdict v) { decided.push_back(v); },
                                       [&](Verdict v) { outcome.push_back(v); }};
        EXPECT_EQ(WatchFight(*manager, c.lan, c.hong, hooks), c.verdict) << c.what;
        if (c.verdict == Verdict::None) {
            EXPECT_EQ(manager->isFireGame, c.fighting) << c.what;
            EXPECT_FALSE(manager->isPlayerSL) << c.what;
            EXPECT_TRUE(decided.empty());
            continue;
        }
        EXPECT_FALSE(manager->isFireGame) << c.what;
        EXPECT_TRUE(manager->isPlayerSL) << c.what;
        EXPECT_EQ(decided, std::vector<Verdict>{c.verdict});
        // Decided once: the watch stops from the next frame on.
        EXPECT_EQ(WatchFight(*manager, c.lan, c.hong, hooks), Verdict::None);
        bool victory = c.verdict == Verdict::Victory;
        EXPECT_EQ(countNamed("shengli"), victory ? 1u : 0u) << c.what;
        if (victory) {
            EXPECT_EQ(world->find("shengli")->position(), Vec3(0, 0, 0));
        }
        stepSeconds(1.95f);
        EXPECT_EQ(manager->Over_State, 0) << c.what;
        EXPECT_TRUE(outcome.empty());
        stepSeconds(0.1f);
        EXPECT_EQ(manager->Over_State, victory ? 1 : 2) << c.what;
        EXPECT_EQ(outcome, std::vector<Verdict>{c.verdict});
        stepSeconds(1.0f);
        EXPECT_EQ(countNamed("shengli"), 0u) << "the victory effect goes after 3 s";
    }
}

TEST_F(BattleWatch, CountsTheArmyParents) {
    // No drawing or enemy-army component: both armies count as empty, which is a defeat.
    manager->isFireGame = true;
    EXPECT_EQ(WatchFight(*manager), Verdict::Defeat);
}

TEST(BattleCommandArguments, BadArgumentsExitTwoWithOneLine) {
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
        int code = game::battle::runBattleCommand(args, "/nonexistent", out, err);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(code, 2) << joined;
        EXPECT_TRUE(out.str().empty()) << joined;
        std::string e = err.str();
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << joined << ": " << e;
        EXPECT_EQ(e.rfind("tinyfront battle: ", 0), 0u) << e;
    }
}

}  // namespace
}  // namespace battle_test
