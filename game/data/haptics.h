#pragma once
// The game's one default vibration, played through the world's haptics (the device the platform
// found, or only counted where there is none).

namespace game::data {

class Haptics {
public:
    Haptics() = delete;

    // Strength and length of the default vibration: a firm, short buzz.
    static constexpr float kStrength = 0.6f;
    static constexpr int kMilliseconds = 150;

    static void Vibrate();
};

}  // namespace game::data
