#pragma once
// SDL's haptic rumble (a phone's vibrator, a game pad) behind the world's haptics.

#include <memory>

namespace engine {
class Haptics;
}

namespace engine::platform {

class SdlHaptics : public std::enable_shared_from_this<SdlHaptics> {
public:
    // Null when there is no device that can rumble.
    static std::shared_ptr<SdlHaptics> open();
    ~SdlHaptics();
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    bool rumble(float strength, int milliseconds);
    // Connects this device to the world's haptics, which then keep it open as long as they need it.
    void connect(Haptics& haptics);

private:
    struct Device;
    explicit SdlHaptics(std::unique_ptr<Device> device);
    std::unique_ptr<Device> device_;
};

}  // namespace engine::platform
