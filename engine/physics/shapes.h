#pragma once
// World-space collision shapes and the exact tests between them: ray casts, overlaps and the
// push-out contacts that a moving capsule needs.

#include "engine/math.h"

namespace engine {

struct Ray;

namespace physics {

// An oriented box: unit axes, half extents along them.
struct Obb {
    Vec3 center;
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 half{0.5f, 0.5f, 0.5f};
};

// The points within `radius` of the segment a-b.
struct Capsule {
    Vec3 a, b;
    float radius = 0.5f;
};

struct Shape {
    enum class Kind { Box, Capsule };
    Kind kind = Kind::Box;
    Obb box;
    Capsule capsule;

    static Shape ofBox(const Obb& b) {
        Shape s;
        s.kind = Kind::Box;
        s.box = b;
        return s;
    }
    static Shape ofCapsule(const Capsule& c) {
        Shape s;
        s.kind = Kind::Capsule;
        s.capsule = c;
        return s;
    }

    Vec3 center() const;
    Shape translated(const Vec3& offset) const;
    void bounds(Vec3& min, Vec3& max) const;
    // Thickness across the narrowest direction, to size sweep steps.
    float thickness() const;
};

struct RayHit {
    float distance = 0;
    Vec3 normal;
};

// Nearest intersection at a distance >= 0 along a ray with a unit direction. A ray starting
// inside a shape hits it at distance 0, with the normal facing back along the ray.
bool raycast(const Shape& shape, const Vec3& origin, const Vec3& direction, RayHit& hit);

bool overlap(const Shape& a, const Shape& b);

// Closest points between two segments.
void closestSegmentSegment(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, Vec3& onP,
                           Vec3& onQ);
// Closest points between a segment and an oriented box (onBox is on or inside the box).
void closestSegmentBox(const Vec3& p0, const Vec3& p1, const Obb& box, Vec3& onSegment, Vec3& onBox);
// The same closest points, bit for bit, taken the short way where it holds: a box on the world's
// axes with the whole segment over its top face, between its sides (a soldier over the ground,
// upright or leaning). False, and nothing written, where it does not hold.
bool closestSegmentOverBox(const Vec3& p0, const Vec3& p1, const Obb& box, Vec3& onSegment, Vec3& onBox);

// How far the capsule reaches into `other` and which way it must move to get out: `normal` points
// from `other` towards the capsule; `point` is the contact point on `other`. False when apart.
struct Contact {
    Vec3 normal;
    Vec3 point;
    float depth = 0;
};
bool capsuleContact(const Capsule& capsule, const Shape& other, Contact& contact);

}  // namespace physics
}  // namespace engine
