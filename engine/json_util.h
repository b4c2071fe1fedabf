#pragma once
// Reading component properties from templates: a wrong type is a content error naming the field.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/content_error.h"
#include "engine/math.h"

namespace engine::json_util {

inline Vec3 vec3(const nlohmann::json& v, const char* field) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        throw ContentError(std::string("field '") + field + "' must be [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

template <class T>
T get(const nlohmann::json& p, const char* field, T fallback) {
    auto it = p.find(field);
    if (it == p.end()) return fallback;
    try {
        return it->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw ContentError(std::string("field '") + field + "' has the wrong type");
    }
}

inline Vec3 getVec3(const nlohmann::json& p, const char* field, Vec3 fallback) {
    auto it = p.find(field);
    return it == p.end() ? fallback : vec3(*it, field);
}

}  // namespace engine::json_util
