// The two overlays of the home panels: the gold bonus with its cool-down, and the settings with the
// sound switch and the hidden test buttons.

#include <gtest/gtest.h>

#include "game/ads/ads_events.h"
#include "game/ui/add_gold_panel.h"
#include "support/ui_fixture.h"

namespace ui_test {
namespace {

using game::AdsEvents;
constexpr auto kHome = UIPanelType::MainPanel;
constexpr auto kGold = UIPanelType::AddGoldPanel;
constexpr auto kSet = UIPanelType::SetPanel;

TEST_F(GameUI, GoldBonusPaysThePriceOfTheNextUpgradeThenCoolsDown) {
    launch();
    click(kHome, "btn_totalgold");
    EXPECT_EQ(masks(), 1u);
    EXPECT_EQ(textOf(kGold, "txt_gold"), "40");
    // This one node is read again after the panel has closed and reopened, so the checks below
    // depend on the panel keeping its content between openings.
    auto ads = button(kGold, "btn_ads");
    EXPECT_TRUE(ads->enabled());
    EXPECT_EQ(ads->title(), "");
    EXPECT_TRUE(ads->child("free")->visible());

    // The broadcast stands for a finished video. It pays the 40 shown in the panel, refreshes the
    // home total and closes the panel together with its mask.
    reward(AdsEvents::Add_Gold_ads);
    EXPECT_EQ(prefs(DataEvents::Data_Total_Gold), 40);
    EXPECT_EQ(button(kHome, "btn_totalgold")->title(), "40");
    EXPECT_FALSE(panel(kGold)->isShowing());
    EXPECT_EQ(masks(), 0u);
    EXPECT_FALSE(world->bus().hasEvent(AdsEvents::Add_Gold_ads));

    // 10.5 s after the payment: 20 whole seconds to go.
    run(10.5f - GameUI::kDt);
    click(kHome, "btn_totalgold");
    EXPECT_FALSE(ads->enabled());
    EXPECT_EQ(ads->title(), "20");
    EXPECT_FALSE(ads->child("free")->visible());
    // Adds up to about 31.1 s since the payment. The panel stays open meanwhile, so the button has
    // to come back by itself, without a new opening.
    run(20.6f);
    EXPECT_TRUE(ads->enabled());
    EXPECT_EQ(ads->title(), "");
}

TEST_F(GameUI, GoldBonusListensOnlyWhileOpenAndFollowsTheNextUpgrade) {
    savedState = [](engine::Preferences& p) { p.setInt(DataEvents::Data_Total_Gold, 40); };
    launch();
    // The second round shows a listener left behind by the first: the count would then be 2 while
    // open, or 1 after closing.
    for (int round = 0; round < 2; ++round) {
        click(kHome, "btn_totalgold");
        EXPECT_EQ(world->bus().listenerCount(AdsEvents::Add_Gold_ads), 1u);
        click(kGold, "btn_back");
        EXPECT_EQ(world->bus().listenerCount(AdsEvents::Add_Gold_ads), 0u);
        EXPECT_EQ(masks(), 0u);
    }
    run(2.1f);
    click(kHome, "btn_power/btn_up");
    click(kHome, "btn_totalgold");
    EXPECT_EQ(textOf(kGold, "txt_gold"), "40");  // the third row's price
    // The amount is 40 for a fresh player as well, so the text alone cannot tell whether the
    // upgrade happened. The counter can.
    EXPECT_EQ(prefs(DataEvents::Data_UpGrade_Gold_Number), 2);
}

TEST_F(GameUI, TheSoundSwitchSavesAndShowsTheSetting) {
    savedState = [](engine::Preferences& p) { p.setInt(DataEvents::Data_audio_state, 0); };
    launch();
    click(kHome, "btn_set");
    auto audio = button(kSet, "btn_audio");
    // It opens on the saved setting: sound off is the selected state.
    EXPECT_TRUE(audio->selected());
    // Each click flips the saved value, and the selected state is its inverse: 0 is selected, 1 is
    // not.
    click(kSet, "btn_audio");
    EXPECT_EQ(prefs(DataEvents::Data_audio_state), 1);
    EXPECT_FALSE(audio->selected());
    click(kSet, "btn_audio");
    EXPECT_EQ(prefs(DataEvents::Data_audio_state), 0);
    EXPECT_TRUE(audio->selected());
}

TEST_F(GameUI, TheTestButtonsAreHiddenAtEveryOpening) {
    launch();
    for (int round = 0; round < 2; ++round) {
        click(kHome, "btn_set");
        for (const char* name : {"btn_add", "btn_jian", "btn_scene", "btn_up"}) {
            EXPECT_FALSE(node(kSet, name)->visible()) << name;
            // Showing the button before the panel closes makes the second round meaningful: it
            // passes if opening hides the buttons again, not merely because they were loaded
            // hidden.
            node(kSet, name)->setVisible(true);
        }
        click(kSet, "btn_back");
    }
}

TEST_F(GameUI, TheHiddenLevelButtonsMoveTheLevelButNotBelowOne) {
    launch();
    click(kHome, "btn_set");
    auto down = button(kSet, "btn_jian");
    // click() insists on a shown button, so the hidden one is made visible first.
    down->setVisible(true);
    click(kSet, "btn_jian");
    // Level 1 is the floor: the step down leaves it at 1 and not 0, and the step up below then
    // gives 2.
    EXPECT_EQ(gm().game_Level, 1);
    auto up = button(kSet, "btn_add");
    up->setVisible(true);
    click(kSet, "btn_add");
    EXPECT_EQ(gm().game_Level, 2);
    EXPECT_EQ(prefs(DataEvents::Data_Game_Level), 2);
    // The label on the home panel and the power budget follow the level at once, while the
    // settings panel is still open.
    EXPECT_EQ(textOf(kHome, "txt_Level"), "L 2");
    EXPECT_EQ(gm().game_power, 9);
}

}  // namespace
}  // namespace ui_test
