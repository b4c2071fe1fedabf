// The game's rules, on the model alone: small tables, prefs in memory, no UI and no scene.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"
#include "game/data/data_events.h"
#include "game/data/data_manager.h"
#include "game/data/level_range.h"
#include "game/rules/game_model.h"
#include "support/temp_dir.h"

namespace {

using game::DataEvents;
using game::rules::GameModel;
using game::rules::Phase;
using game::rules::UpgradeResult;
using game::rules::Verdict;

// The expected numbers in the tests come from here: level 1 pays 40 or 15 with a budget of 8,
// level 2 pays 45 or 20 with a budget of 9. There is no row after 2, which the results test uses
// for level 7.
const char* kLevels = R"({"LevelBase": [
  {"Level": 1, "Power": 8, "BuBing": "100,10", "GongJianShou": "60,9", "DunPai": "200,6", "PaoBing": "80,25",
   "GoldSucc": 40, "GoldFail": 15, "AllPos": "0,1,1"},
  {"Level": 2, "Power": 9, "BuBing": "110,11", "GongJianShou": "66,9.9", "DunPai": "220,6.6", "PaoBing": "88,27.5",
   "GoldSucc": 45, "GoldFail": 20, "AllPos": "1,1,1,0,2"}
]})";
// UnLock decides the new-unit tests: type 1 is there from level 1, types 2 and 3 open together at
// level 2, and type 4 waits for level 9.
const char* kUnits = R"({"BingLockBase": [
  {"ID": 1, "Des": "步兵", "Power": 1, "UnLock": 1, "FireTime": 1, "FireDis": 1.4, "Speed": 2.4,
   "Attack1": 1, "Attack2": 1, "Attack3": 1, "Attack4": 1},
  {"ID": 2, "Des": "弓", "Power": 2, "UnLock": 2, "FireTime": 1, "FireDis": 7, "Speed": 2,
   "Attack1": 1, "Attack2": 1, "Attack3": 1, "Attack4": 1},
  {"ID": 3, "Des": "盾", "Power": 2, "UnLock": 2, "FireTime": 1, "FireDis": 1, "Speed": 2,
   "Attack1": 1, "Attack2": 1, "Attack3": 1, "Attack4": 1},
  {"ID": 4, "Des": "炮", "Power": 4, "UnLock": 9, "FireTime": 3, "FireDis": 9, "Speed": 1,
   "Attack1": 1, "Attack2": 1, "Attack3": 1, "Attack4": 1}
]})";
// Each pair is health, then attack. Row 1 adds up to 100 + 60 + 240 + 90 = 490 health and 12 + 10
// + 8 + 30 = 60 attack; row 2 gives 514 and 63.
const char* kUpgrades = R"({"PlayerUpBase": [
  {"TNumber": 1, "GoldNumber": 1, "Gold": 30, "BuBing": "100,12", "GongJianShou": "60,10", "DunPai": "240,8", "PaoBing": "90,30"},
  {"TNumber": 2, "GoldNumber": 2, "Gold": 40, "BuBing": "105,12.6", "GongJianShou": "63,10.5", "DunPai": "252,8.4", "PaoBing": "94,31.5"},
  {"TNumber": 3, "GoldNumber": 3, "Gold": 45, "BuBing": "110,13.2", "GongJianShou": "66,11", "DunPai": "265,8.8", "PaoBing": "99,33"}
]})";
// Three rows with IDs 1 to 3, so the fourth tip is the first one again.
const char* kTips =
    R"({"GameTips": [{"ID": 1, "Des": "一"}, {"ID": 2, "Des": "二"}, {"ID": 3, "Des": "三"}]})";

// Gives each test a world built on the small tables above. Tests change the save with set(), act
// through model() and check with stored() what was really saved.
class Rules : public ::testing::Test {
protected:
    // The tables must be on disk before reset(), because that is where the game data is loaded and
    // the result asserted.
    void SetUp() override {
        engine::log::setQuiet(true);
        dir_.write("Configs/LevelBase.json", kLevels);
        dir_.write("Configs/BingLockBase.json", kUnits);
        dir_.write("Configs/PlayerUpBase.json", kUpgrades);
        dir_.write("Configs/GameTips.json", kTips);
        reset();
    }
    // A fresh world with the first-run state.
    void reset() {
        // Destroys the old world first. Assigning alone would construct the new one while the old
        // one still existed.
        world_.reset();
        world_ = std::make_unique<engine::World>(engine::WorldConfig{dir_.path(), {}, 1});
        // A failed ASSERT leaves just this function; a test that called reset() would carry on
        // after it.
        ASSERT_TRUE(game::DataManager::OnInitData());
    }
    // Looked up at each call and not kept, so that after reset() the tests reach the model of the
    // new world.
    GameModel& model() { return GameModel::Of(*world_); }
    // Reads the prefs and not the model, so a value the model changed but did not save shows up as
    // a failure.
    int32_t stored(const std::string& key) { return world_->prefs().getInt(key); }
    // Bypasses the model's rules, which lets a test plant saves the game would not write, such as
    // a level of INT_MAX.
    void set(const std::string& key, int32_t v) { world_->prefs().setInt(key, v); }
    // A battle fought to `v` and its outcome given.
    void decided(Verdict v) {
        // The order matters: the fight starts from the drawing phase, decide() ends it, and the
        // outcome stays None until setOutcome() gives it.
        model().beginBattle();
        model().openDrawing();
        ASSERT_TRUE(model().startFight());
        model().decide(v);
        model().setOutcome(v);
    }

    // Declared before the world and so destroyed after it: the folder object outlives the world
    // that was given its path.
    testing_support::TempDir dir_;
    std::unique_ptr<engine::World> world_;
};

TEST_F(Rules, ResultsPayByLevelAndOutcomeOnceSingleOrDoubled) {
    // The amount is the row's GoldSucc or GoldFail times the factor: a doubled defeat on level 2
    // pays 20 * 2 = 40.
    struct Case {
        int level;
        Verdict outcome;
        int times;
        int32_t paid;
    } cases[] = {
        {1, Verdict::Victory, 1, 40}, {1, Verdict::Victory, 2, 80},
        {1, Verdict::Defeat, 1, 15},  {2, Verdict::Defeat, 2, 40},
        {2, Verdict::Victory, 1, 45}, {7, Verdict::Victory, 1, 45},  // past the table: its last row
        {1, Verdict::None, 2, 0},  // the development shortcut opens a result without a verdict
    };
    for (const Case& c : cases) {
        // Clears the gold, level and paid state of the previous case, so the balance can be
        // checked as 100 plus this pay-out alone.
        reset();
        set(DataEvents::Data_Game_Level, c.level);
        set(DataEvents::Data_Total_Gold, 100);
        decided(c.outcome);
        EXPECT_EQ(model().payResult(c.times), c.paid) << c.level << " x" << c.times;
        EXPECT_EQ(stored(DataEvents::Data_Total_Gold), 100 + c.paid);
        // The video's pay-out after the button's, or the other way round: the result pays once.
        EXPECT_EQ(model().payResult(c.times == 1 ? 2 : 1), 0);
        // The refused second call must leave the balance alone, not merely return 0.
        EXPECT_EQ(stored(DataEvents::Data_Total_Gold), 100 + c.paid);
        // The next battle's result pays again.
        decided(c.outcome);
        // Dividing by the factor gives the single amount again, for example 80 / 2 = 40. The level
        // is still the same because advanceLevel() was not called.
        EXPECT_EQ(model().payResult(1), c.paid / c.times);
    }
}

TEST_F(Rules, AVictoryAdvancesTheLevelWithinTheRange) {
    // A victory adds one level but stops at kLastLevel, a defeat or no verdict changes nothing,
    // and a saved level above the range is brought back to kLastLevel.
    struct Case {
        int32_t level;
        Verdict outcome;
        int32_t after;
    } cases[] = {
        {1, Verdict::Victory, 2},
        {1, Verdict::Defeat, 1},
        {1, Verdict::None, 1},
        {game::data::kLastLevel - 1, Verdict::Victory, game::data::kLastLevel},
        {game::data::kLastLevel, Verdict::Victory, game::data::kLastLevel},
        {INT_MAX, Verdict::Victory, game::data::kLastLevel},  // a hand-edited save
    };
    for (const Case& c : cases) {
        reset();
        set(DataEvents::Data_Game_Level, c.level);
        decided(c.outcome);
        model().advanceLevel();
        EXPECT_EQ(model().level(), c.after) << c.level;
        // The model's level and the saved one are checked separately, since setLevel() below shows
        // that they can differ.
        EXPECT_EQ(stored(DataEvents::Data_Game_Level), c.after) << c.level;
    }
    // A replay plays its own level without touching the player's.
    reset();
    // Changes the level being played and leaves the save at 1, whereas stepLevel() further down
    // also writes its result.
    model().setLevel(5);
    EXPECT_EQ(model().level(), 5);
    EXPECT_EQ(stored(DataEvents::Data_Game_Level), 1);
    reset();
    EXPECT_FALSE(model().stepLevel(-1)) << "no level below the first";
    EXPECT_TRUE(model().stepLevel(+1));
    EXPECT_EQ(stored(DataEvents::Data_Game_Level), 2);
    EXPECT_EQ(model().power(), 9) << "at home the budget follows the level";
}

TEST_F(Rules, UpgradesAlongTheTableAndAtItsEnd) {
    set(DataEvents::Data_Total_Gold, 60);
    // Starts from 60 gold with both counters at 1. The first purchase costs 40 and leaves 20; the
    // second would cost 45, so it is refused and the expected values repeat.
    struct Step {
        int32_t price;  // before buying
        UpgradeResult result;
        int32_t gold, goldCount, videoCount, total, attack, defence, health;
    } steps[] = {
        // The price is the Gold of the row after the gold count; the attributes are the row at the
        // total: attack and health summed over the types, defence half the shield bearer's health,
        // each plus the total (at most 10).
        {40, UpgradeResult::Bought, 20, 2, 0, 2, 63 + 2, 126 + 2, 514 + 2},
        {45, UpgradeResult::ShortOfGold, 20, 2, 0, 2, 63 + 2, 126 + 2, 514 + 2},
    };
    // Row 1 plus the total of 1: attack 60 + 1, defence 240 / 2 + 1 = 121 and health 490 + 1.
    EXPECT_EQ(model().attributes().attack, 60 + 1);
    EXPECT_EQ(model().attributes().defence, 120 + 1);
    EXPECT_EQ(model().attributes().health, 490 + 1);
    for (const Step& s : steps) {
        // Read before buying, because a purchase moves the gold count on and with it the price.
        EXPECT_EQ(model().upgradePrice(), s.price);
        EXPECT_EQ(model().buyGoldUpgrade(), s.result);
        EXPECT_EQ(stored(DataEvents::Data_Total_Gold), s.gold);
        EXPECT_EQ(stored(DataEvents::Data_UpGrade_Gold_Number), s.goldCount);
        EXPECT_EQ(stored(DataEvents::Data_UpGrade_ads_Number), s.videoCount);
        EXPECT_EQ(stored(DataEvents::Data_UpGrade_Total_Number), s.total);
        game::rules::Attributes a = model().attributes();
        EXPECT_EQ(a.attack, s.attack);
        EXPECT_EQ(a.defence, s.defence);
        EXPECT_EQ(a.health, s.health);
    }
    // A video upgrade reaches the table's last total: nothing is on sale any more.
    EXPECT_TRUE(model().takeVideoUpgrade());
    // The total counts both kinds of upgrade: 2 by gold and 1 by video make 3, the last row of the
    // table.
    EXPECT_EQ(stored(DataEvents::Data_UpGrade_ads_Number), 1);
    EXPECT_EQ(stored(DataEvents::Data_UpGrade_Total_Number), 3);
    EXPECT_TRUE(model().upgradesMaxed());
    // The gold count is still 2 and its next row costs 45, yet the price is 0: the total decides
    // whether anything is on sale.
    EXPECT_EQ(model().upgradePrice(), 0);
    set(DataEvents::Data_Total_Gold, 1000);
    // With 1000 gold a refusal cannot be for lack of money, so this shows that the end of the
    // table is what stops the purchase.
    EXPECT_EQ(model().buyGoldUpgrade(), UpgradeResult::Maxed);
    EXPECT_FALSE(model().takeVideoUpgrade());
    EXPECT_FALSE(model().freeGoldUpgrade());
    EXPECT_EQ(stored(DataEvents::Data_Total_Gold), 1000);
    EXPECT_EQ(stored(DataEvents::Data_UpGrade_Total_Number), 3);
    // The gold bonus is the next gold upgrade's price, the last price past the table's end.
    EXPECT_EQ(model().goldBonus(), 45);
    set(DataEvents::Data_UpGrade_Gold_Number, 3);
    // A gold count of 3 would need a fourth row, so the price of row 3 is used.
    EXPECT_EQ(model().goldBonus(), 45);
}

TEST_F(Rules, CountersAtTheLimitStayThere) {
    set(DataEvents::Data_GameOver_Number, INT_MAX);
    model().countFinishedBattle();
    EXPECT_EQ(stored(DataEvents::Data_GameOver_Number), INT_MAX);
    // A count with no next row buys nothing; the counters never wrap.
    set(DataEvents::Data_UpGrade_Gold_Number, INT_MAX);
    set(DataEvents::Data_UpGrade_Total_Number, INT_MAX);
    set(DataEvents::Data_Total_Gold, INT_MAX);
    // The balance is at its limit as well, so Maxed comes from the counters and not from the
    // price.
    EXPECT_EQ(model().buyGoldUpgrade(), UpgradeResult::Maxed);
    EXPECT_FALSE(model().takeVideoUpgrade());
    // Calls the counters directly, past the checks that refused the upgrades above. The video
    // count goes from 0 to 1, while the two counts already at INT_MAX stay there.
    model().saved().countUpgrade(true);
    model().saved().countUpgrade(false);
    EXPECT_EQ(stored(DataEvents::Data_UpGrade_Gold_Number), INT_MAX);
    EXPECT_EQ(stored(DataEvents::Data_UpGrade_ads_Number), 1);
    EXPECT_EQ(stored(DataEvents::Data_UpGrade_Total_Number), INT_MAX);
    // INT_MAX + 5 would overflow a signed integer, so the sum has to be capped before it is
    // stored.
    EXPECT_EQ(model().addGold(5), INT_MAX);
    EXPECT_EQ(model().goldBonus(), 45);
}

TEST_F(Rules, TheReturnAsksForAnAdvertAfterTwoBattlesOrTwoMinutes) {
    // Either condition is enough. Two finished battles or 119.9 seconds do not ask yet; the third
    // battle or the full 120 seconds does.
    struct Case {
        int32_t finished;
        float played;
        bool asks;
    } cases[] = {{0, 0, false}, {2, 119.9f, false}, {3, 0, true}, {0, 120, true}, {INT_MAX, 0, true}};
    for (const Case& c : cases) {
        reset();
        set(DataEvents::Data_GameOver_Number, c.finished);
        model().tick(c.played);
        EXPECT_EQ(model().returnAsksForAdvert(), c.asks) << c.finished << " " << c.played;
    }
    reset();
    // Reaches the same limit through the model's own counting, not through a planted save, so it
    // also covers a count that starts from nothing.
    model().countFinishedBattle();
    model().countFinishedBattle();
    EXPECT_FALSE(model().returnAsksForAdvert()) << "two battles of a fresh install";
    model().countFinishedBattle();
    EXPECT_TRUE(model().returnAsksForAdvert());
}

TEST_F(Rules, TipsCycleThroughTheTable) {
    EXPECT_FALSE(world_->prefs().hasKey("Game_tip_index"));
    std::vector<int32_t> shown;
    // One call more than there are rows, to show the step from the last tip back to the first.
    for (int i = 0; i < 4; ++i) shown.push_back(model().nextTip());
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 3, 1}));
    // Values outside the table, above or below, must lead to tip 1 and not to a missing row or an
    // overflow when one is added.
    for (int32_t damaged : {7, -3, INT_MAX}) {
        set("Game_tip_index", damaged);
        EXPECT_EQ(model().nextTip(), 1) << damaged;
    }
}

TEST_F(Rules, ThePowerBonusGoesIntoOneBattleOnly) {
    model().resetPower();
    EXPECT_EQ(model().power(), 8);
    model().grantPower();
    // The grant is worth 4 here: level 1's budget of 8 becomes 12, and the refresh that follows
    // must not take it away.
    EXPECT_EQ(model().power(), 12);
    // The home panel refreshes the budget whenever it comes back (after the settings, say).
    model().resetPower();
    EXPECT_EQ(model().power(), 12);
    model().beginBattle();
    model().openDrawing();
    EXPECT_TRUE(model().spendPower(5));
    // After spending 5 of 12 there are 7 left, so a price of 8 is refused and, as the next check
    // shows, nothing of it counts as spent.
    EXPECT_FALSE(model().spendPower(8));
    EXPECT_EQ(model().spent(), 5);
    model().refundPower(5);
    EXPECT_EQ(model().power(), 12);
    model().startFight();
    model().decide(Verdict::Defeat);
    // Leaving the battlefield is what uses up the bonus. The refresh that follows gives 8 and not
    // 12.
    model().newBattlefield();
    model().resetPower();
    EXPECT_EQ(model().power(), 8) << "the next battle has the level's budget again";

    // A video paid after the battle began goes into that battle, not the next one too.
    model().beginBattle();
    model().grantPower();
    EXPECT_EQ(model().power(), 12);
    // Here the battle is left with no fight or decision, and the bonus still does not carry over.
    model().newBattlefield();
    model().resetPower();
    EXPECT_EQ(model().power(), 8);
}

TEST_F(Rules, ADecidedBattleDoesNotStartAgain) {
    EXPECT_EQ(model().phase(), Phase::Home);
    model().beginBattle();
    model().openDrawing();
    EXPECT_EQ(model().phase(), Phase::Drawing);
    EXPECT_TRUE(model().startFight());
    EXPECT_EQ(model().phase(), Phase::Fighting);
    model().decide(Verdict::Victory);
    EXPECT_EQ(model().phase(), Phase::Decided);
    EXPECT_EQ(model().outcome(), Verdict::None) << "the outcome follows two seconds later";
    // Without this refusal a second start would turn a decided battle back into a running one;
    // newBattlefield() is the way out.
    EXPECT_FALSE(model().startFight());
    EXPECT_EQ(model().phase(), Phase::Decided);
    model().newBattlefield();
    EXPECT_EQ(model().phase(), Phase::Home);
}

// Stopping the fight without a decision goes home; a battle still drawn or already decided stays so.
TEST_F(Rules, AStoppedFightGoesHomeAndNothingElseMoves) {
    // The first element names std::pair so that the list's type can be deduced; the others convert
    // to it. The four pairs cover each phase with the one expected after the stop.
    for (auto [before, after] : {std::pair{Phase::Home, Phase::Home},
                                 {Phase::Drawing, Phase::Drawing},
                                 {Phase::Fighting, Phase::Home},
                                 {Phase::Decided, Phase::Decided}}) {
        // Puts the model straight into the phase, so the test does not depend on the calls that
        // normally lead there.
        model().setPhase(before);
        model().stopFight();
        EXPECT_EQ(model().phase(), after) << "from phase " << int(before);
    }
}

TEST_F(Rules, TheGoldBonusPaysAndCoolsDown) {
    set(DataEvents::Data_Total_Gold, 10);
    EXPECT_TRUE(model().goldBonusOffered());
    // The bonus is 40, the price in the row after the gold count of 1, and brings the balance from
    // 10 to 50.
    EXPECT_EQ(model().payGoldBonus(), 40);
    EXPECT_EQ(stored(DataEvents::Data_Total_Gold), 50);
    EXPECT_FALSE(model().goldBonusOffered());
    // The ticks add up: at 30.9 seconds the bonus is still held back, and at 31.1 it is offered
    // again.
    model().tick(30.9f);
    EXPECT_FALSE(model().goldBonusOffered());
    model().tick(0.2f);
    EXPECT_TRUE(model().goldBonusOffered());
}

// Each unit a level opens gets its card once, one per battle when a level opens two; infantry,
// there from the start, never does. The seen units stay saved as bits of "Data_NewUnit_Seen".
TEST_F(Rules, ANewUnitsCardIsTakenOncePerUnit) {
    EXPECT_EQ(model().takeNewUnit(), std::nullopt) << "the first level opens nothing new";
    model().setLevel(2);
    EXPECT_EQ(model().takeNewUnit(), 2);
    // Levels open types 2 and 3 together, and the lower ID comes first; the following call finds
    // nothing left.
    EXPECT_EQ(model().takeNewUnit(), 3);
    EXPECT_EQ(model().takeNewUnit(), std::nullopt);
    // The bit number is the unit's ID, so types 2 and 3 give 4 + 8 = 12.
    EXPECT_EQ(stored("Data_NewUnit_Seen"), (1 << 2) | (1 << 3));
    reset();
    set("Data_NewUnit_Seen", 1 << 3);
    model().setLevel(2);
    // Bit 3 was set before the first call, so type 3 is skipped and type 2 is the one card left.
    EXPECT_EQ(model().takeNewUnit(), 2);
    EXPECT_EQ(model().takeNewUnit(), std::nullopt) << "seen in an earlier run";
}

TEST_F(Rules, OnlyAFreshInstallsFirstBattleShowsTheGuide) {
    // Both conditions must hold: no finished battle and level 1. The second and third cases each
    // break one of them.
    struct Case {
        int32_t finished, level;
        bool shows;
    } cases[] = {{0, 1, true}, {1, 1, false}, {0, 2, false}};
    for (const Case& c : cases) {
        reset();
        set(DataEvents::Data_GameOver_Number, c.finished);
        model().setLevel(c.level);
        EXPECT_EQ(model().showsFirstBattleGuide(), c.shows) << c.finished << " " << c.level;
    }
}

}  // namespace
