#pragma once
// What the game model announces on the world's message bus, so panels and sounds follow it.

#include <string>

namespace game::rules {

class ModelEvents {
public:
    ModelEvents() = delete;

    // Gold, level, upgrade counts or the power budget changed.
    static inline const std::string Progress_Changed = "Model_Progress_Changed";
    // The battle moved to another phase, or its verdict was given.
    static inline const std::string Battle_Changed = "Model_Battle_Changed";
};

}  // namespace game::rules
