#include "engine/mesh_renderer.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/content_error.h"

namespace engine {

const char* primitiveName(Primitive p) {
    switch (p) {
        case Primitive::Box:
            return "box";
        case Primitive::Sphere:
            return "sphere";
        case Primitive::Capsule:
            return "capsule";
        case Primitive::Cylinder:
            return "cylinder";
        case Primitive::Cone:
            return "cone";
        case Primitive::Plane:
            return "plane";
    }
    return "box";
}

void MeshRenderer::load(const nlohmann::json& p) {
    // One pass over the fields instead of a search for each: a battlefield carries hundreds of
    // meshes. They are then read in this order, so the first fault named is the same.
    const nlohmann::json *meshField = nullptr, *colorField = nullptr, *shadowField = nullptr,
                         *unlitField = nullptr;
    if (p.is_object())
        for (auto it = p.begin(); it != p.end(); ++it) {
            const std::string_view key = it.key();
            if (key == "mesh")
                meshField = &*it;
            else if (key == "color")
                colorField = &*it;
            else if (key == "shadow")
                shadowField = &*it;
            else if (key == "unlit")
                unlitField = &*it;
        }
    if (meshField) {
        bool found = false;
        // Compared as the text it holds: a JSON value made of each name would be a string built
        // and freed per candidate, for every mesh of every template.
        if (const std::string* name = meshField->get_ptr<const std::string*>())
            for (Primitive candidate : {Primitive::Box, Primitive::Sphere, Primitive::Capsule,
                                        Primitive::Cylinder, Primitive::Cone, Primitive::Plane})
                if (*name == primitiveName(candidate)) {
                    mesh = candidate;
                    found = true;
                }
        if (!found)
            throw ContentError("field 'mesh' must be box, sphere, capsule, cylinder, cone or plane, not " +
                               meshField->dump());
    }
    if (colorField) color = Color::parse(*colorField);
    auto flag = [](const nlohmann::json* v, const char* field, bool fallback) {
        if (!v) return fallback;
        if (!v->is_boolean()) throw ContentError(std::string("field '") + field + "' has the wrong type");
        return v->get<bool>();
    };
    shadow = flag(shadowField, "shadow", shadow);
    unlit = flag(unlitField, "unlit", unlit);
}

}  // namespace engine
