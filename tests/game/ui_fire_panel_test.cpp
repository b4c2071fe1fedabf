// The battle panel: unit locks, the fight button, the unit choice, and the watch that decides the
// battle once and opens the result two seconds later.

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/log.h"
#include "game/data/data_manager.h"
#include "game/ui/fire_panel.h"
#include "support/ui_fixture.h"
#include "uikit/progress_bar.h"

namespace ui_test {
namespace {

using game::FirePanel;
constexpr auto kFire = UIPanelType::FirePanel;

// The victory effect at the root (the victory jingle's object of the same name hangs under "Audios").
bool victoryEffectStands(const engine::World& w) {
    for (const auto& o : w.objects())
        if (!o->isDestroyed() && o->name() == "shengli" && !o->parent()) return true;
    return false;
}

class BattlePanel : public GameUI {
protected:
    void atLevel(int level) {
        savedState = [level](engine::Preferences& p) { p.setInt(DataEvents::Data_Game_Level, level); };
    }
    bool unitEnabled(int k) { return button(kFire, "btn_" + std::to_string(k))->enabled(); }
    bool marker(int k) { return node(kFire, "btn_" + std::to_string(k) + "/xz")->visible(); }
};

TEST_F(BattlePanel, UnitButtonsOpenAtTheirUnlockLevel) {
    // Unlock levels: infantry 1, archers 2, shield bearers 4, artillery 6.
    struct Case {
        int level;
        bool open[4];
    } cases[] = {{1, {true, false, false, false}},
                 {3, {true, true, false, false}},
                 {4, {true, true, true, false}},
                 {6, {true, true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        atLevel(c.level);
        launch();
        startBattle();
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(unitEnabled(k), c.open[k - 1]) << "unit " << k;
        EXPECT_EQ(textOf(kFire, "btn_4/txt_power"), "4");
        EXPECT_EQ(textOf(kFire, "btn_4/txt_lock"), "L 6");
    }
}

TEST_F(BattlePanel, ShowOpensTheDrawingPhaseWithTheBudgetAndTheFirstUnitMarked) {
    launch();
    startBattle();
    EXPECT_EQ(page(kFire, "c_figth"), FirePanel::kPageDrawing);
    EXPECT_TRUE(game::DrawEnergys::Instance()->isDrawWar);
    EXPECT_FALSE(button(kFire, "btn_stargame")->visible());
    EXPECT_DOUBLE_EQ(node<uikit::ProgressBar>(kFire, "bar")->value(), 8);
    EXPECT_DOUBLE_EQ(node<uikit::Slider>(kFire, "fight_bar")->max(), double(hong()));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(marker(k), k == 1);
}

TEST_F(BattlePanel, ChoosingAUnitMovesTheMarkerAndTheDrawingType) {
    atLevel(6);
    launch();
    startBattle();
    click(kFire, "btn_3");
    EXPECT_EQ(page(kFire, "c_select"), 3);
    EXPECT_EQ(game::DrawEnergys::Instance()->select_number, 3);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(marker(k), k == 3);
    EXPECT_EQ(engine::log::count("当前选择的==3"), 1u);
}

TEST_F(BattlePanel, TheFightButtonComesWithTheFirstSoldierAndStaysAfterUndo) {
    launch();
    startBattle();
    drawSoldier();
    frame();
    EXPECT_TRUE(button(kFire, "btn_stargame")->visible());
    EXPECT_DOUBLE_EQ(node<uikit::ProgressBar>(kFire, "bar")->value(), 7);
    click(kFire, "btn_cx");
    frame();
    EXPECT_EQ(lan(), 0u);
    EXPECT_EQ(gm().game_power, 8);
    EXPECT_TRUE(button(kFire, "btn_stargame")->visible());
    // Starting with nobody on the field is a defeat at the first watched frame.
    click(kFire, "btn_stargame");
    EXPECT_TRUE(gm().isPlayerSL);
    EXPECT_FALSE(gm().isFireGame);
    run(2.1f);
    EXPECT_EQ(gm().Over_State, 2);
    EXPECT_TRUE(panel(UIPanelType::OverPanel)->isShowing());
}

TEST_F(BattlePanel, VictoryIsDecidedOnceAndTheResultOpensTwoSecondsLaterOverOneMask) {
    launch();
    startBattle();
    drawSoldier();
    clearRedArmy();
    EXPECT_EQ(hong(), 0u);
    click(kFire, "btn_stargame");
    EXPECT_EQ(page(kFire, "c_figth"), FirePanel::kPageFight);
    EXPECT_FALSE(game::DrawEnergys::Instance()->isDrawWar);
    EXPECT_TRUE(gm().isPlayerSL);
    EXPECT_FALSE(gm().isFireGame);
    EXPECT_TRUE(victoryEffectStands(*world));
    // A second tap on the fight button of a decided battle decides nothing again.
    button(kFire, "btn_stargame")->performClick();
    frame();
    EXPECT_FALSE(gm().isFireGame);
    run(1.8f);
    EXPECT_EQ(gm().Over_State, 0);
    EXPECT_FALSE(panel(UIPanelType::OverPanel)->isShowing());
    run(0.3f);
    EXPECT_EQ(gm().Over_State, 1);
    EXPECT_TRUE(panel(UIPanelType::OverPanel)->isShowing());
    EXPECT_EQ(masks(), 1u);
    run(1.0f);
    EXPECT_FALSE(victoryEffectStands(*world));
    EXPECT_EQ(masks(), 1u);
}

// Drawing with too little power says so: the cards it cannot pay for are dimmed with their cost in
// red, and choosing such a card or a placement it cannot pay for shakes the power bar and shows one
// tip, however long the finger stays down.
TEST_F(BattlePanel, TooLittlePowerDimsTheCardsShakesTheBarAndSaysWhy) {
    atLevel(2);  // infantry and archers open, shield bearers locked
    launch();
    startBattle();
    auto bar = node(kFire, "bar");
    const float rest = bar->x();
    const engine::Color cost = button(kFire, "btn_1")->child("txt_power")->color();
    const std::string tip = "能量不足";
    // How faded a card looks: its picture fades, its price does not.
    auto faded = [&](int k) {
        return button(kFire, "btn_" + std::to_string(k))->children().front()->alpha();
    };
    auto shakes = [&] {
        bool moved = false;
        for (int i = 0; i < 10; ++i, frame()) moved = moved || std::abs(bar->x() - rest) > 1;
        return moved;
    };

    const int infantry = game::DataManager::BingRecord(1).Power,
              archers = game::DataManager::BingRecord(2).Power;
    ASSERT_LT(infantry, archers);
    gm().game_power = archers - 1;
    frame();
    EXPECT_FLOAT_EQ(faded(1), 1.0f);
    EXPECT_EQ(button(kFire, "btn_1")->child("txt_power")->color(), cost);
    EXPECT_FLOAT_EQ(faded(2), FirePanel::kDimmedAlpha);
    EXPECT_EQ(button(kFire, "btn_2")->child("txt_power")->color(), FirePanel::kShortCostColour);
    EXPECT_FLOAT_EQ(faded(3), 1.0f) << "a locked card keeps its own look";
    EXPECT_TRUE(tipTexts().empty());

    click(kFire, "btn_2");
    EXPECT_EQ(tipTexts(), std::vector<std::string>{tip});
    EXPECT_TRUE(shakes());
    run(2.0f);
    EXPECT_FLOAT_EQ(bar->x(), rest) << "the bar comes back to rest";
    EXPECT_TRUE(tipTexts().empty());

    click(kFire, "btn_1");
    gm().game_power = 0;
    for (int i = 0; i < 20; ++i) drawSoldier();  // a finger held on the ground
    EXPECT_EQ(lan(), 0u);
    EXPECT_EQ(tipTexts(), std::vector<std::string>{tip});
    EXPECT_TRUE(shakes());
    gm().game_power = infantry;
    frame();
    EXPECT_FLOAT_EQ(faded(1), 1.0f) << "paid for again";
}

// The tip about power comes under the bar it is about, clear of the field: neither the ground the
// finger draws on nor the red army it faces lies under it, on phones from 9:16 to 9:20.
TEST_F(BattlePanel, TheShortOfPowerTipLeavesTheFieldInView) {
    for (engine::Screen screen :
         {engine::Screen{360, 720}, engine::Screen{540, 1080}, engine::Screen{486, 1080}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        launch();
        world->screen() = screen;
        startBattle();
        run(1.2f);  // the camera settles on the fight pose
        gm().game_power = 0;
        drawSoldier();
        run(0.3f);  // the tip has risen to its place
        const game::TipBoxUI* tip = nullptr;
        for (const uikit::Object* o : stage().root().drawOrder())
            if (auto* t = dynamic_cast<const game::TipBoxUI*>(o)) tip = t;
        ASSERT_NE(tip, nullptr);
        const uikit::Rect box = stage().screenRect(*tip);
        const float bottom = box.y + box.height;
        const uikit::Rect hint = stage().screenRect(*node(kFire, "txt_hint"));
        EXPECT_GE(box.y, hint.y + hint.height) << "under the power bar and its hint";

        const engine::Camera& cam = *world->mainCamera();
        auto onScreen = [&](engine::Vec3 p) { return cam.worldToScreenPoint(p, world->screen()).y; };
        for (float x : {-6.0f, 0.0f, 6.0f})
            EXPECT_LT(bottom, onScreen({x, 0, 1.2f})) << "the front of the player's half at x " << x;
        ASSERT_GT(hong(), 0u);
        for (const engine::SceneObject* red : game::SceneManage::Instance->HongParent->children())
            EXPECT_LT(bottom, onScreen(red->position() + engine::Vec3{0, 1.6f, 0})) << "a red soldier's head";
    }
}

// The level that opens a unit shows its card once: a tap or a moment sends it away, and the next
// battle at that level shows none.
TEST_F(BattlePanel, ANewUnitsCardShowsOnceAtTheLevelThatOpensIt) {
    launch();
    const int archersAt = game::DataManager::BingRecord(2).UnLock;
    atLevel(archersAt);
    launch();
    startBattle();
    auto card = node(kFire, "newunit");
    ASSERT_TRUE(card->visible());
    EXPECT_TRUE(node(kFire, "newunit/unit_2")->visible());
    EXPECT_FALSE(node(kFire, "newunit/unit_1")->visible());
    EXPECT_EQ(textOf(kFire, "newunit/txt_unit"), "弓箭手");
    click(kFire, "newunit");
    EXPECT_FALSE(card->visible());

    // Back home and into the same level's battle again: no card.
    ui()->MainUIManager();
    frame();
    startBattle();
    EXPECT_FALSE(node(kFire, "newunit")->visible());

    // A level that opens nothing shows none either.
    atLevel(archersAt + 1);
    launch();
    startBattle();
    EXPECT_FALSE(node(kFire, "newunit")->visible());
}

// A fresh install's first battle shows a finger drawing a line until the first soldier stands; it
// takes no touch itself, and a returning player never sees it.
TEST_F(BattlePanel, TheFirstBattleShowsTheFingerGuideUntilTheFirstSoldierStands) {
    auto guideFinger = [this]() -> std::shared_ptr<uikit::Object> {
        for (const auto& child : stage().root().children())
            if (auto f = child->asComponent() ? child->asComponent()->child("finger") : nullptr;
                f && f->visible())
                return f;
        return nullptr;
    };
    launch();
    startBattle();
    auto finger = guideFinger();
    ASSERT_TRUE(finger);
    const float x0 = finger->x();
    run(0.7f);
    EXPECT_GT(finger->x(), x0 + 10) << "it draws from left to right";
    EXPECT_EQ(stage().hitTest(stage().screenCentre(*finger)), nullptr) << "its touch is the ground's";
    drawSoldier();
    frame();
    EXPECT_FALSE(guideFinger());

    savedState = [](engine::Preferences& p) { p.setInt(DataEvents::Data_GameOver_Number, 1); };
    launch();
    startBattle();
    EXPECT_FALSE(guideFinger());
}

TEST_F(BattlePanel, TheDevelopmentKeyOpensTheResultOnceWithNoOutcome) {
    launch();
    startBattle();
    for (int i = 0; i < 2; ++i) {
        world->input().pressKey("F");
        frame();
        world->input().releaseKey("F");
        frame();
    }
    EXPECT_TRUE(panel(UIPanelType::OverPanel)->isShowing());
    EXPECT_EQ(masks(), 1u);
    EXPECT_EQ(gm().Over_State, 0);
    EXPECT_EQ(textOf(UIPanelType::OverPanel, "gold_txt"), "0");
}

}  // namespace
}  // namespace ui_test
