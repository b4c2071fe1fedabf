#include "game/audio/vibration_controller.h"

#include "engine/haptics.h"
#include "engine/world.h"

namespace game {

VibrationController::~VibrationController() {
    // Services outlive the objects of their world, so the haptics are still there.
    if (haptics_) haptics_->release();
}

VibrationController* VibrationController::instance() {
    return _instance.get();
}

void VibrationController::awake() {
    _instance = this;
    haptics_ = &world().service<engine::Haptics>();
    haptics_->prepare();
}

void VibrationController::Impact() {
    if (!vibrate || !haptics_) return;
    haptics_->rumble(kImpactStrength, kImpactMilliseconds);
}

}  // namespace game
