#pragma once
// A flat-shaded primitive mesh drawn at its object's transform. Every primitive fits the unit cube
// centred on the origin, except the capsule (1 wide, 2 tall) and the plane (1 x 1 at y = 0, facing
// up); the object's scale shapes it.

#include "engine/color.h"
#include "engine/component.h"

namespace engine {

enum class Primitive { Box, Sphere, Capsule, Cylinder, Cone, Plane };
const char* primitiveName(Primitive p);

class MeshRenderer : public Component {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    static constexpr bool kCopiedFromTemplate = true;

    Primitive mesh = Primitive::Box;
    Color color{};
    bool shadow = false;  // a soft round shadow on the ground below it
    bool unlit = false;   // full colour, no shading (flags, glows)

    void load(const nlohmann::json& p) override;
};

}  // namespace engine
