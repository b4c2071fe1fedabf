#pragma once
// What the battle asks of the game that stages it (its game manager): the battlefield standing, a
// new one in its place, and the camera's fight view. Soldiers, the battle flow and the replays reach
// the game through this alone.

#include "engine/math.h"
#include "engine/shared_interface.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game::rules {
class GameModel;
}

namespace game::battle {

class BattleStage {
public:
    static constexpr int kBattlefieldCount = 6;
    // The camera's fight view.
    static inline const engine::Vec3 kFightViewPosition{0, 32.3f, -23.8f};
    static inline const engine::Vec3 kFightViewEuler{54, 0, 0};
    static constexpr float kFightViewFov = 50;

    // The stage of the current world; null while no game runs (none made yet, or gone with its world).
    static BattleStage* Current() { return current_.get(); }
    static void setCurrent(BattleStage* stage) { current_ = stage; }
    // Where world `w` keeps its stage (what Current() reads while `w` is the current world); null
    // until a stage was first set there.
    static const engine::InterfaceRef<BattleStage>* SlotIn(engine::World& w) {
        return engine::SharedInterface<BattleStage>::slotIn(w);
    }

    virtual engine::World& world() const = 0;
    virtual rules::GameModel& model() const = 0;

    // Replaces the battlefield by a random one of the six.
    virtual void OnCreateScene() = 0;
    // Replaces the battlefield by battlefield `number` (1..6).
    virtual void OnCreateScene(int number) = 0;
    // Replaces the battlefield by the next of the cycle 1..6 (a hidden debug button).
    virtual void OnCreateSceneTest() = 0;
    // Number (1..6) of the battlefield standing now; 0 while none is built.
    virtual int builtScene() const = 0;
    // The battlefield standing now; null while none is built.
    virtual engine::SceneObject* battlefield() const = 0;
    // The camera to the fight view.
    virtual void OnFightCamera() = 0;

protected:
    ~BattleStage() = default;

private:
    static inline engine::SharedInterface<BattleStage> current_;
};

}  // namespace game::battle
