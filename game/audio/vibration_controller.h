#pragma once
// A light-impact haptic on request, when its own switch is on. It holds the world's haptic engine
// while it lives.

#include "engine/component.h"
#include "engine/shared_instance.h"

namespace engine {
class Haptics;
}

namespace game {

class VibrationController : public engine::Component {
public:
    static constexpr const char* kTypeName = "VibrationController";
    // A light impact: a faint, very short tap.
    static constexpr float kImpactStrength = 0.25f;
    static constexpr int kImpactMilliseconds = 20;

    ~VibrationController() override;

    // The controller of the current world, registered at its creation; null while there is none.
    static VibrationController* instance();

    // Its own switch, off until a caller turns it on.
    bool vibrate = false;

    void awake() override;
    void Impact();

private:
    static inline engine::SharedInstance<VibrationController> _instance;
    engine::Haptics* haptics_ = nullptr;
};

}  // namespace game
