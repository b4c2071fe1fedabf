#pragma once
// Consumes the soldiers' animation commands: on entry into any state it writes -1 into "State",
// so writing the same command again replays its state (every attack tick replays the attack).

#include <map>
#include <string>

#include "engine/animation/animator.h"

namespace game {

class AnimatorEvent : public engine::StateObserver {
public:
    static const int statePropertyId;
    static const std::map<int, std::string> hashToName;

    void onStateEnter(engine::Animator& animator, int stateNameHash) override;
};

}  // namespace game
