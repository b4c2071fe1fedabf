#pragma once
// Builds package components into node trees: the nodes, their properties, relations, gears,
// controllers and transitions. A malformed node is a ContentError naming the package, the path of
// the node and the field; so is a tree past the content limits (nesting, number of nodes) or a
// component that includes itself.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content_error.h"
#include "uikit/component.h"
#include "uikit/gear.h"
#include "uikit/package.h"

namespace uikit {

class Stage;

// A component that includes itself, through others or not: `round` lists the components from
// the first one met again back to it.
class IncludeCycle : public engine::ContentError {
public:
    IncludeCycle(const std::string& what, std::vector<std::string> round)
        : engine::ContentError(what), round(std::move(round)) {}
    std::vector<std::string> round;
};

// What the build of one component shares with the components it includes.
struct BuildContext {
    std::vector<std::string> including;  // urls of the components being built, outermost first
    int nesting = 0;                     // levels of nodes above the one being built
    size_t nodes = 0;                    // nodes built so far
};

class Builder {
public:
    Builder(Stage& stage, const Package& package, BuildContext& context)
        : stage_(stage), package_(package), context_(context) {}

    // The component `name` of the package (its extension class when one is registered).
    std::shared_ptr<Component> component(const std::string& name);

private:
    using json = nlohmann::json;

    // A component's own parts: size, clipping, controllers, children, transitions, type properties.
    void fill(Component& c, const json& d, const std::string& where);
    void controllers(Component& c, const json& d, const std::string& where);
    void children(Component& c, const json& d, const std::string& where);
    void transitions(Component& c, const json& d, const std::string& where);
    void typeProperties(Component& c, const json& d, const std::string& where);

    // One child node of `parent`, by its kind.
    std::shared_ptr<Object> node(const json& d, Component& parent, const std::string& parentWhere);
    std::shared_ptr<Object> graph(const json& d, const std::string& where);
    std::shared_ptr<Object> image(const json& d, const std::string& where);
    std::shared_ptr<Object> text(const json& d, const std::string& where);
    std::shared_ptr<Object> group(const json& d, const std::string& where);
    // A component, button, progress or slider node: an instance of `src`, or its own inline tree.
    std::shared_ptr<Object> container(const std::string& kind, const json& d, const std::string& where);
    std::shared_ptr<Component> instance(const std::string& kind, const json& d, const std::string& where);

    // What every node takes: position, size, look, sorting order, data.
    void common(Object& o, const json& d, const std::string& where);
    void relations(Object& o, Component& parent, const json& d, const std::string& where);
    void gears(Object& o, Component& parent, const json& d, const std::string& where);
    // What a gear sets on one page.
    GearValues gearValues(const json& v, const std::string& where) const;
    std::string resolve(const json& v, const std::string& where) const;

    Stage& stage_;
    const Package& package_;
    BuildContext& context_;
};

}  // namespace uikit
