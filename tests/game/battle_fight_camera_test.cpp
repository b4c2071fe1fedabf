// The fight's camera on the real game: the framing keeps every standing soldier on screen on each
// of the six battlefields, brings them closer than the fight pose does, and returns to the pose for
// the result; switched off, the pose stays. A stone shakes it, the last enemy's fall slows the game
// a moment, and hurt soldiers show a bar that fades (overlapping bars painted far to near).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/camera.h"
#include "game/battle/fight_camera.h"
#include "game/battle/health_bars.h"
#include "game/battle/people.h"
#include "game/data/saved_state.h"
#include "support/ui_fixture.h"

namespace ui_test {
namespace {

using game::FightCamera;

class FightView : public GameUI {
protected:
    // A fresh player at `level` on battlefield `scene`, with the screen of a small phone.
    void setUpBattle(int level, int scene, bool framing = true, int upgrades = 1) {
        savedState = [level, framing, upgrades](engine::Preferences& p) {
            p.setInt(DataEvents::Data_Game_Level, level);
            p.setInt(DataEvents::Data_UpGrade_Total_Number, upgrades);
            if (!framing) game::data::SavedState(p).setFramingOn(false);
        };
        launch();
        world->screen() = {360, 720};
        gm().scene_test = scene - 1;
        gm().OnCreateSceneTest();
        run(0.5f);  // the red army stands up on the battlefield's first frame
        ASSERT_EQ(gm().builtScene(), scene);
        startBattle();
        run(1.2f);
        // An army drawn over the whole of the player's half, every unit type the level has.
        game::DrawEnergys* d = game::DrawEnergys::Instance();
        int k = 0;
        for (float z = -9; z < 0.5f; z += 1.6f)
            for (float x = -6; x <= 6; x += 1.6f) {
                d->OnSelectPrefab(1 + (k++ % (level >= 6 ? 4 : 1)));
                d->OnCreatePeople({x, 0, z});
            }
        frame();
        ASSERT_GT(lan(), 0u);
        ASSERT_GT(hong(), 0u);
        click(UIPanelType::FirePanel, "btn_stargame");
    }
    engine::Camera& camera() { return *world->mainCamera(); }
    // How tall a soldier standing at `foot` looks, in pixels.
    float pixelsTall(engine::Vec3 foot) {
        const engine::Vec3 a = camera().worldToScreenPoint(foot, world->screen());
        const engine::Vec3 b = camera().worldToScreenPoint(foot + engine::Vec3{0, 1.5f, 0}, world->screen());
        return std::abs(a.y - b.y);
    }
    float medianTall() {
        std::vector<float> h;
        for (const engine::Vec3& f : FightCamera::standing()) h.push_back(pixelsTall(f));
        std::sort(h.begin(), h.end());
        return h.empty() ? 0 : h[h.size() / 2];
    }
};

TEST_F(FightView, ALevelSixtyFightKeepsEverySoldierOnScreenOnEachBattlefield) {
    for (int scene = 1; scene <= game::GameManager::kBattlefieldCount; ++scene) {
        setUpBattle(60, scene, true, 70);  // an army upgraded to match: a long fight
        const float aspect = 360.0f / 720.0f;
        int framed = 0, frames = 0;
        for (; frames < 60 * 90 && !gm().isPlayerSL; ++frames) {
            frame();
            framed += world->service<FightCamera>().dump()["phase"] == "framing";
            ASSERT_TRUE(FightCamera::allInView(camera(), FightCamera::standing(), 0, 0, 0, aspect))
                << "battlefield " << scene << ", frame " << frames;
        }
        EXPECT_TRUE(gm().isPlayerSL) << "battlefield " << scene << ": decided";
        EXPECT_GT(framed, frames / 2) << "battlefield " << scene;
    }
}

TEST_F(FightView, ALevelBattleComesCloseAndGoesBackToThePoseForTheResult) {
    setUpBattle(8, 1);
    const engine::Vec3 pose = camera().object().position();
    const float atPose = medianTall();
    run(5.0f);
    EXPECT_GE(medianTall(), 24.0f) << "at the pose a soldier stood " << atPose << " px tall";
    while (!gm().isPlayerSL) frame();
    run(1.0f);
    EXPECT_LT((camera().object().position() - pose).length(), 0.01f);
}

TEST_F(FightView, SwitchedOffTheCameraKeepsThePose) {
    setUpBattle(8, 1, false);
    const engine::Vec3 pose = camera().object().position();
    run(5.0f);
    EXPECT_EQ(camera().object().position(), pose);
}

TEST_F(FightView, AStoneShakesTheCameraAndTheLastEnemysFallSlowsTheGameAMoment) {
    setUpBattle(8, 1, false);
    run(2.0f);
    const engine::Vec3 pose = camera().object().position();
    world->service<FightCamera>().Impact();
    frame();
    EXPECT_GT((camera().object().position() - pose).length(), 0.05f);
    run(FightCamera::kShakeSeconds + 0.1f);
    EXPECT_EQ(camera().object().position(), pose);

    // The red army down to its last soldier, then him.
    std::vector<engine::SceneObject*> red = game::SceneManage::Instance->HongParent->children();
    for (size_t i = 1; i < red.size(); ++i) world->destroy(red[i]);
    frame();
    ASSERT_EQ(hong(), 1u);
    EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
    red[0]->getComponent<game::People>()->blood = 0;
    frame();
    frame();
    EXPECT_TRUE(gm().isPlayerSL);
    EXPECT_FLOAT_EQ(world->time().timeScale, FightCamera::kSlowScale);
    run(FightCamera::kSlowSeconds + 0.1f);
    EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(FightView, AHurtSoldierShowsABarThatFades) {
    launch();
    startBattle();  // the drawing phase: nobody else gets hurt meanwhile
    run(0.5f);
    game::HealthBars& bars = world->service<game::HealthBars>();
    engine::SceneObject* soldier = game::SceneManage::Instance->HongParent->children().front();
    EXPECT_LT(bars.fullness(soldier), 0.0f) << "a whole soldier shows no bar";
    soldier->getComponent<game::People>()->blood *= 0.25f;
    frame();
    EXPECT_NEAR(bars.fullness(soldier), 0.25f, 1e-4f);
    EXPECT_EQ(bars.showing(), 1u);
    run(game::HealthBars::kShowSeconds);
    EXPECT_EQ(bars.showing(), 1u) << "fading";
    run(game::HealthBars::kFadeSeconds);
    EXPECT_EQ(bars.showing(), 0u);
}

// Overlapping bars are painted far to near whatever order the soldiers were hurt in (or where in
// memory they live): the same battle always makes the same picture, and a nearer bar is on top.
TEST_F(FightView, HurtSoldiersBarsArePaintedFarthestFirst) {
    launch();
    startBattle();
    run(0.5f);
    game::HealthBars& bars = world->service<game::HealthBars>();
    const engine::Vec3 eye = camera().object().position();
    const engine::Vec3 ahead = camera().object().rotation() * engine::Vec3{0, 0, 1};
    auto depth = [&](const engine::SceneObject* o) { return engine::Vec3::dot(o->position() - eye, ahead); };
    std::vector<engine::SceneObject*> red = game::SceneManage::Instance->HongParent->children();
    ASSERT_GE(red.size(), 3u);
    // Three soldiers stood one behind the other along the view, hurt nearest first: the order they
    // are first seen in is the wrong one.
    std::vector<engine::SceneObject*> hurt(red.begin(), red.begin() + 3);
    for (size_t i = 0; i < hurt.size(); ++i)
        hurt[i]->setPosition(red[0]->position() + ahead * (2.0f * float(i)));
    ASSERT_LT(depth(hurt.front()) + 1.0f, depth(hurt.back()));
    for (engine::SceneObject* o : hurt) {
        o->getComponent<game::People>()->blood *= 0.5f;
        frame();
    }
    std::vector<const engine::SceneObject*> order = bars.paintOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.front(), hurt.back()) << "the farthest is painted first";
    EXPECT_EQ(order.back(), hurt.front()) << "the nearest is painted last, on top";
}

}  // namespace
}  // namespace ui_test
