#pragma once
// The one persistent game manager: it builds the battlefields, moves the camera between the start
// and the fight view, and carries the battle state the soldiers and panels share. The modules below
// the shell reach it through their own seams, which it implements and registers in its world: the
// sounds' music deck, the battle's stage and the panels' host.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/shared_instance.h"
#include "game/audio/audio_source_manager.h"
#include "game/audio/music_deck.h"
#include "game/battle/battle_stage.h"
#include "game/rules/model_field.h"
#include "game/ui/panel_host.h"

namespace game {

// Owned by the manager.
class UIManager;

class GameManager : public engine::Component,
                    public audio::MusicDeck,
                    public battle::BattleStage,
                    public ui::PanelHost {
public:
    static constexpr const char* kTypeName = "GameManager";

    // The manager, or null while there is none (not yet created, or destroyed with its world).
    static GameManager* Instance();
    // Registers `manager` (or none) as the current world's, and as its seams.
    static void setInstance(GameManager* manager);

    GameManager();

    bool isInGame = false;
    // Built at creation.
    std::shared_ptr<UIManager> currentUiManager;
    std::shared_ptr<AudioSourceManager> audioSourceManager;
    engine::Ref<engine::AudioSource> audioSource;
    // Music clip paths from the template: 0 home, 1 battle.
    std::vector<std::string> AudioClips;
    engine::ObjectRef game_scene;
    // The battle state, as views onto the game model (game/rules), which owns it.
    rules::ModelField<bool, GameManager> isFireGame;      // the fight runs
    rules::ModelField<int32_t, GameManager> game_Level;   // the saved level
    rules::ModelField<float, GameManager> game_ads_time;  // seconds of play
    rules::ModelField<float, GameManager> game_ads_gold;  // the gold bonus's cool-down
    rules::ModelField<int32_t, GameManager> Over_State;   // 0 none yet, 1 victory, 2 defeat
    rules::ModelField<int32_t, GameManager> game_power;   // the power budget left
    rules::ModelField<bool, GameManager> isPlayerSL;      // the battle is decided
    int32_t scene_test = 0;

    engine::World& world() const override { return Component::world(); }
    rules::GameModel& model() const override;

    void load(const nlohmann::json& properties) override;
    void awake() override;
    void start() override;
    void update() override;

    // Replaces the battlefield by a random one of the six.
    void OnCreateScene() override;
    // Replaces the battlefield by battlefield `number` (1..6): a replay's.
    void OnCreateScene(int number) override;
    // Replaces the battlefield by the next of the cycle 1..6 (a hidden debug button).
    void OnCreateSceneTest() override;
    // Camera to the start view; a new battlefield means the last battle is no longer decided.
    void OnStartCamera();
    void OnFightCamera() override;

    // Number (1..6) of the battlefield standing now; 0 while none is built.
    int builtScene() const override;
    engine::SceneObject* battlefield() const override { return game_scene.get(); }

    // The sounds' deck: the music source and AudioClips.
    engine::AudioSource* musicSource() const override { return audioSource.get(); }
    const std::vector<std::string>& musicTracks() const override { return AudioClips; }
    AudioSourceManager* soundManager() const override { return audioSourceManager.get(); }
    // The panels' host.
    UIManager* uiManager() const override { return currentUiManager.get(); }

    // kBattlefieldCount and the fight view (kFightViewPosition, kFightViewEuler, kFightViewFov) are
    // the battle stage's.

    // The UI is laid out for a 1200 x 2400 portrait screen and scaled to keep all of it in view.
    static constexpr float kDesignWidth = 1200, kDesignHeight = 2400;
    static constexpr float kClickVolume = AudioSourceManager::kClickVolume;
    static constexpr float kCameraMoveSeconds = 1.0f;
    static inline const engine::Vec3 kStartViewPosition{0, 4.2f, -10.6f};
    static inline const engine::Vec3 kStartViewEuler{22, 0, 0};
    // The start view's angles on this screen: tilted so the battlefield meets the home panel's
    // blocks (kStartViewEuler when the home panel is not up).
    engine::Vec3 startViewEuler();
    static constexpr float kStartViewFov = 60;

private:
    // The home screen's packages, texts and panels.
    void showHome();
    void destroyScene();
    void buildScene(int number);
    void moveCamera(const engine::Vec3& position, const engine::Vec3& euler, float fov);

    static inline engine::SharedInstance<GameManager> _instance;
    int builtScene_ = 0;
};

}  // namespace game
