/*
 * Counts each request before looking for a device; strength 1.5 plays as 1.
 */
#include "engine/haptics.h"

#include <algorithm>

namespace engine {

void Haptics::rumble(float strength, int milliseconds) {
    ++count_;
    if (device_) device_(std::clamp(strength, 0.0f, 1.0f), std::max(1, milliseconds));
}

}  // namespace engine
