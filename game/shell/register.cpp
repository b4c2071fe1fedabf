/*
 * Connects the shell to the engine: it adds the shell's component types to a registry and two
 * named sections to the world's state dump. The sections are built by callbacks, so they read the
 * manager and camera as they are when the callback runs. A missing manager or camera gives null
 * for its whole section, and a missing part inside the game section gives null for that key.
 */
#include "game/register.h"

#include "engine/camera.h"
#include "engine/world.h"
#include "game/shell/debug_components.h"
#include "game/shell/exit_game.h"
#include "game/shell/game_manager.h"
#include "game/shell/start_game.h"
#include "game/shell/step_game.h"

namespace game::shell {

namespace {

nlohmann::json vec3Json(const engine::Vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

nlohmann::json dumpGame() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    out["isInGame"] = gm->isInGame;
    // Only presence is recorded, as a fixed type name.
    out["currentUiManager"] = gm->currentUiManager ? nlohmann::json("UIManager") : nlohmann::json(nullptr);
    out["audioSourceManager"] =
        gm->audioSourceManager ? nlohmann::json("AudioSourceManager") : nlohmann::json(nullptr);
    if (engine::AudioSource* src = gm->audioSource.get())
        out["audioSource"] = {{"clip", src->clip},
                              {"playing", src->isPlaying()},
                              {"paused", src->isPaused()},
                              {"loop", src->loop},
                              {"volume", src->volume}};
    else
        out["audioSource"] = nullptr;
    out["AudioClips"] = gm->AudioClips;
    if (engine::SceneObject* scene = gm->game_scene.get())
        out["game_scene"] = scene->name();
    else
        out["game_scene"] = nullptr;
    // get() asks the model and yields the plain value to store; the field itself is just a view
    // tied to the manager.
    out["isFireGame"] = gm->isFireGame.get();
    out["game_Level"] = gm->game_Level.get();
    out["game_ads_time"] = gm->game_ads_time.get();
    out["game_ads_gold"] = gm->game_ads_gold.get();
    out["Over_State"] = gm->Over_State.get();
    out["game_power"] = gm->game_power.get();
    out["isPlayerSL"] = gm->isPlayerSL.get();
    out["scene_test"] = gm->scene_test;
    int scene = gm->builtScene();
    // builtScene gives 0 when no battlefield stands, and the dump writes that as null: 3 stays 3,
    // 0 becomes null.
    out["scene"] = scene > 0 ? nlohmann::json(scene) : nlohmann::json(nullptr);
    return out;
}

nlohmann::json dumpCamera(engine::World& world) {
    engine::Camera* camera = world.mainCamera();
    if (!camera) return nullptr;
    const engine::SceneObject& o = camera->object();
    return {{"position", vec3Json(o.position())},
            {"euler", vec3Json(o.localEulerAngles())},
            {"fov", camera->fieldOfView}};
}

}  // namespace

void registerComponents(engine::ComponentRegistry& registry) {
    registry.add<StepGame>();
    registry.add<StartGame>();
    registry.add<GameManager>();
    registry.add<ExitGame>();
    registry.add<TestFire>();
    registry.add<TestVectics>();
}

void install(engine::World& world) {
    world.addDumpSection("game", [] { return dumpGame(); });
    // The callback keeps a reference to the world, so it must not run after the world is gone.
    world.addDumpSection("camera", [&world] { return dumpCamera(world); });
}

}  // namespace game::shell
