#pragma once
// The properties a package may give each kind of node, shared by the loader and the validator.

#include <string_view>

namespace uikit::schema {

// Kinds a node may have ("graph", "image", ...); component types ("component", "button", ...).
bool knownKind(std::string_view kind);
bool knownComponentType(std::string_view type);
// Whether a node of `kind` (or a component definition of `type`, with `definition` set) takes it.
bool knownProperty(std::string_view kind, std::string_view property, bool definition = false);

}  // namespace uikit::schema
