#pragma once
// The seam between the game's vibration request and the device. The audio and haptics code installs
// the platform's vibration here; until then (headless runs, tests) a request does nothing.

#include <functional>

namespace game::data {

class Haptics {
public:
    Haptics() = delete;

    using Hook = std::function<void()>;
    // Installs the device's one default vibration; an empty hook removes it.
    static void SetHook(Hook hook);
    // One default vibration, if a device is hooked up.
    static void Vibrate();
    static bool HasHook();

private:
    static inline Hook hook_;
};

}  // namespace game::data
