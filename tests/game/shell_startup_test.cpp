// Start-up from the first scene to the home screen, the manager's state and its dump.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/battle/scene_manage.h"
#include "game/data/data_events.h"
#include "game/data/data_manager.h"
#include "game/register.h"
#include "game/shell/game_manager.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using game::GameManager;

// The two-world test at the end uses this too, since all unnamed namespaces of one source file are
// the same namespace.
constexpr float kDt = 1.0f / 60.0f;

// Launching is left to the tests and not done in SetUp, so that each can choose its assets and
// change the saved values before the first frame.
class ShellStartup : public ::testing::Test {
protected:
    std::unique_ptr<engine::World> world;

    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::clear();
    }
    void TearDown() override { world.reset(); }

    void launch(const fs::path& assets = testing_support::repoAssets(), uint64_t seed = 7) {
        world = std::make_unique<engine::World>(engine::WorldConfig{assets, "", seed});
        game::install(*world);
        // This loads the scene but runs no frames; the start-up goes on only when the test calls
        // run().
        world->loadScene(game::kFirstScene);
    }
    void run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) world->step(kDt);
    }
};

TEST_F(ShellStartup, FirstLaunchWaitsThenSeedsLevelOneAndBuildsABattlefield) {
    launch();
    run(1.4f);
    EXPECT_EQ(world->sceneName(), "Launch");
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_TRUE(world->dumpState()["game"].is_null());

    // Two seconds have passed in all, which is the wait the other tests use in one go.
    run(0.6f);
    EXPECT_EQ(world->sceneName(), "Start");
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    // The default of -1 tells a level that was really stored from a key that is missing.
    EXPECT_EQ(world->prefs().getInt(game::DataEvents::Data_Game_Level, -1), 1);
    EXPECT_EQ(gm->game_Level, 1);
    EXPECT_TRUE(gm->object().persistent());
    // The start-up build is the random one, so the counter of the cycled build has not moved.
    EXPECT_EQ(gm->scene_test, 0);
    EXPECT_FALSE(gm->isPlayerSL);

    // One battlefield, carrying the enemy army that is now the shared one.
    ASSERT_NE(gm->game_scene.get(), nullptr);
    int n = gm->builtScene();
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 6);
    EXPECT_EQ(gm->game_scene->name(), "scene" + std::to_string(n));
    auto* army = gm->game_scene->getComponent<game::SceneManage>();
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(game::SceneManage::Instance.get(), army);
    // The first build had nothing to replace: the scene's own objects all stand.
    for (const char* name : {"Main Camera", "Sun", "Sky", "StartGame", "ExitGame", "DrawEnergys", "A_Star"})
        EXPECT_NE(world->find(name), nullptr) << name;
    // Nothing of the start-up itself failed (the soldiers' own content is not ours to judge here).
    for (const char* step : {"loading scene", "StepGame", "StartGame", "GameManager", "ExitGame"})
        EXPECT_EQ(engine::log::count(step), 0u) << step;
}

TEST_F(ShellStartup, SavedLevelIsReadAndNotReseeded) {
    launch();
    // Written after the load but before the first frame, so the start-up finds a saved level and
    // must neither overwrite it nor go back to 1.
    world->prefs().setInt(game::DataEvents::Data_Game_Level, 7);
    run(2.0f);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->game_Level, 7);
    EXPECT_EQ(world->prefs().getInt(game::DataEvents::Data_Game_Level), 7);
}

TEST_F(ShellStartup, ManagerSurvivesSceneLoadsAndIsNeverDuplicated) {
    launch();
    run(2.0f);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    // Loading the start scene a second time runs its start-up again while the first manager is
    // still alive, which is where a duplicate could arise.
    world->loadScene("Start");
    run(0.5f);
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_EQ(world->componentsOf<GameManager>().size(), 1u);
}

TEST_F(ShellStartup, AdvertTimersRunWithoutFloor) {
    launch();
    run(2.0f);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    float time0 = gm->game_ads_time, gold0 = gm->game_ads_gold;
    // Already below zero after two seconds, so this timer does not stop at zero; the checks below
    // make sure that it keeps falling.
    EXPECT_LT(gold0, 0.0f);
    // This makes 7800 steps, enough to take game_ads_time past 120.
    run(130.0f);
    // Single-precision sums of 1/60 drift by about a hundredth over two minutes.
    EXPECT_NEAR(gm->game_ads_time - time0, 130.0f, 0.05f);
    EXPECT_NEAR(gm->game_ads_gold - gold0, -130.0f, 0.05f);
    EXPECT_GE(gm->game_ads_time, 120.0f);
    // A paid bonus restarts the cool-down; it runs down through zero again.
    gm->game_ads_gold = 31;
    run(31.5f);
    EXPECT_LT(gm->game_ads_gold, 0.0f);
    EXPECT_GE(gm->game_ads_time, 120.0f);
}

TEST_F(ShellStartup, DumpShowsEveryManagerFieldTheBattlefieldAndTheCamera) {
    launch();
    // The manager is there by 2 s, which leaves the one-second camera tween time to finish before
    // the dump is taken.
    run(3.0f);
    nlohmann::json d = world->dumpState();
    const nlohmann::json& g = d["game"];
    // This asks only that the keys exist; a field with a null value passes as well.
    for (const char* field :
         {"isInGame", "currentUiManager", "audioSourceManager", "audioSource", "AudioClips", "game_scene",
          "isFireGame", "game_Level", "game_ads_time", "game_ads_gold", "Over_State", "game_power",
          "isPlayerSL", "scene_test", "scene"})
        EXPECT_TRUE(g.contains(field)) << field;
    EXPECT_EQ(g["game_Level"], 1);
    EXPECT_EQ(g["AudioClips"], nlohmann::json::array({"Audios/bgm_home", "Audios/bgm_battle"}));
    EXPECT_TRUE(g["audioSource"]["loop"].get<bool>());
    int scene = g["scene"].get<int>();
    EXPECT_EQ(scene, GameManager::Instance()->builtScene());
    EXPECT_EQ(g["game_scene"], "scene" + std::to_string(scene));

    const nlohmann::json& cam = d["camera"];
    const engine::Vec3 view = GameManager::Instance()->startViewEuler();
    const float start[3] = {0, 4.2f, -10.6f}, euler[3] = {view.x, view.y, view.z};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(cam["position"][i].get<float>(), start[i], 1e-3);
        EXPECT_NEAR(cam["euler"][i].get<float>(), euler[i], 1e-3);
    }
    EXPECT_NEAR(cam["fov"].get<float>(), 60.0f, 1e-3);
}

// A copy of the repository's assets with some entries left out or replaced.
fs::path assetsWithout(const testing_support::TempDir& dir, const std::string& folder,
                       const std::vector<std::string>& keep) {
    // The named folder is made as a real directory holding links to the kept files only, and
    // everything beside it is linked whole. The repository is left unchanged, and the result is
    // usable as long as dir exists.
    fs::path root = dir / "assets";
    fs::create_directories(root / folder);
    for (const auto& e : fs::directory_iterator(testing_support::repoAssets()))
        if (e.path().filename() != folder) fs::create_symlink(e.path(), root / e.path().filename());
    for (const auto& name : keep)
        fs::create_symlink(testing_support::repoAssets() / folder / name, root / folder / name);
    return root;
}

TEST_F(ShellStartup, BrokenTablesLeaveTheGameWithoutManager) {
    testing_support::TempDir dir;
    // LevelBase.json is the table left out, and its name is looked for in the log below.
    launch(assetsWithout(dir, "Configs", {"BingLockBase.json", "GameTips.json", "PlayerUpBase.json"}));
    run(3.0f);
    // The scene change itself still goes through; what is missing is the manager, so the dump
    // shows null as it does before start-up.
    EXPECT_EQ(world->sceneName(), "Start");
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_GE(engine::log::count("LevelBase"), 1u);
    EXPECT_TRUE(world->dumpState()["game"].is_null());
}

TEST_F(ShellStartup, MissingBattlefieldStopsOnlyThatStep) {
    testing_support::TempDir dir;
    launch(assetsWithout(dir, "Scenes", {"Launch.json", "Start.json"}));
    run(2.0f);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_GE(engine::log::count("Scenes/scene"), 1u);
    EXPECT_EQ(gm->game_scene.get(), nullptr);
    // Zero stands for no battlefield, as the built ones are numbered from 1.
    EXPECT_EQ(gm->builtScene(), 0);
    // The manager goes on with its frames.
    float t = gm->game_ads_time;
    run(0.5f);
    EXPECT_GT(gm->game_ads_time, t);

    // The camera step ran before the build failed, and the steps before the build stay done.
    gm->OnFightCamera();
    run(1.1f);
    gm->isPlayerSL = true;
    // The random build at start-up may have picked scene1 and logged it already, so the check is
    // for one more and not for a fixed count.
    size_t errors = engine::log::count("Scenes/scene1");
    // The guard turns the failure of the build into a false result and a log entry, so the test
    // can go on and look at what was done before it.
    EXPECT_FALSE(world->runGuarded("scene test", [gm] { gm->OnCreateSceneTest(); }));
    EXPECT_EQ(engine::log::count("Scenes/scene1"), errors + 1);
    // The counter moves on before the build is tried, so a failed build still uses up its number.
    EXPECT_EQ(gm->scene_test, 1);
    EXPECT_FALSE(gm->isPlayerSL);
    run(1.1f);
    engine::Camera* cam = world->mainCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->object().position().y, 4.2f, 1e-3);
    EXPECT_NEAR(cam->fieldOfView, 60.0f, 1e-3);
}

}  // namespace

namespace {

// Two games in one process: each world has its own manager, tables and armies.
TEST(ShellTwoWorlds, StayApart) {
    engine::log::setQuiet(true);
    auto launch = [](uint64_t seed) {
        auto w =
            std::make_unique<engine::World>(engine::WorldConfig{testing_support::repoAssets(), "", seed});
        game::install(*w);
        w->loadScene(game::kFirstScene);
        for (int i = 0; i < 150; ++i) w->step(kDt);
        return w;
    };
    auto a = launch(1);
    GameManager* gmA = GameManager::Instance();
    auto* armyA = game::SceneManage::Instance.get();
    // Kept as a number, because the same call answers for the other world once that one is
    // current.
    size_t levelsA = game::DataManager::cfg_LevelBase_list().size();
    ASSERT_NE(gmA, nullptr);
    ASSERT_GT(levelsA, 0u);

    // Launching the second world makes it the current one, so Instance and the tables now belong
    // to it.
    auto b = launch(2);
    GameManager* gmB = GameManager::Instance();
    ASSERT_NE(gmB, nullptr);
    EXPECT_NE(gmA, gmB);
    EXPECT_NE(game::SceneManage::Instance.get(), armyA);
    // B read its own tables: A's were not added to.
    EXPECT_EQ(game::DataManager::cfg_LevelBase_list().size(), levelsA);
    // Emptying B's table would show up in the last size check on A if the two shared one list.
    game::DataManager::cfg_LevelBase_list().clear();

    a->step(kDt);  // A is current again, with everything it had
    EXPECT_EQ(GameManager::Instance(), gmA);
    EXPECT_EQ(game::SceneManage::Instance.get(), armyA);
    EXPECT_EQ(game::DataManager::cfg_LevelBase_list().size(), levelsA);

    // B is destroyed while A is the current world, and the step after it shows that A still runs
    // and keeps its manager.
    b.reset();  // B's going leaves A's instances alone
    a->step(kDt);
    EXPECT_EQ(GameManager::Instance(), gmA);
}

}  // namespace
