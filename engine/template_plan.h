#pragma once
// A template read once and kept as the steps that build it: an army of one soldier type is built
// from the same steps dozens of times, without looking a field up in JSON, building an error
// prefix or loading a component's properties again. The steps are exactly those the JSON build
// takes, in its order (so ids, the order of components and their awake come out the same), and a
// component whose type can be copied is loaded once and copied for every object.
//
// In a world nobody draws, a plan also knows its decoration: the leaves that carry only mesh
// renderers, which that world drops as soon as the template stands. Those are not made at all;
// their ids are still used, so everything ordered by creation comes out as in a drawn world. A
// template with components that might look at its leaves in their awake (anything but mesh
// renderers, colliders, animators and the types that say their awake keeps to their own object,
// or an animator whose controller names the leaf) keeps them all.

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/component_registry.h"
#include "engine/math.h"

namespace engine {

class World;

struct TemplatePlan {
    static constexpr uint32_t kOuterParent = UINT32_MAX;  // the parent the template is built under

    struct Step {
        enum class Kind : uint8_t {
            Create,
            Name,
            Tag,
            Position,
            Rotation,
            Scale,
            Persistent,
            Component,
            Active
        };
        Kind kind = Kind::Create;
        bool flag = false;               // Persistent, Active
        bool decoration = false;         // Create: not made where nothing draws
        uint32_t object = 0;             // the object acted on, by creation order (Create: the one it makes)
        uint32_t parent = kOuterParent;  // Create
        uint32_t component = 0;          // Component: index into `components`
        const std::string* interned = nullptr;  // Create (the first name), Name, Tag: as the world keeps it
        Vec3 vector{};                          // Position, Scale
        Quat rotation{};                        // Rotation (from the template's Euler angles)
    };
    struct ComponentStep {
        std::string type;
        const std::string* typeName = nullptr;  // interned by the world
        // Loaded once; each object gets a copy. Null: the type is made and loaded for each object.
        std::shared_ptr<const Component> prototype;
        const ComponentRegistry::Copier* copier = nullptr;
        const nlohmann::json* properties = nullptr;  // kept by the world's resources
        std::string where;                           // the JSON build's prefix for a load error
    };

    std::vector<Step> steps;
    std::vector<ComponentStep> components;
    uint32_t objects = 0;
};

// The plan of the template at `path` in `world`. Throws (anything) where the JSON build would
// refuse the template or might behave otherwise: the caller builds from the JSON then, which
// reports the fault as it always did.
std::unique_ptr<TemplatePlan> compileTemplate(World& world, std::string_view path);

}  // namespace engine
