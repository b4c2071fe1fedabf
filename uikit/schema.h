#pragma once
// The properties a package may give each kind of node, shared by the loader and the validator.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace uikit::schema {

// Kinds a node may have ("graph", "image", ...); component types ("component", "button", ...).
bool knownKind(std::string_view kind);
bool knownComponentType(std::string_view type);
// Whether a node of `kind` (or a component definition of `type`, with `definition` set) takes it.
bool knownProperty(std::string_view kind, std::string_view property, bool definition = false);

// The pages of a controller from its `pages`: a list of names, or a number of pages named "0",
// "1", ... Returns what is wrong with it ("" when nothing is): no pages, more than the content
// limit allows, a name that is no string or number.
std::string pageNames(const nlohmann::json& pages, std::vector<std::string>& out);

}  // namespace uikit::schema
