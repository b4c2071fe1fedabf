/*
 * Turns the object's pose and the camera's lens settings into matrices, and converts between
 * pixels and world space. Both conversions use the tangent of half the vertical field of view and
 * the screen's aspect, so they must change together with the projection.
 */
#include "engine/camera.h"

#include <nlohmann/json.hpp>

#include "engine/json_util.h"
#include "engine/object.h"

namespace engine {

void Camera::load(const nlohmann::json& p) {
    fieldOfView = json_util::get<float>(p, "fov", fieldOfView);
    nearClip = json_util::get<float>(p, "near", nearClip);
    farClip = json_util::get<float>(p, "far", farClip);
    if (p.contains("skyTop")) skyTop = Color::parse(p["skyTop"]);
    if (p.contains("skyHorizon")) skyHorizon = Color::parse(p["skyHorizon"]);
}

Mat4 Camera::viewMatrix() const {
    const SceneObject& o = object();
    // Unit scale keeps a scaled object from stretching the view.
    Mat4 camToWorld = Mat4::trs(o.position(), o.rotation(), {1, 1, 1});
    // Our world looks along +z; GL's eye space looks along -z.
    return Mat4::scaling({1, 1, -1}) * camToWorld.inverse();
}

Mat4 Camera::projectionMatrix(float aspect) const {
    return Mat4::perspective(fieldOfView, aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 pixel, const Screen& screen) const {
    float w = float(std::max(screen.width, 1)), h = float(std::max(screen.height, 1));
    float nx = 2.0f * pixel.x / w - 1.0f;
    // Pixel y grows downwards, so it is flipped: on an 800 by 600 screen, pixel (400, 0) gives nx
    // 0 and ny 1, the top centre.
    float ny = 1.0f - 2.0f * pixel.y / h;
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    Vec3 local{nx * t * (w / h), ny * t, 1.0f};
    return {object().position(), (object().rotation() * local).normalized()};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, const Screen& screen) const {
    Vec3 local = object().rotation().inverse() * (world - object().position());
    float w = float(std::max(screen.width, 1)), h = float(std::max(screen.height, 1));
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // At or behind the camera the division below would blow up or mirror the point; callers tell
    // this case by z.
    if (local.z <= 1e-6f) return {-1, -1, local.z};
    float nx = local.x / (local.z * t * (w / h));
    float ny = local.y / (local.z * t);
    return {(nx + 1.0f) * 0.5f * w, (1.0f - ny) * 0.5f * h, local.z};
}

}  // namespace engine
