/*
 * Reads a light's fields from JSON over its current values: a missing field keeps what the light
 * had, and an unknown kind or a negative intensity throws ContentError.
 */
#include "engine/light.h"

#include <nlohmann/json.hpp>

#include "engine/content_error.h"
#include "engine/json_util.h"

namespace engine {

void Light::load(const nlohmann::json& p) {
    if (auto it = p.find("kind"); it != p.end()) {
        if (*it == "sun")
            kind = Kind::Sun;
        else if (*it == "sky")
            kind = Kind::Sky;
        else
            throw ContentError("field 'kind' must be sun or sky, not " + it->dump());
    }
    if (auto it = p.find("color"); it != p.end()) color = Color::parse(*it);
    if (auto it = p.find("groundColor"); it != p.end()) groundColor = Color::parse(*it);
    // Passing the current intensity as the fallback keeps 1 on a fresh light.
    intensity = json_util::get(p, "intensity", intensity);
    if (intensity < 0) throw ContentError("field 'intensity' must not be negative");
}

}  // namespace engine
