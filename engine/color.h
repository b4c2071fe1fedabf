#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with components from 0 to 1. Throws ContentError.
    static Color parse(const nlohmann::json& value);
    static Color hex(std::string_view text);
    Color scaled(float k) const { return {r * k, g * k, b * k, a}; }
    bool operator==(const Color&) const = default;
};

}  // namespace engine
