/*
 * Holds a fixed table of four made-up adverts and hands out a read-only view of it.
 */
#include "adnet/creative.h"

#include <array>

namespace adnet {

std::span<const Creative> creatives() {
    // Built once, on the first call; being static, it outlives the returned span, which only
    // points into it.
    static const std::array<Creative, 4> all = {{
        {"Fizzbloom Soda", "Tastes like a sunny afternoon", "Find a fridge", 0x2b9fd9, 0xffd23f, 0xffffff,
         Creative::Motif::Bubbles},
        {"Orbit Oats", "Breakfast that goes round the world", "Pour a bowl", 0x3d2a73, 0xff8c42, 0xfff4e0,
         Creative::Motif::Orbit},
        {"Puddle Boots", "Jump in every puddle. Twice.", "See colours", 0x1f8a70, 0xf4e04d, 0xffffff,
         Creative::Motif::Waves},
        {"Snoozy Pillow Co.", "Ten more minutes, every morning", "Try a pillow", 0xe86a92, 0xfff1a8, 0xffffff,
         Creative::Motif::Bubbles},
    }};
    return all;
}

}  // namespace adnet
