#pragma once
// The world's haptics: a rumble of a strength for a length, played on the device the platform
// connected (a phone's vibrator, a game pad), and counted either way so headless runs and tests see
// every request. One per world (a service).

#include <cstdint>
#include <functional>

namespace engine {

class Haptics {
public:
    // Plays one rumble (strength 0 to 1) on the device; false when the device refused it.
    using Device = std::function<bool(float strength, int milliseconds)>;

    // Installed by the platform when it found a device; an empty one disconnects it.
    void setDevice(Device device) { device_ = std::move(device); }
    bool hasDevice() const { return static_cast<bool>(device_); }

    void rumble(float strength, int milliseconds);
    // Every rumble asked for since the world began, with or without a device.
    uint64_t count() const { return count_; }

    // A haptic engine is held while a user of it lives (prepared at its creation, released after).
    void prepare() { ++users_; }
    void release() {
        if (users_ > 0) --users_;
    }
    int users() const { return users_; }

private:
    Device device_;
    uint64_t count_ = 0;
    int users_ = 0;
};

}  // namespace engine
