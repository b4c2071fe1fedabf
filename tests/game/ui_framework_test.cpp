// The panel framework: the two panel sets, the mask stack across overlays and battles, the window
// hooks the panels rely on, and tip boxes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/log.h"
#include "game/ads/ads_events.h"
#include "game/ui/tip_box_ui.h"
#include "support/temp_dir.h"
#include "support/ui_fixture.h"

namespace ui_test {
namespace {

using game::AdsEvents;

TEST_F(GameUI, StartUpBuildsTheHomePanelsAndShowsOnlyTheHomePanel) {
    launch();
    EXPECT_FALSE(ui()->IsGameUIManager);
    EXPECT_EQ(masks(), 0u);
    ASSERT_EQ(ui()->UIPanelDict.size(), 4u);
    auto it = ui()->UIPanelDict.begin();
    EXPECT_EQ((it++)->first, UIPanelType::MainPanel);
    EXPECT_EQ((it++)->first, UIPanelType::SetPanel);
    EXPECT_EQ((it++)->first, UIPanelType::AddGoldPanel);
    EXPECT_EQ((it++)->first, UIPanelType::ReplaysPanel);
    EXPECT_TRUE(panel(UIPanelType::MainPanel)->isShowing());
    EXPECT_FALSE(panel(UIPanelType::SetPanel)->isShowing());
    EXPECT_EQ(engine::log::count("OnInit==========MainPanel"), 1u);
    // An overlay never opened is never initialised.
    EXPECT_EQ(engine::log::count("OnInit==========SetPanel"), 0u);

    nlohmann::json d = world->dumpState()["panels"];
    EXPECT_EQ(d["IsGameUIManager"], false);
    EXPECT_EQ(d["currentGamePanel"], "MainPanel");
    EXPECT_EQ(d["UIPanelDict"], nlohmann::json({"MainPanel", "SetPanel", "AddGoldPanel", "ReplaysPanel"}));
    EXPECT_EQ(d["masks"], 0);
    EXPECT_EQ(d["panels"]["MainPanel"]["shown"], true);
    EXPECT_EQ(d["panels"]["SetPanel"]["shown"], false);
}

// A package fault that validate reports once left its panel half built, and the panel's per-frame
// hook crashed on the missing part. Now the panel is not shown, one line names the package, the item
// and the field, and the game goes on with the panels it has.
TEST_F(GameUI, APanelThatCannotBeBuiltWholeIsNotShownAndTheGameGoesOn) {
    struct Case {
        const char* what;
        const char* package;
        std::function<void(nlohmann::json&)> mutate;
        const char* button;  // on the home panel: what opens the broken one
        UIPanelType broken;
        const char* line;
    };
    const Case cases[] = {
        {"the gold bonus includes itself", "AddGoldPanel",
         [](nlohmann::json& d) {
             d["components"]["Main"]["children"][4] = {
                 {"kind", "component"}, {"xy", {0, 0}}, {"src", "ui://AddGoldPanel/Main"}};
         },
         "btn_totalgold", UIPanelType::AddGoldPanel,
         "error: ui: the panel AddGoldPanel is not shown: UI/AddGoldPanel: Main/(component): 'src': "
         "ui://AddGoldPanel/Main includes itself"},
        {"the battle panel's undo icon has a bad size", "Res_Common",
         [](nlohmann::json& d) {
             d["components"]["IconUndo"]["size"][1] = {1, 2};
         },
         "btn_stargame", UIPanelType::FirePanel,
         "error: ui: the panel FirePanel is not shown: UI/Res_Common: IconUndo: 'size' must be [a, b]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        assets = dir / "assets";
        std::filesystem::copy(testing_support::repoAssets(), assets,
                              std::filesystem::copy_options::recursive);
        const std::filesystem::path file = assets / "UI" / (std::string(c.package) + ".json");
        nlohmann::json d = nlohmann::json::parse(std::ifstream(file));
        c.mutate(d);
        std::ofstream(file, std::ios::trunc) << d.dump();
        engine::log::clear();
        launch();
        click(UIPanelType::MainPanel, c.button);
        run(0.5f);
        ASSERT_NE(panel(c.broken), nullptr);
        EXPECT_FALSE(panel(c.broken)->isShowing());
        EXPECT_EQ(engine::log::count(c.line), 1u) << engine::log::tail(3).back();
        EXPECT_EQ(engine::log::count("error: "), 1u) << "one line, and no hook ran on a missing part";
        EXPECT_EQ(masks(), 0u) << "no mask is left to block the panel still in use";
        if (c.broken == UIPanelType::AddGoldPanel) {
            EXPECT_TRUE(panel(UIPanelType::MainPanel)->isShowing());
            EXPECT_EQ(ui()->currentGamePanel, UIPanelType::MainPanel);
            click(UIPanelType::MainPanel, "btn_set");
            EXPECT_TRUE(panel(UIPanelType::SetPanel)->isShowing()) << "the home panel still takes taps";
        }
        world.reset();
    }
}

TEST_F(GameUI, AnOverlayPushesOneMaskAndItsBackPopsItTwiceOverWithOneInit) {
    launch();
    game::BasePanel* set = panel(UIPanelType::SetPanel);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        click(UIPanelType::MainPanel, "btn_set");
        EXPECT_EQ(masks(), 1u);
        EXPECT_TRUE(set->isShowing());
        EXPECT_EQ(set->sortingOrder(), 2);
        EXPECT_EQ(ui()->currentGamePanel, UIPanelType::SetPanel);
        // The pop-in starts from nothing on every opening and ends at full size.
        EXPECT_LT(set->contentPane()->scale().x, 1.0f);
        run(0.4f);
        EXPECT_FLOAT_EQ(set->contentPane()->scale().x, 1.0f);

        click(UIPanelType::SetPanel, "btn_back");
        EXPECT_EQ(masks(), 0u);
        EXPECT_FALSE(set->isShowing());
        EXPECT_EQ(set->sortingOrder(), 2);
        EXPECT_EQ(ui()->currentGamePanel, UIPanelType::MainPanel);
        EXPECT_TRUE(panel(UIPanelType::MainPanel)->isShowing());
    }
    EXPECT_EQ(engine::log::count("OnInit==========SetPanel"), 1u);
    // Back from an overlay: the home panel never left the screen, so it was not shown again.
    EXPECT_EQ(engine::log::count("OnInit==========MainPanel"), 1u);
    EXPECT_EQ(engine::log::count("_upNumber============"), 1u);
}

TEST_F(GameUI, ABattleLeavesNoMaskBehindAndTheResultsMaskGoesWithTheReturn) {
    launch();
    startBattle();
    EXPECT_EQ(masks(), 0u);
    EXPECT_EQ(ui()->UIPanelDict.size(), 2u);
    EXPECT_TRUE(panel(UIPanelType::FirePanel)->isShowing());
    EXPECT_FALSE(panel(UIPanelType::OverPanel)->isShowing());
    // The home panel left the screen: its reward listeners are off the bus.
    EXPECT_FALSE(world->bus().hasEvent(AdsEvents::ShuXing_Up_ads));
    EXPECT_FALSE(world->bus().hasEvent(AdsEvents::Add_Power_ads));

    drawSoldier();
    clearRedArmy();
    click(UIPanelType::FirePanel, "btn_stargame");
    run(2.1f);
    EXPECT_TRUE(panel(UIPanelType::OverPanel)->isShowing());
    EXPECT_TRUE(panel(UIPanelType::FirePanel)->isShowing());
    EXPECT_EQ(masks(), 1u);
    click(UIPanelType::OverPanel, "btn_get");
    EXPECT_FALSE(ui()->IsGameUIManager);
    EXPECT_EQ(masks(), 0u);
    EXPECT_TRUE(panel(UIPanelType::MainPanel)->isShowing());
}

TEST_F(GameUI, TwoTipBoxesInOneFrameBothShowCentredOnTopAndEachGoesByItself) {
    launch();
    game::BasePanel* home = panel(UIPanelType::MainPanel);
    home->OnSendTipBoxUI("one");
    home->OnSendTipBoxUI("two");
    std::vector<std::shared_ptr<uikit::Object>> tips;
    for (const auto& child : stage().root().children())
        if (std::dynamic_pointer_cast<game::TipBoxUI>(child)) tips.push_back(child);
    ASSERT_EQ(tips.size(), 2u);
    const uikit::Component& root = stage().root();
    for (const auto& tip : tips) {
        EXPECT_EQ(tip->sortingOrder(), 10);
        EXPECT_FLOAT_EQ(tip->x(), (root.width() - tip->width()) * 0.5f);
        EXPECT_FLOAT_EQ(tip->y(), (root.height() - tip->height()) * 0.5f);
    }
    EXPECT_EQ(std::static_pointer_cast<uikit::Component>(tips[1])->child("title")->text(), "two");
    // The later one is drawn over the earlier one.
    std::vector<uikit::Object*> order = stage().root().drawOrder();
    EXPECT_LT(std::find(order.begin(), order.end(), tips[0].get()),
              std::find(order.begin(), order.end(), tips[1].get()));

    run(1.0f);
    EXPECT_FALSE(tips[0]->isDisposed());
    run(0.7f);
    EXPECT_TRUE(tips[0]->isDisposed());
    EXPECT_TRUE(tips[1]->isDisposed());
}

}  // namespace
}  // namespace ui_test
