#include "uikit/schema.h"

#include <algorithm>
#include <initializer_list>

namespace uikit::schema {
namespace {

bool in(std::string_view v, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), v) != set.end();
}

}  // namespace

bool knownKind(std::string_view kind) {
    return in(kind, {"graph", "image", "text", "group", "component", "button", "progress", "slider"});
}

bool knownComponentType(std::string_view type) {
    return in(type, {"component", "button", "progress", "slider"});
}

bool knownProperty(std::string_view kind, std::string_view p, bool definition) {
    if (in(p, {"name", "xy", "size", "pivot", "scale", "rotation", "alpha", "visible", "touchable", "enabled",
               "sortingOrder", "relations", "gears", "data"}))
        return true;
    if (definition && p == "type") return true;
    if (!definition && p == "kind") return true;
    const bool container = in(kind, {"component", "button", "progress", "slider"});
    if (kind == "graph") return in(p, {"shape", "radius", "fill", "border", "points"});
    if (kind == "image") return in(p, {"src", "color", "flip"});
    if (kind == "text")
        return in(p, {"text", "textKey", "fontSize", "color", "align", "valign", "wrap", "lineSpacing",
                      "autoSize", "outline", "shadow"});
    if (kind == "group") return in(p, {"children", "clip"});
    if (container && in(p, {"children", "controllers", "transitions", "clip"})) return true;
    if (container && !definition && p == "src") return true;
    if (kind == "button")
        return in(p, {"title", "icon", "mode", "selected", "controller", "page", "sound", "soundVolume",
                      "downScale"});
    if (kind == "progress" || kind == "slider") return in(p, {"value", "max", "titleType"});
    return false;
}

}  // namespace uikit::schema
