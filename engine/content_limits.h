#pragma once
// How far designer content may go. Far past any real template, scene or UI package, near enough
// that building one stays within the stack and memory: the world's templates, the UI kit's
// packages and `validate` all refuse content beyond these, with one line.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace engine::limits {

// Levels of objects below a template's root, or of UI nodes below a component's (the nodes of an
// included component count from where it is included).
constexpr int kMaxNesting = 64;
// Objects one template builds; UI nodes one component builds, its included components' with it.
constexpr size_t kMaxObjects = 100000;
// Levels of JSON arrays and objects in one content file: each level of objects or nodes takes a
// few (an object, its list of children), the rest is room for a node's own fields.
constexpr int kMaxJsonDepth = 4 * kMaxNesting;
// Pages of one UI controller: each is a named state the designer picks by hand.
constexpr int kMaxPages = 1000;

// Whether `value` holds arrays or objects more than `levels` deep. It walks without recursion:
// copying, printing or walking a deeper value by recursion would overflow the stack.
inline bool nestsDeeper(const nlohmann::json& value, int levels) {
    std::vector<std::pair<const nlohmann::json*, int>> open{{&value, 1}};
    while (!open.empty()) {
        auto [at, depth] = open.back();
        open.pop_back();
        if (!at->is_structured()) continue;
        if (depth > levels) return true;
        for (const nlohmann::json& inner : *at)
            if (inner.is_structured()) open.emplace_back(&inner, depth + 1);
    }
    return false;
}

}  // namespace engine::limits
