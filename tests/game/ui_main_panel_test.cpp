// The home panel: attributes and their bonus, the upgrade block's pages and its grace time, buying
// down to no gold, the video rewards, the maximum state and the battle start.

#include <gtest/gtest.h>

#include "game/ads/ads_events.h"
#include "game/ui/main_panel.h"
#include "game/ui/tip_box_ui.h"
#include "support/ui_fixture.h"

namespace ui_test {
namespace {

using game::AdsEvents;
using game::MainPanel;
constexpr auto kHome = UIPanelType::MainPanel;

class HomePanel : public GameUI {
protected:
    void saved(int gold, int g = 1, int d = 0) {
        savedState = [=](engine::Preferences& p) {
            p.setInt(DataEvents::Data_Total_Gold, gold);
            p.setInt(DataEvents::Data_UpGrade_Gold_Number, g);
            p.setInt(DataEvents::Data_UpGrade_ads_Number, d);
            p.setInt(DataEvents::Data_UpGrade_Total_Number, g + d);
        };
    }
    MainPanel& home() { return *MainPanel::Instace(); }
    size_t tipBoxes(const std::string& text) {
        size_t n = 0;
        for (const auto& child : stage().root().children())
            if (auto tip = std::dynamic_pointer_cast<game::TipBoxUI>(child))
                if (!tip->isDisposed() && tip->child("title")->text() == text) ++n;
        return n;
    }
};

TEST_F(HomePanel, AttributesFollowTheUpgradeTotalWithItsBonus) {
    struct Case {
        int total;  // T, all of them gold upgrades
        std::string attack, defence, health;
    } cases[] = {
        {1, "61", "121", "491"},    // fresh store: row 1 and a bonus of 1
        {3, "69", "135", "543"},    // the shield bearer's 265 hit points halve to 132
        {9, "97", "186", "734"},    // bonus 9
        {10, "103", "196", "770"},  // bonus 10 from here on
        {11, "107", "205", "809"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        saved(0, c.total, 0);
        launch();
        EXPECT_EQ(textOf(kHome, "btn_power/txt_gongji"), c.attack);
        EXPECT_EQ(textOf(kHome, "btn_power/txt_fangyu"), c.defence);
        EXPECT_EQ(textOf(kHome, "btn_power/txt_shengming"), c.health);
    }
}

TEST_F(HomePanel, FreshStoreShowsLevelGoldAndTheSecondRowsPrice) {
    launch();
    frame();
    EXPECT_EQ(textOf(kHome, "txt_Level"), "L 1");
    EXPECT_EQ(button(kHome, "btn_totalgold")->title(), "0");
    EXPECT_EQ(home().upNeedGold, 40);
    EXPECT_EQ(button(kHome, "btn_power/btn_up")->title(), "40");
    EXPECT_EQ(gm().game_power, 8);
}

// Short of gold the gold upgrade looks disabled but still answers a tap with the reason; page 1
// (pointing at the video) comes after the two-second grace.
TEST_F(HomePanel, ShortOfGoldTheGoldUpgradeIsGreyedForTwoSecondsThenTheVideoIsOffered) {
    saved(10);
    launch();
    // Launch took 2.2 s, but the grace counts from the panel's show, a moment into start-up.
    game::BasePanel* p = panel(kHome);
    ASSERT_TRUE(p->isShowing());
    // A fresh home panel (after a battle) starts the grace again: rebuild it.
    ui()->MainUIManager();
    frame();
    EXPECT_EQ(page(kHome, "c_state", "btn_power"), MainPanel::kPageOffer);
    EXPECT_TRUE(button(kHome, "btn_power/btn_up")->grayed());
    click(kHome, "btn_power/btn_up");
    EXPECT_EQ(tipBoxes("金币不足"), 1u);
    run(1.8f);
    EXPECT_EQ(page(kHome, "c_state", "btn_power"), MainPanel::kPageOffer);
    run(0.3f);
    EXPECT_EQ(page(kHome, "c_state", "btn_power"), MainPanel::kPageShort);
}

TEST_F(HomePanel, BuyingWithExactlyThePriceLeavesNoGoldAndThenTheTipBox) {
    saved(40);
    launch();
    frame();
    EXPECT_EQ(page(kHome, "c_state", "btn_power"), MainPanel::kPageOffer);
    ASSERT_TRUE(button(kHome, "btn_power/btn_up")->enabled());
    EXPECT_FALSE(button(kHome, "btn_power/btn_up")->grayed());
    // What the upgrade will give, and the step the army stands at.
    EXPECT_EQ(textOf(kHome, "btn_power/txt_upcount"), "等级 1");
    const std::string gain = textOf(kHome, "btn_power/txt_gongji_up");
    click(kHome, "btn_power/btn_up");
    EXPECT_EQ(prefs(DataEvents::Data_Total_Gold), 0);
    EXPECT_EQ(prefs(DataEvents::Data_UpGrade_Gold_Number), 2);
    EXPECT_EQ(prefs(DataEvents::Data_UpGrade_Total_Number), 2);
    EXPECT_EQ(button(kHome, "btn_totalgold")->title(), "0");
    EXPECT_EQ(button(kHome, "btn_power/btn_up")->title(), "40");  // row 3's price
    EXPECT_EQ(textOf(kHome, "btn_power/txt_gongji"), "65");
    EXPECT_EQ(gain, "+4") << "61 before, 65 after";
    EXPECT_EQ(textOf(kHome, "btn_power/txt_upcount"), "等级 2");
    // Short now, past the grace: page 1 at once, greyed, the button still takes the tap and says
    // why not in the screen's language.
    EXPECT_EQ(page(kHome, "c_state", "btn_power"), MainPanel::kPageShort);
    EXPECT_TRUE(button(kHome, "btn_power/btn_up")->grayed());
    click(kHome, "btn_power/btn_up");
    EXPECT_EQ(tipBoxes("金币不足"), 1u);
    EXPECT_EQ(prefs(DataEvents::Data_UpGrade_Gold_Number), 2);
    EXPECT_TRUE(home().go_effect);
}

TEST_F(HomePanel, VideoRewardsUpgradeAndAddPowerUntilTheNextBuild) {
    saved(0);
    launch();
    reward(AdsEvents::ShuXing_Up_ads);
    EXPECT_EQ(prefs(DataEvents::Data_UpGrade_ads_Number), 1);
    EXPECT_EQ(prefs(DataEvents::Data_UpGrade_Total_Number), 2);
    EXPECT_EQ(prefs(DataEvents::Data_UpGrade_Gold_Number), 1);
    EXPECT_EQ(prefs(DataEvents::Data_Total_Gold), 0);

    reward(AdsEvents::Add_Power_ads);
    EXPECT_EQ(gm().game_power, 12);
    EXPECT_FALSE(button(kHome, "btn_energy")->enabled());
    // The next battle draws from the raised budget.
    startBattle();
    EXPECT_EQ(gm().game_power, 12);
}

TEST_F(HomePanel, PastTheLastUpgradeRowNothingIsOnSale) {
    saved(1000000, 120, 0);
    launch();
    frame();
    EXPECT_EQ(page(kHome, "c_state", "btn_power"), MainPanel::kPageMax);
    EXPECT_FALSE(button(kHome, "btn_power/btn_up")->enabled());
    EXPECT_FALSE(button(kHome, "btn_power/btn_free")->enabled());
    EXPECT_EQ(button(kHome, "btn_power/btn_up")->title(), "");
    reward(AdsEvents::ShuXing_Up_ads);
    EXPECT_EQ(prefs(DataEvents::Data_UpGrade_Total_Number), 120);
    EXPECT_EQ(prefs(DataEvents::Data_Total_Gold), 1000000);
    // The gold bonus offers the last row's price.
    click(kHome, "btn_totalgold");
    EXPECT_EQ(textOf(UIPanelType::AddGoldPanel, "txt_gold"), "2005");
}

TEST_F(HomePanel, StartingABattleResetsTheOutcomeAndMovesToTheFightView) {
    launch();
    gm().Over_State = 2;
    startBattle();
    EXPECT_EQ(gm().Over_State, 0);
    EXPECT_EQ(MainPanel::Instace(), nullptr);
    run(1.1f);
    nlohmann::json cam = world->dumpState()["camera"];
    EXPECT_NEAR(cam["position"][1].get<double>(), 32.3, 1e-3);
    EXPECT_NEAR(cam["fov"].get<double>(), 50, 1e-3);
}

}  // namespace
}  // namespace ui_test
