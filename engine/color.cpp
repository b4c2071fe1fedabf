/*
 * Reads colours from JSON, as a hex string or an array of numbers, into float components. parse()
 * picks the form and passes strings to hex(); any other shape throws ContentError, and a missing
 * alpha becomes 1.
 */
#include "engine/color.h"

#include <nlohmann/json.hpp>

#include "engine/content_error.h"
#include "engine/json_util.h"

namespace engine {

Color Color::hex(std::string_view t) {
    // The # is optional and is dropped first, so the digit pairs start at index 0.
    if (!t.empty() && t[0] == '#') t.remove_prefix(1);
    if (t.size() != 6 && t.size() != 8) throw ContentError("colour '" + std::string(t) + "' is not #rrggbb");
    auto nib = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw ContentError("colour '#" + std::string(t) + "' has a bad digit");
    };
    auto byte = [&](size_t i) { return float(nib(t[i]) * 16 + nib(t[i + 1])) / 255.0f; };
    // For example, ff8000 gives red 1, green 128/255 or about 0.5, blue 0 and alpha 1.
    return {byte(0), byte(2), byte(4), t.size() == 8 ? byte(6) : 1.0f};
}

Color Color::parse(const nlohmann::json& v) {
    if (v.is_string()) return hex(v.get<std::string>());
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        for (const auto& c : v)
            if (!c.is_number()) throw ContentError("colour components must be numbers");
        auto part = [&](size_t i) { return json_util::number<float>(v[i], "colour"); };
        return {part(0), part(1), part(2), v.size() == 4 ? part(3) : 1.0f};
    }
    throw ContentError("colour must be \"#rrggbb\" or [r, g, b, a]");
}

}  // namespace engine
