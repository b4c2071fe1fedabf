#pragma once
// Builds package components into node trees: the nodes, their properties, relations, gears,
// controllers and transitions. A malformed node is a ContentError naming the package, the path of
// the node and the field.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "uikit/component.h"
#include "uikit/package.h"

namespace uikit {

class Stage;

class Builder {
public:
    Builder(Stage& stage, const Package& package) : stage_(stage), package_(package) {}

    // The component `name` of the package (its extension class when one is registered).
    std::shared_ptr<Component> component(const std::string& name, int depth);

private:
    void fill(Component& c, const nlohmann::json& d, const std::string& where, int depth);
    std::shared_ptr<Object> node(const nlohmann::json& d, Component& parent, const std::string& where,
                                 int depth);
    void common(Object& o, const nlohmann::json& d, const std::string& where);
    void typeProperties(Component& c, const nlohmann::json& d, const std::string& where);
    void relationsAndGears(Object& o, Component& parent, const nlohmann::json& d, const std::string& where);
    std::string resolve(const nlohmann::json& v, const std::string& where) const;

    Stage& stage_;
    const Package& package_;
};

}  // namespace uikit
