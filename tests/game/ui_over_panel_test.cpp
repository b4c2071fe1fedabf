// The result panel: pages and rewards by outcome, the level strip, tip cycling, the battle count
// and the return home.

#include <gtest/gtest.h>

#include "game/ads/ads_events.h"
#include "game/data/data_manager.h"
#include "game/ui/over_panel.h"
#include "support/ui_fixture.h"

namespace ui_test {
namespace {

using game::AdsEvents;
using game::OverPanel;
constexpr auto kOver = UIPanelType::OverPanel;

// Takes each test from the home screen to a shown result panel through the game's own buttons. The
// order is saved(), then launch(), then one of the fight helpers.
class ResultPanel : public GameUI {
protected:
    // Stores a closure that launch() runs on the preferences before the game is installed, so it
    // has no effect once launch() has been called. The values are captured by copy because the
    // parameters are gone by then. A negative tip writes no key, which leaves the tip cursor
    // absent.
    void saved(int level, int gold, int tip = -1) {
        savedState = [=](engine::Preferences& p) {
            p.setInt(DataEvents::Data_Game_Level, level);
            p.setInt(DataEvents::Data_Total_Gold, gold);
            if (tip >= 0) p.setInt(OverPanel::kTipIndexKey, tip);
        };
    }
    // A battle from home to its result: won with one soldier standing, or lost with none.
    void fight(bool win) {
        startBattle();
        if (win) {
            drawSoldier();
            // The red army goes before the fight begins, so the victory does not depend on how a
            // combat would turn out.
            clearRedArmy();
        }
        click(UIPanelType::FirePanel, "btn_stargame");
        run(2.1f);
        // A fatal check ends just this helper, not the test that called it; the test's own checks
        // still run after a failure here.
        ASSERT_TRUE(panel(kOver)->isShowing());
    }
    void fightWithoutSoldiers() {
        startBattle();
        // Calls the button directly, past the shown and enabled checks of click(), so the fight
        // starts with an empty blue army whatever state the button is in. The frame that click()
        // would have stepped follows by hand.
        button(UIPanelType::FirePanel, "btn_stargame")->performClick();
        frame();
        run(2.1f);
        ASSERT_TRUE(panel(kOver)->isShowing());
    }
};

TEST_F(ResultPanel, VictoryPaysGoldSuccAndAdvancesTheLevel) {
    saved(3, 100);
    launch();
    fight(true);
    EXPECT_EQ(page(kOver, "c_state"), OverPanel::kPageVictory);
    EXPECT_EQ(textOf(kOver, "gold_txt"), "25");
    // The total still shows the 100 that was saved. The 25 joins it at btn_get: 100 + 25 = 125.
    EXPECT_EQ(button(kOver, "btn_totalgold")->title(), "100");
    // The strip shows the level between its neighbours: level 3 gives 2, 3, 4.
    EXPECT_EQ(textOf(kOver, "txt_1"), "2");
    EXPECT_EQ(textOf(kOver, "txt_2"), "3");
    EXPECT_EQ(textOf(kOver, "txt_3"), "4");
    EXPECT_FALSE(gm().isFireGame);
    click(kOver, "btn_get");
    EXPECT_EQ(prefs(DataEvents::Data_Total_Gold), 125);
    EXPECT_EQ(prefs(DataEvents::Data_Game_Level), 4);
    EXPECT_EQ(gm().game_Level, 4);
    // Home again on a new battlefield with the next level's army and budget.
    EXPECT_TRUE(panel(UIPanelType::MainPanel)->isShowing());
    EXPECT_EQ(textOf(UIPanelType::MainPanel, "txt_Level"), "L 4");
    EXPECT_EQ(button(UIPanelType::MainPanel, "btn_totalgold")->title(), "125");
    EXPECT_EQ(gm().game_power, 11);
    EXPECT_EQ(lan(), 0u);
    EXPECT_FALSE(gm().isPlayerSL);
    run(0.2f);
    EXPECT_GT(hong(), 0u);
}

TEST_F(ResultPanel, DefeatPaysGoldFailAndKeepsTheLevel) {
    saved(1, 0);
    launch();
    fightWithoutSoldiers();
    EXPECT_EQ(page(kOver, "c_state"), OverPanel::kPageDefeat);
    EXPECT_EQ(textOf(kOver, "gold_txt"), "5");
    // Level 1's strip starts at 0.
    EXPECT_EQ(textOf(kOver, "txt_1"), "0");
    EXPECT_EQ(textOf(kOver, "txt_2"), "1");
    click(kOver, "btn_get");
    EXPECT_EQ(prefs(DataEvents::Data_Total_Gold), 5);
    EXPECT_EQ(prefs(DataEvents::Data_Game_Level), 1);
    EXPECT_EQ(textOf(UIPanelType::MainPanel, "txt_Level"), "L 1");
}

TEST_F(ResultPanel, AWatchedVideoPaysTwiceOnceAndReturnsHome) {
    saved(2, 10);
    launch();
    fight(true);
    EXPECT_TRUE(world->bus().hasEvent(AdsEvents::GameOver_get_Gold_ads));
    // The reward event does the work of btn_get as well: it pays 10 + 2 * 25 = 60, raises the
    // level from 2 to 3 and leaves the battle, with no click in between.
    reward(AdsEvents::GameOver_get_Gold_ads);
    EXPECT_EQ(prefs(DataEvents::Data_Total_Gold), 10 + 2 * 25);
    EXPECT_EQ(prefs(DataEvents::Data_Game_Level), 3);
    EXPECT_FALSE(ui()->IsGameUIManager);
    // With the listener gone, a second broadcast of the event finds nobody to pay it again.
    EXPECT_FALSE(world->bus().hasEvent(AdsEvents::GameOver_get_Gold_ads));
    EXPECT_EQ(masks(), 0u);
}

TEST_F(ResultPanel, TipsCycleThroughTheTableAndEachResultCountsABattle) {
    saved(1, 0, 0);
    launch();
    int n = int(game::DataManager::cfg_GameTips_list().size());
    ASSERT_GT(n, 1);
    fightWithoutSoldiers();
    // The cursor moves before the tip is shown: saved as 0, it becomes 1, and the text is that of
    // record 1.
    EXPECT_EQ(prefs(OverPanel::kTipIndexKey), 1);
    EXPECT_EQ(textOf(kOver, "txt_des"), "小提示：" + stage().text(game::DataManager::TipRecord(1).Des));
    EXPECT_EQ(prefs(DataEvents::Data_GameOver_Number), 1);
    click(kOver, "btn_get");

    // After the last tip comes the first again.
    world->prefs().setInt(OverPanel::kTipIndexKey, n);
    fightWithoutSoldiers();
    EXPECT_EQ(prefs(OverPanel::kTipIndexKey), 1);
    EXPECT_EQ(prefs(DataEvents::Data_GameOver_Number), 2);
}

TEST_F(ResultPanel, AFreshInstallWithoutATipCursorStartsAtTipOne) {
    // No saved() here, so the key is really missing. The first result must treat that like a
    // cursor of 0.
    launch();
    EXPECT_FALSE(world->prefs().hasKey(OverPanel::kTipIndexKey));
    fightWithoutSoldiers();
    EXPECT_EQ(prefs(OverPanel::kTipIndexKey), 1);
}

}  // namespace
}  // namespace ui_test
