/*
 * Decides which kinds, component types and properties a package description may use, and turns a
 * controller's page setting into a list of names. Lookups are exact, case-sensitive matches
 * against fixed lists. A refusal comes back as false, or from pageNames as a message.
 */
#include "uikit/schema.h"

#include <algorithm>
#include <initializer_list>

#include "engine/content_limits.h"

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
    // Answered before `kind` is looked at, so these pass even for an unknown kind; knownKind has
    // to catch that.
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
    // A miss falls through rather than refusing, since buttons, progress bars and sliders have
    // further properties below.
    if (container && in(p, {"children", "controllers", "transitions", "clip"})) return true;
    if (container && !definition && p == "src") return true;
    if (kind == "button")
        return in(p, {"title", "icon", "mode", "selected", "controller", "page", "sound", "soundVolume",
                      "downScale"});
    if (kind == "progress" || kind == "slider") return in(p, {"value", "max", "titleType"});
    return false;
}

// `out` loses its old content first. After an error it may still hold the names read before the
// bad one, so use it only when the result is "".
std::string pageNames(const nlohmann::json& pages, std::vector<std::string>& out) {
    using engine::limits::kMaxPages;
    out.clear();
    const std::string most = "at most " + std::to_string(kMaxPages) + " pages";
    if (pages.is_number_integer()) {
        // Read as a count before anything is made of it: a billion pages would be a billion names.
        if (pages.is_number_unsigned() ? pages.get<uint64_t>() > uint64_t(kMaxPages)
                                       : pages.get<int64_t>() > kMaxPages)
            return "a controller has " + most + ", not " + pages.dump();
        // 3 gives "0", "1", "2"; zero or a negative count adds nothing and is refused by the empty
        // check at the end.
        for (int64_t i = 0; i < pages.get<int64_t>(); ++i) out.push_back(std::to_string(i));
    } else if (pages.is_array()) {
        if (pages.size() > size_t(kMaxPages)) return "a controller has " + most;
        for (const auto& p : pages) {
            if (!p.is_string() && !p.is_number()) return "a page name is a string";
            // A number becomes its JSON text, so 2 is the page "2".
            out.push_back(p.is_string() ? p.get<std::string>() : p.dump());
        }
    } else {
        return "must be a list of page names or a number of pages";
    }
    if (out.empty()) return "a controller needs at least one page";
    return "";
}

}  // namespace uikit::schema
