#include "game/shell/start_view.h"

#include <algorithm>
#include <cmath>

#include "engine/math.h"
#include "engine/world.h"
#include "uikit/stage.h"

namespace game {

namespace {

// The ground line that should meet the blocks: the border of the two halves, where the red army's
// front rank stands behind.
constexpr float kLineZ = 1.2f;
constexpr float kMinPitch = 14, kMaxPitch = 26;

}  // namespace

float StartViewPitch(engine::World& world, float positionY, float positionZ, float fov, float fallback) {
    uikit::Stage* stage = world.findService<uikit::Stage>();
    const float h = float(world.screen().height);
    if (!stage || h <= 0) return fallback;
    stage->updateScreen();  // the blocks stand where this screen puts them, also on the first frame
    auto energy = stage->findShown("MainPanel/btn_energy");
    auto power = stage->findShown("MainPanel/btn_power");
    if (!energy || !power) return fallback;
    // Halfway between the top of the power bonus and the top of the upgrade block: the soldiers
    // stand beside the one and just above the other.
    const float target = (stage->screenRect(*energy).y + stage->screenRect(*power).y) * 0.5f;
    const float below = std::atan2(positionY, kLineZ - positionZ);  // the line's angle under the horizon
    const float ndc = 2 * target / h - 1;                           // downwards from the middle
    const float offAxis = std::atan(ndc * std::tan(fov * engine::kDeg2Rad * 0.5f));
    return std::clamp((below - offAxis) / engine::kDeg2Rad, kMinPitch, kMaxPitch);
}

}  // namespace game
