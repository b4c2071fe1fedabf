#include "engine/mesh_renderer.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/content_error.h"
#include "engine/json_util.h"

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
    if (auto it = p.find("mesh"); it != p.end()) {
        bool found = false;
        // Compared as the text it holds: a JSON value made of each name would be a string built
        // and freed per candidate, for every mesh of every template.
        if (const std::string* name = it->get_ptr<const std::string*>())
            for (Primitive candidate : {Primitive::Box, Primitive::Sphere, Primitive::Capsule,
                                        Primitive::Cylinder, Primitive::Cone, Primitive::Plane})
                if (*name == primitiveName(candidate)) {
                    mesh = candidate;
                    found = true;
                }
        if (!found)
            throw ContentError("field 'mesh' must be box, sphere, capsule, cylinder, cone or plane, not " +
                               it->dump());
    }
    if (auto it = p.find("color"); it != p.end()) color = Color::parse(*it);
    shadow = json_util::get(p, "shadow", shadow);
    unlit = json_util::get(p, "unlit", unlit);
}

}  // namespace engine
