// The back key as phones use it: the top overlay goes first, on a screen with nothing open a first
// press asks for a second one, and an advert keeps the key to itself.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ads/ad_bridge.h"
#include "support/ui_fixture.h"

namespace ui_test {
namespace {

constexpr auto kHome = UIPanelType::MainPanel;

class BackKey : public GameUI {
protected:
    void back() {
        world->input().pressKey("Escape");
        frame();
        world->input().releaseKey("Escape");
        frame();
    }
};

TEST_F(BackKey, ClosesTheTopOverlayFirst) {
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"settings", [this] { click(kHome, "btn_set"); }},
        {"gold bonus", [this] { click(kHome, "btn_totalgold"); }},
        {"a tip over the settings",
         [this] {
             click(kHome, "btn_set");
             panel(kHome)->OnSendTipBoxUI("tip");
         }},
    };
    for (const Case& c : cases) {
        launch();
        c.open();
        const size_t masksBefore = masks(), tipsBefore = tipTexts().size();
        back();
        EXPECT_FALSE(world->quitRequested()) << c.what;
        if (tipsBefore > 0) {
            EXPECT_TRUE(tipTexts().empty()) << c.what << ": the tip goes first";
            EXPECT_EQ(masks(), masksBefore) << c.what;
            back();
        }
        EXPECT_EQ(masks(), 0u) << c.what;
        EXPECT_TRUE(tipTexts().empty()) << c.what << ": closing an overlay shows no quit tip";
        EXPECT_EQ(ui()->currentGamePanel, kHome) << c.what;
        EXPECT_FALSE(world->quitRequested()) << c.what;
    }
}

TEST_F(BackKey, OnTheHomeScreenTheFirstPressAsksAndTheSecondQuits) {
    launch();
    back();
    EXPECT_FALSE(world->quitRequested());
    EXPECT_EQ(tipTexts(), std::vector<std::string>{"再按一次返回键退出"});
    run(1.0f);  // a player reads the tip, then presses again
    back();
    EXPECT_TRUE(world->quitRequested());

    // Once the tip has gone, a press asks again.
    launch();
    back();
    run(3.0f);
    ASSERT_TRUE(tipTexts().empty());
    back();
    EXPECT_FALSE(world->quitRequested());
    EXPECT_EQ(tipTexts().size(), 1u);
}

TEST_F(BackKey, DoesNothingWhileAnAdvertPlays) {
    launch();
    run(4.0f);  // a rewarded video has loaded
    click(kHome, "btn_power/btn_free");
    game::AdvertOverlay& overlay = world->service<game::AdBridge>().overlay();
    ASSERT_TRUE(overlay.showing());
    back();
    back();
    EXPECT_TRUE(overlay.showing());
    EXPECT_FALSE(world->quitRequested());
    EXPECT_TRUE(tipTexts().empty());
}

}  // namespace
}  // namespace ui_test
