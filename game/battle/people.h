#pragma once
// One soldier of either army: it picks the nearest eligible enemy, walks at it, attacks on a fixed
// period, takes hits from enemy arrows, dies, and strikes its victory pose when the battle is over.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/component.h"
#include "engine/physics/collider.h"
#include "engine/ref.h"
#include "game/rules/battle_phase.h"

namespace engine {
class SceneObject;
template <class I>
class InterfaceRef;
}  // namespace engine

namespace game {

namespace rules {
class GameModel;
}
namespace battle {
class BattleStage;
}
class TargetIndex;

class People final : public engine::Component, public engine::AnimationEventReceiver {
public:
    static constexpr const char* kTypeName = "People";

    // What a soldier's every frame reads comes first, together (a big battle waits on memory).
    int bing_type = 0;
    float count_range = 0;
    float speed = 0;
    float blood = 0;
    float _distance = 0;
    bool isPlayAnima = false;
    std::string duifang_tag;
    engine::ObjectRef target;
    engine::Ref<engine::CharacterController> _Character;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::CapsuleCollider> _capsuleCollider;
    float attack = 0;
    int dis_number = 0;

    // The last "State" command this soldier wrote (none before its first); for the state dump.
    std::optional<int> lastState;

    // Damage multiplier: the defender's (ziji) unit record, column chosen by the attacker (bieren).
    static float AttackBFB(int ziji, int bieren);

    void GetTarget();
    bool IsCheckType(const std::vector<engine::SceneObject*>& _target_lan, int _bing_type) const;
    void OnAnimator1();
    void OnGongJi();

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    bool onAnimationEvent(std::string_view function) override;

private:
    void GetTargetLiteral();
    // Turns to the point (lookAt), unless the same way from the same pose was turned last time:
    // that turn gives the very rotation the soldier has.
    void face(const engine::Vec3& point);
    void writeState(int value);
    // The battle's phase, none without a game manager.
    std::optional<rules::Phase> phase() const;
    bool fightRunning() const;
    void die();
    // The world's model, found once: a soldier asks for the phase every frame.
    const rules::GameModel& model() const;

    mutable const rules::GameModel* model_ = nullptr;
    // Where the soldier's own world keeps its stage, found once it is there: within that world's
    // step it is the stage the current world has.
    mutable const engine::InterfaceRef<battle::BattleStage>* stageSlot_ = nullptr;
    // The world's target index, found once: a soldier searches with it every frame.
    TargetIndex& targetIndex();
    TargetIndex* index_ = nullptr;
    struct Facing {
        engine::Vec3 way;
        engine::Quat local, parent;
        bool kept = false;
    } facing_;
};

}  // namespace game
