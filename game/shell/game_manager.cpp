#include "game/shell/game_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/content_error.h"
#include "engine/json_util.h"
#include "engine/pathgrid.h"
#include "engine/world.h"
#include "game/audio/audio_source_manager.h"
#include "game/battle/scene_manage.h"
#include "game/shell/start_view.h"
#include "game/ui/languages.h"
#include "game/ui/ui_manager.h"
#include "uikit/stage.h"

namespace game {

namespace {

using rules::GameModel;
using rules::Phase;

}  // namespace

GameManager::GameManager()
    : isFireGame(
          *this, [](const GameModel& m) { return m.phase() == Phase::Fighting; },
          [](GameModel& m, bool on) {
              if (on)
                  m.startFight();
              else
                  m.stopFight();
          }),
      game_Level(
          *this, [](const GameModel& m) { return m.level(); },
          [](GameModel& m, int32_t v) { m.setLevel(v); }),
      game_ads_time(
          *this, [](const GameModel& m) { return m.playSeconds(); },
          [](GameModel& m, float v) { m.setPlaySeconds(v); }),
      game_ads_gold(
          *this, [](const GameModel& m) { return m.goldBonusCoolDown(); },
          [](GameModel& m, float v) { m.setGoldBonusCoolDown(v); }),
      Over_State(
          *this, [](const GameModel& m) { return int32_t(rules::VerdictNumber(m.outcome())); },
          [](GameModel& m, int32_t v) { m.setOutcome(rules::VerdictOfNumber(v)); }),
      game_power(
          *this, [](const GameModel& m) { return m.power(); },
          [](GameModel& m, int32_t v) { m.setPower(v); }),
      isPlayerSL(
          *this, [](const GameModel& m) { return m.phase() == Phase::Decided; },
          [](GameModel& m, bool on) {
              if (on)
                  m.decide(m.verdict());
              else
                  m.newBattlefield();
          }) {}

rules::GameModel& GameManager::model() const {
    return GameModel::Of(world());
}

GameManager* GameManager::Instance() {
    return _instance.get();
}

void GameManager::setInstance(GameManager* manager) {
    _instance = manager;
    audio::MusicDeck::setCurrent(manager);
    battle::BattleStage::setCurrent(manager);
    ui::PanelHost::setCurrent(manager);
}

void GameManager::load(const nlohmann::json& properties) {
    AudioClips = engine::json_util::get<std::vector<std::string>>(properties, "AudioClips", {});
}

void GameManager::awake() {
    // Registered first: everything built below reaches the manager through Instance.
    setInstance(this);
    object().setPersistent(true);
    // A save from a hand-edited file may hold any 32-bit number; play within the level range.
    model().loadLevel();

    // A world that nothing draws (a headless battle or replay) shows nothing: no packages, texts
    // or panels. The fight never reads them.
    if (world().drawn()) showHome();

    if (!audioSourceManager) {
        audioSource = getComponent<engine::AudioSource>();
        audioSourceManager = std::make_shared<AudioSourceManager>(this);
        audioSourceManager->ChangeBGM(0, 100);
        audioSourceManager->ReadAudioState();
    }
}

void GameManager::showHome() {
    uikit::Stage& stage = world().service<uikit::Stage>();
    stage.addPackage("UI/Res_Common");
    stage.addPackage("UI/AudioClips");
    stage.setContentScale(kDesignWidth, kDesignHeight, uikit::ScreenMatch::MatchWidthOrHeight);
    stage.setClickSound("ui://AudioClips/Button");
    stage.setSoundVolume(kClickVolume);
    // Texts read the player's language from the first panel on.
    world().service<Languages>().apply();
    if (!currentUiManager) {
        currentUiManager = std::make_shared<UIManager>();
        currentUiManager->MainUIManager();
    }
}

void GameManager::start() {
    scene_test = 0;
    model().setGoldBonusCoolDown(0);
    // A battlefield that cannot be built stops only that step: the manager itself is whole and
    // builds again on the next return home.
    world().runGuarded("GameManager.OnCreateScene", [this] { OnCreateScene(); });
}

void GameManager::update() {
    model().tick(world().time().deltaTime);
}

void GameManager::OnCreateScene() {
    OnStartCamera();
    destroyScene();
    buildScene(world().random().between(1, kBattlefieldCount));
}

void GameManager::OnCreateScene(int number) {
    OnStartCamera();
    destroyScene();
    buildScene(std::clamp(number, 1, kBattlefieldCount));
}

void GameManager::OnCreateSceneTest() {
    if (scene_test < 0 || scene_test > kBattlefieldCount - 1) scene_test = 0;
    scene_test += 1;
    OnStartCamera();
    destroyScene();
    buildScene(scene_test);
}

int GameManager::builtScene() const {
    return game_scene ? builtScene_ : 0;
}

void GameManager::destroyScene() {
    builtScene_ = 0;
    engine::SceneObject* old = game_scene.get();
    if (!old) return;
    // Switched off now rather than at the end of the frame, so that the grid rescan below and
    // every tag search in this frame see only the new battlefield.
    old->setActive(false);
    world().destroy(old);
    game_scene.reset();
}

void GameManager::buildScene(int number) {
    engine::World& w = world();
    engine::SceneObject* scene = w.instantiate("Scenes/scene" + std::to_string(number));
    scene->setPosition({0, 0, 0});
    game_scene = scene;
    builtScene_ = number;

    // Its creation step runs now; it lays out the red army of game_Level on its first frame.
    scene->addComponent<SceneManage>();

    engine::SceneObject* grid = w.find("A_Star");
    if (!grid) throw engine::ContentError("scene object \"A_Star\" is missing");
    auto* pathGrid = grid->getComponent<engine::PathGrid>();
    if (!pathGrid) throw engine::ContentError("scene object \"A_Star\" has no PathGrid");
    pathGrid->scan();
}

void GameManager::OnStartCamera() {
    moveCamera(kStartViewPosition, startViewEuler(), kStartViewFov);
    // A new battlefield: the battle before it is over.
    model().newBattlefield();
}

engine::Vec3 GameManager::startViewEuler() {
    const float pitch =
        StartViewPitch(world(), kStartViewPosition.y, kStartViewPosition.z, kStartViewFov, kStartViewEuler.x);
    return {pitch, kStartViewEuler.y, kStartViewEuler.z};
}

void GameManager::OnFightCamera() {
    moveCamera(kFightViewPosition, kFightViewEuler, kFightViewFov);
}

void GameManager::moveCamera(const engine::Vec3& position, const engine::Vec3& euler, float fov) {
    engine::World& w = world();
    engine::Camera* camera = w.mainCamera();
    if (!camera) throw engine::ContentError("no main camera (an object tagged \"MainCamera\" with a Camera)");
    engine::SceneObject& o = camera->object();
    // Tweens run alongside any still running from an earlier command, as the game expects.
    w.tweens().moveTo(o, position, kCameraMoveSeconds);
    w.tweens().rotateLocalTo(o, euler, kCameraMoveSeconds);
    engine::Ref<engine::Camera> cam(camera);
    w.tweens().floatTo([cam] { return cam ? cam->fieldOfView : 0.0f; },
                       [cam](float v) {
                           if (cam) cam->fieldOfView = v;
                       },
                       fov, kCameraMoveSeconds, engine::Ease::OutQuad, camera->weak_from_this());
}

}  // namespace game
