#pragma once
// Reading component properties from templates: a wrong type is a content error naming the field.

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "engine/content_error.h"
#include "engine/math.h"

namespace engine::json_util {

// A JSON number as T. A number T cannot hold (1e300 as a float, 5e9 as an int) is a content
// error: converting it would be undefined.
template <class T>
T number(const nlohmann::json& v, const char* field) {
    if (!v.is_number()) throw ContentError(std::string("field '") + field + "' has the wrong type");
    if constexpr (std::is_floating_point_v<T>) {
        double d = v.get<double>();
        if (!(std::fabs(d) <= double(std::numeric_limits<T>::max())))
            throw ContentError(std::string("field '") + field + "' is out of range");
        return static_cast<T>(d);
    } else {
        constexpr T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() > uint64_t(hi))
                throw ContentError(std::string("field '") + field + "' is out of range");
            return static_cast<T>(v.get<uint64_t>());
        }
        if (v.is_number_integer()) {
            int64_t i = v.get<int64_t>();
            if (i < int64_t(lo) || (i > 0 && uint64_t(i) > uint64_t(hi)))
                throw ContentError(std::string("field '") + field + "' is out of range");
            return static_cast<T>(i);
        }
        // A fraction where a whole number belongs is truncated, as it always was, when it fits.
        double d = v.get<double>();
        if (!(d >= double(lo) && d < std::ldexp(1.0, std::numeric_limits<T>::digits)))
            throw ContentError(std::string("field '") + field + "' is out of range");
        return static_cast<T>(d);
    }
}

inline Vec3 vec3(const nlohmann::json& v, const char* field) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        throw ContentError(std::string("field '") + field + "' must be [x, y, z]");
    return {number<float>(v[0], field), number<float>(v[1], field), number<float>(v[2], field)};
}

template <class T>
T get(const nlohmann::json& p, const char* field, T fallback) {
    auto it = p.find(field);
    if (it == p.end()) return fallback;
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        return number<T>(*it, field);
    } else {
        try {
            return it->get<T>();
        } catch (const nlohmann::json::exception&) {
            throw ContentError(std::string("field '") + field + "' has the wrong type");
        }
    }
}

inline Vec3 getVec3(const nlohmann::json& p, const char* field, Vec3 fallback) {
    auto it = p.find(field);
    return it == p.end() ? fallback : vec3(*it, field);
}

}  // namespace engine::json_util
