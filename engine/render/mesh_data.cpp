/*
 * Builds the primitive meshes from flat faces. The round shapes are profiles that lathe turns
 * around the y axis, and sphereArc supplies their curved parts. Apart from the plane, shapes send
 * their faces through addFace, which settles winding and normal, so callers need not order corners
 * by side.
 */
#include "engine/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::render {
namespace {

// Adds one flat face (a triangle or a planar quad) whose normal points away from the origin; every
// closed primitive here is convex around the origin, so that picks the outside.
void addFace(MeshData& m, std::initializer_list<Vec3> corners) {
    std::vector<Vec3> p(corners);
    Vec3 n = Vec3::cross(p[1] - p[0], p[2] - p[0]);
    // If the first three corners of a quad have no area, the other half supplies the normal.
    if (n.lengthSquared() < 1e-12f && p.size() == 4) n = Vec3::cross(p[2] - p[0], p[3] - p[0]);
    Vec3 centre{};
    for (const Vec3& c : p) centre += c;
    centre = centre / float(p.size());
    // A normal pointing towards the origin means the corners run clockwise from outside. Keeping
    // the first and reversing the rest turns 0, 1, 2, 3 into 0, 3, 2, 1, and the normal flips to
    // match.
    if (Vec3::dot(n, centre) < 0) {
        std::reverse(p.begin() + 1, p.end());
        n = -n;
    }
    n = n.normalized();
    // Indices are 16 bits, which limits a mesh to 65536 vertices; the sphere uses 264.
    auto base = uint16_t(m.vertices.size());
    for (const Vec3& c : p) m.vertices.push_back({c, n});
    m.indices.insert(m.indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2)});
    if (p.size() == 4) m.indices.insert(m.indices.end(), {base, uint16_t(base + 2), uint16_t(base + 3)});
}

struct ProfilePoint {
    float radius, y;
};

// Revolves a profile (bottom to top, radius 0 at the poles) around the y axis.
MeshData lathe(const std::vector<ProfilePoint>& profile, int segments) {
    MeshData m;
    auto at = [&](const ProfilePoint& q, int s) {
        // The modulo brings the last segment back to angle 0 exactly, so the seam closes without a
        // rounding gap.
        float a = 2 * kPi * float(s % segments) / float(segments);
        return Vec3{q.radius * std::cos(a), q.y, q.radius * std::sin(a)};
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const ProfilePoint &lo = profile[i], &hi = profile[i + 1];
        for (int s = 0; s < segments; ++s) {
            if (lo.radius <= 0 && hi.radius <= 0) continue;
            // At a pole the ring shrinks to one point, so the band is made of triangles instead of
            // quads.
            if (lo.radius <= 0)
                addFace(m, {at(lo, s), at(hi, s), at(hi, s + 1)});
            else if (hi.radius <= 0)
                addFace(m, {at(lo, s), at(lo, s + 1), at(hi, s)});
            else
                addFace(m, {at(lo, s), at(lo, s + 1), at(hi, s + 1), at(hi, s)});
        }
    }
    return m;
}

// Points of a circle arc in the profile plane, angles in degrees from the equator.
std::vector<ProfilePoint> sphereArc(float radius, float centreY, float fromDeg, float toDeg, int steps) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= steps; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * float(i) / float(steps)) * kDeg2Rad;
        float r = radius * std::cos(a);
        // The cosine of 90 degrees is not quite 0 in floats; snapping it lets lathe recognise the
        // pole.
        out.push_back({std::abs(r) < 1e-6f ? 0.0f : r, centreY + radius * std::sin(a)});
    }
    return out;
}

}  // namespace

MeshData buildPrimitive(Primitive primitive) {
    switch (primitive) {
        case Primitive::Box: {
            MeshData m;
            const float h = 0.5f;
            // Three axes with two signs give six faces; u and v run over the other two axes.
            for (int axis = 0; axis < 3; ++axis)
                for (float sign : {-1.0f, 1.0f}) {
                    auto corner = [&](float u, float v) {
                        float c[3];
                        c[axis] = sign * h;
                        c[(axis + 1) % 3] = u * h;
                        c[(axis + 2) % 3] = v * h;
                        return Vec3{c[0], c[1], c[2]};
                    };
                    addFace(m, {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)});
                }
            return m;
        }
        // This face is centred on the origin, so addFace could not tell its outside; normal and
        // winding are written out.
        case Primitive::Plane: {
            MeshData m;
            const Vec3 up{0, 1, 0};
            auto base = uint16_t(0);
            for (Vec3 c :
                 {Vec3{-0.5f, 0, -0.5f}, Vec3{-0.5f, 0, 0.5f}, Vec3{0.5f, 0, 0.5f}, Vec3{0.5f, 0, -0.5f}})
                m.vertices.push_back({c, up});
            // Counter-clockwise seen from above (+y).
            m.indices = {base, uint16_t(base + 1), uint16_t(base + 2),
                         base, uint16_t(base + 2), uint16_t(base + 3)};
            return m;
        }
        case Primitive::Sphere:
            return lathe(sphereArc(0.5f, 0, -90, 90, 6), kRoundSegments);
        case Primitive::Capsule: {
            // The half spheres are centred at y -0.5 and 0.5. Joining the two profiles leaves a
            // step between their equators, which lathe turns into the straight wall.
            auto profile = sphereArc(0.5f, -0.5f, -90, 0, 3);
            auto top = sphereArc(0.5f, 0.5f, 0, 90, 3);
            profile.insert(profile.end(), top.begin(), top.end());
            return lathe(profile, kRoundSegments);
        }
        case Primitive::Cylinder:
            // Starting and ending at radius 0 closes the shape with flat caps.
            return lathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, kRoundSegments);
        case Primitive::Cone:
            return lathe({{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, kRoundSegments);
    }
    return {};
}

}  // namespace engine::render
