#pragma once
// The first scene's component: after a short loading pause it opens the scene "Start".

#include "engine/component.h"

namespace game {

class StepGame : public engine::Component {
public:
    static constexpr const char* kTypeName = "StepGame";
    static constexpr float kDelaySeconds = 1.5f;

    void awake() override;
    void OnEnter();
};

}  // namespace game
