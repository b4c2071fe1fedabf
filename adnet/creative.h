#pragma once
// What an advert shows: a made-up product with its colours and the motion of its card. The host's
// presenter draws it; the network picks one for every video it fills.

#include <cstdint>
#include <span>
#include <string>

namespace adnet {

struct Creative {
    enum class Motif { Bubbles, Orbit, Waves };
    std::string product;
    std::string tagline;
    std::string action;   // the call-to-action button
    uint32_t background;  // 0xRRGGBB
    uint32_t accent;
    uint32_t ink;
    Motif motif;
};

std::span<const Creative> creatives();

}  // namespace adnet
