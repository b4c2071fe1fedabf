#pragma once
// A state machine asset: integer parameters with defaults, states entered from any state when all
// their conditions hold, the clip each state plays, and the observers told on entry.
//
//   {"parameters": {"State": -1},
//    "default": "daiji",
//    "blend": 0.08,                      // seconds of cross-fade into a newly entered state
//    "observers": ["AnimatorEvent"],     // attached to every state
//    "states": [{"name": "gongji", "clip": "Animations/bubing/gongji", "when": {"State": 1},
//                "then": "daiji",        // entered when a clip that does not loop has ended
//                "interruptible": false, // conditions wait until the clip has ended
//                "desync": true,         // a looping clip starts at a phase of its own per object
//                "observers": [...]}]}   // attached to this state as well
//
// "then" may name a state or be "previous": back to the state this one interrupted (an attack
// that began while walking goes on walking). A state that is not interruptible plays its clip to
// the end before the conditions are tested again, so a command written meanwhile waits in its
// parameter (an attack is not cut off before its release event).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"

namespace engine {

class Resources;

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    int defaultValue = 0;
};

struct AnimatorCondition {
    size_t parameter = 0;  // index into the controller's parameters
    int equals = 0;
};

struct AnimatorState {
    static constexpr int kNone = -1;
    static constexpr int kPrevious = -2;

    std::string name;
    int hash = 0;
    std::shared_ptr<const AnimationClip> clip;  // none: the state holds the rest pose
    std::vector<AnimatorCondition> when;        // empty: entered only as default or "then"
    std::vector<std::string> observers;         // the controller's and the state's own
    int then = kNone;                           // index, kNone or kPrevious
    float blend = 0;
    bool interruptible = true;
    bool desync = false;
    // For each track of the clip, the index of its child path in the controller's `paths`.
    std::vector<uint32_t> trackPaths;
};

struct AnimatorController {
    std::string source;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    size_t defaultState = 0;
    // Every child path some clip drives, in first-seen order.
    std::vector<std::string> paths;

    int parameterIndex(int hash) const;
    int stateIndex(int hash) const;
};

// Parsed once per resource root and path and kept; clips are shared between controllers the same
// way. Throws ContentError naming the asset, the record and the field.
std::shared_ptr<const AnimatorController> loadAnimatorController(Resources& resources,
                                                                 const std::string& path);
std::shared_ptr<const AnimationClip> loadAnimationClip(Resources& resources, const std::string& path);

}  // namespace engine
