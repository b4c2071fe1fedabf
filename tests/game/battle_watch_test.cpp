/*
 * Checks how a running fight is turned into a verdict from the two army sizes, and what follows
 * over the next seconds. A decided fight changes the manager's flags and calls the first hook at
 * once, while Over_State and the second hook wait about two seconds of world time. The manager,
 * the world and the stepping helpers come from the shared fixture, so each case has to reset them
 * first.
 */
#include "game/battle/battle_watch.h"

#include <sstream>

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
    // The blue count is tested first in effect: with 0 against 0 the result is Defeat, not
    // Victory.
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
        // The hooks record each call in a vector, so a second call would show up as an extra
        // element.
        game::battle::WatchHooks hooks{[&](Verdict v) { decided.push_back(v); },
                                       [&](Verdict v) { outcome.push_back(v); }};
        EXPECT_EQ(WatchFight(*manager, c.lan, c.hong, hooks), c.verdict) << c.what;
        // Without a verdict nothing may change, and the later checks do not apply to the case.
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
        // The two steps bracket the delay: nothing yet at 1.95 s, everything done by 2.05 s.
        // Over_State becomes 1 for a victory and 2 for a defeat.
        stepSeconds(1.95f);
        EXPECT_EQ(manager->Over_State, 0) << c.what;
        EXPECT_TRUE(outcome.empty());
        stepSeconds(0.1f);
        EXPECT_EQ(manager->Over_State, victory ? 1 : 2) << c.what;
        EXPECT_EQ(outcome, std::vector<Verdict>{c.verdict});
        // Brings the total to 3.05 s, just past the life of the effect.
        stepSeconds(1.0f);
        EXPECT_EQ(countNamed("shengli"), 0u) << "the victory effect goes after 3 s";
    }
}

TEST_F(BattleWatch, CountsTheArmyParents) {
    // No drawing or enemy-army component: both armies count as empty, which is a defeat.
    manager->isFireGame = true;
    // Called without counts, WatchFight has to find the army sizes itself.
    EXPECT_EQ(WatchFight(*manager), Verdict::Defeat);
}

}  // namespace
}  // namespace battle_test
