#pragma once
// The camera's pose comes from its object; its projection is the one the renderer draws with and
// the one ray casts through screen points use, so a touch lands where the finger is.

#include "engine/color.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 500;
    Color skyTop = Color::hex("#5aa9e6");
    Color skyHorizon = Color::hex("#d8eefc");

    void load(const nlohmann::json& p) override;

    // World to OpenGL eye space (which looks down -z).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    Mat4 viewProjection(float aspect) const { return projectionMatrix(aspect) * viewMatrix(); }
    // Through a pixel (origin top left) from the camera's position.
    Ray screenPointToRay(Vec2 pixel, const Screen& screen) const;
    // Pixel (origin top left) at which a world point is seen; z is its depth in front of the camera.
    Vec3 worldToScreenPoint(const Vec3& world, const Screen& screen) const;
};

}  // namespace engine
