#pragma once
// A gear ties one of a node's properties to a controller of its component: per page, the node's
// visibility, position, size, colour, text, icon or look (alpha, rotation, scale, greyed). A page
// without values of its own puts back what the node had when it was built.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/color.h"

namespace uikit {

class Object;

struct GearValues {
    std::optional<float> x, y, width, height, alpha, rotation, scaleX, scaleY;
    std::optional<engine::Color> color;
    std::optional<std::string> text, icon;
    std::optional<bool> enabled, touchable;
};

struct Gear {
    std::string controller;
    std::optional<std::set<int>> visibleOn;  // the pages on which the node shows, when set
    std::map<int, GearValues> pages;
    GearValues defaults;  // the node's own values of every property some page sets
};

// Applies the gear for the selected page to the node.
void applyGear(Object& node, const Gear& gear, int page);
// Reads the node's current values of the properties the gear's pages set (its defaults).
GearValues captureGearDefaults(const Object& node, const Gear& gear);

}  // namespace uikit
