/*
 * Sets "State" back to -1 on each state entry, and builds at start-up the table that turns the
 * hashes of four names back into the names.
 */
#include "game/battle/animator_event.h"

namespace game {

const int AnimatorEvent::statePropertyId = engine::Animator::stringToHash("State");

const std::map<int, std::string> AnimatorEvent::hashToName = [] {
    std::map<int, std::string> names;
    for (const char* name : {"daiji", "gongji", "shengli", "zuo"})
        names[engine::Animator::stringToHash(name)] = name;
    return names;
}();

void AnimatorEvent::onStateEnter(engine::Animator& animator, int /*stateNameHash*/) {
    animator.setInteger(statePropertyId, -1);
}

}  // namespace game
