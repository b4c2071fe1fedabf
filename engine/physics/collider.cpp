#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/camera.h"
#include "engine/content_error.h"
#include "engine/json_util.h"
#include "engine/object.h"
#include "engine/physics/physics_scene.h"
#include "engine/world.h"

namespace engine {

namespace {

float nonNegative(const nlohmann::json& p, const char* field, float fallback) {
    float v = json_util::get<float>(p, field, fallback);
    if (!(v >= 0) || !std::isfinite(v))
        throw ContentError(std::string("field '") + field + "' must be a number of at least 0");
    return v;
}

// Collision pushes below this are rounding, not contact.
constexpr float kPushEpsilon = 1e-5f;
constexpr int kPushIterations = 4;
constexpr int kMaxMoveSteps = 32;
// Far beyond any rounding of the exact tests on a battlefield: what lies this far on the sure side
// of a test's border is decided without the test.
constexpr float kSure = 1e-3f;

using Solid = physics::PhysicsScene::Solid;

// What the exact contact of a capsule with a solid can be told without it.
enum class Quick {
    Apart,    // their bounds are apart: no contact
    Over,     // the solid is an unturned box and the whole segment stands over its top face, inside
              // its edges: a contact, if any, points straight up from the face at height `top`, and
              // `height` is the segment's lowest height over the face
    Unknown,  // ask the exact test
};

// The bounds of a capsule, taken once for all the solids it is tested against.
struct Reach {
    Vec3 min, max;
    bool finite;
};

inline Reach reachOf(const physics::Capsule& c) {
    Reach r;
    r.min = {std::min(c.a.x, c.b.x) - c.radius, std::min(c.a.y, c.b.y) - c.radius,
             std::min(c.a.z, c.b.z) - c.radius};
    r.max = {std::max(c.a.x, c.b.x) + c.radius, std::max(c.a.y, c.b.y) + c.radius,
             std::max(c.a.z, c.b.z) + c.radius};
    // v - v is 0 for a finite v and NaN for an infinity or a NaN: one test for all six.
    r.finite = ((r.min.x - r.min.x) + (r.min.y - r.min.y) + (r.min.z - r.min.z) + (r.max.x - r.max.x) +
                (r.max.y - r.max.y) + (r.max.z - r.max.z)) == 0;
    return r;
}

Quick quick(const physics::Capsule& c, const Reach& reach, const Solid& s, float& height, float& top) {
    if (!reach.finite || !s.finite) return Quick::Unknown;
    const Vec3 &cmin = reach.min, &cmax = reach.max;
    // The solid's bounds come widened by kSure (see move()).
    if (cmin.x > s.max.x || cmax.x < s.min.x || cmin.y > s.max.y || cmax.y < s.min.y || cmin.z > s.max.z ||
        cmax.z < s.min.z)
        return Quick::Apart;
    if (!s.unturned) return Quick::Unknown;
    const physics::Obb& box = s.shape->box;
    const Vec3& h = box.half;
    auto over = [&](const Vec3& p) {
        const Vec3 l = p - box.center;
        return std::fabs(l.x) <= h.x - kSure && std::fabs(l.z) <= h.z - kSure && l.y > h.y + kSure;
    };
    if (!over(c.a) || !over(c.b)) return Quick::Unknown;
    top = box.center.y + h.y;
    height = std::min(c.a.y, c.b.y) - top;
    return Quick::Over;
}

// A surface that meets the capsule at its feet (or within a step above them) is ground to stand
// on: it neither pushes nor blocks, it only keeps the capsule from sinking into it.
inline bool isFloor(const physics::Contact& k, const physics::Capsule& at, float stepOffset) {
    float foot = std::min(at.a.y, at.b.y) - at.radius;
    return k.normal.y > 0.1f && k.point.y <= foot + stepOffset + 1e-4f;
}

// Whether a contact with the top face at `top` would surely be floor.
inline bool floorAt(float top, const physics::Capsule& at, float stepOffset) {
    return top + kSure <= std::min(at.a.y, at.b.y) - at.radius + stepOffset;
}

// Whether the capsule stands on one of the solids (their bounds widened by kSure, as a move's are):
// any one surface underfoot, within the skin below its feet, will do.
bool standsOn(const physics::Capsule& at, const std::vector<Solid>& solids, float skinWidth,
              float stepOffset) {
    physics::Capsule probe = at;
    probe.radius += skinWidth;
    const Reach reach = reachOf(probe);
    // isFloor's height limit for this probe, worked out as it does.
    const float foot = std::min(probe.a.y, probe.b.y) - probe.radius;
    const float floorLimit = foot + stepOffset + 1e-4f;
    // A capsule's contact point is its axis's closest point plus the normal times its radius, so
    // with the normal pointing up (as floor needs) it lies no lower than the axis's lowest end,
    // give or take rounding: a neighbour whose axis starts above the limit is never floor.
    auto neverFloor = [&](const physics::Shape& shape) {
        if (shape.kind != physics::Shape::Kind::Capsule || !(shape.capsule.radius >= 0)) return false;
        return std::min(shape.capsule.a.y, shape.capsule.b.y) - kSure > floorLimit;
    };
    // The ground's plain box goes first: the exact tests with the neighbours then wait for the
    // rare capsule standing on none.
    for (const auto& s : solids) {
        if (!s.unturned) continue;
        float height = 0, top = 0;
        if (quick(probe, reach, s, height, top) == Quick::Over && floorAt(top, probe, stepOffset) &&
            height < probe.radius - kSure)
            return true;
    }
    for (const auto& s : solids) {
        float height = 0, top = 0;
        const Quick q = quick(probe, reach, s, height, top);
        if (q == Quick::Apart || neverFloor(*s.shape)) continue;
        if (q == Quick::Over && floorAt(top, probe, stepOffset)) {
            if (height < probe.radius - kSure) return true;
            if (height > probe.radius + kSure) continue;
        }
        physics::Contact k;
        if (physics::capsuleContact(probe, *s.shape, k) && isFloor(k, probe, stepOffset)) return true;
    }
    return false;
}

}  // namespace

// ---- Collider --------------------------------------------------------------------------------

namespace {

// Bit for bit: the same bits give the same shape, and a NaN field still matches itself.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Mat4::transformPoint, operation for operation, where the shapes are made.
Vec3 pointOf(const Mat4& m, const Vec3& p) {
    const float x = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
    const float y = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
    const float z = m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3);
    const float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

}  // namespace

const physics::Shape& Collider::worldShape() const {
    const uint64_t version = object().transformVersion();
    const ShapeFields fields = shapeFields();
    if (shapeKept_ && shapeVersion_ == version && sameBits(shapeCenter_, center) &&
        sameBits(shapeFields_, fields))
        return shape_;
    // Written in place: a collider's kind never changes, so the other kind's part keeps its
    // defaults, as in a shape made afresh.
    computeWorldShape(shape_);
    ++shapeSerial_;
    shapeKept_ = true;
    shapeVersion_ = version;
    shapeCenter_ = center;
    shapeFields_ = fields;
    return shape_;
}

void Collider::worldBounds(Vec3& min, Vec3& max) const {
    worldShape().bounds(min, max);
}

bool Collider::raycast(const Ray& ray, RaycastHit& hit) const {
    Vec3 dir = ray.direction.normalized();
    if (dir.lengthSquared() == 0) return false;
    physics::RayHit h;
    if (!physics::raycast(worldShape(), ray.origin, dir, h)) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.distance = h.distance;
    hit.normal = h.normal;
    hit.point = ray.origin + dir * h.distance;
    return true;
}

void Collider::load(const nlohmann::json& p) {
    center = json_util::getVec3(p, "center", center);
    isTrigger = json_util::get<bool>(p, "isTrigger", isTrigger);
    auto layerNumber = [](const nlohmann::json& v, const char* field) {
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() >= kLayers)
            throw ContentError(std::string("field '") + field + "' must hold layer numbers from 0 to " +
                               std::to_string(kLayers - 1));
        return int(v.get<long long>());
    };
    if (auto it = p.find("layer"); it != p.end()) layer = layerNumber(*it, "layer");
    if (auto it = p.find("contactLayers"); it != p.end()) {
        if (!it->is_array()) throw ContentError("field 'contactLayers' must be a list of layer numbers");
        contactLayers = 0;
        for (const auto& v : *it) contactLayers |= layerBit(layerNumber(v, "contactLayers"));
    }
}

void Collider::awake() {
    physics::PhysicsScene::of(object().world()).add(this);
}

void Collider::onDisable() {
    if (auto* scene = physics::PhysicsScene::find(object().world())) scene->disabled(this);
}

// ---- BoxCollider -----------------------------------------------------------------------------

void BoxCollider::load(const nlohmann::json& p) {
    Collider::load(p);
    size = json_util::getVec3(p, "size", size);
    if (!(size.x >= 0 && size.y >= 0 && size.z >= 0))
        throw ContentError("field 'size' must not have a negative component");
}

void BoxCollider::computeWorldShape(physics::Shape& out) const {
    const Mat4& m = object().localToWorld();
    out.kind = physics::Shape::Kind::Box;
    physics::Obb& box = out.box;
    box.center = pointOf(m, center);
    Quat rot = object().rotation();
    const Vec3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float half[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    float h[3];
    for (int i = 0; i < 3; ++i) {
        Vec3 v = m.transformVector(unit[i]);
        float len = v.length();
        box.axis[i] = len > 1e-8f ? v / len : rot * unit[i];
        h[i] = half[i] * len;
    }
    // A non-uniform parent scale under a rotation shears the axes: square them up again.
    Vec3 x = box.axis[0];
    Vec3 y = (box.axis[1] - x * Vec3::dot(box.axis[1], x)).normalized();
    Vec3 z = Vec3::cross(x, y);
    if (Vec3::dot(z, box.axis[2]) < 0) z = -z;
    if (y.lengthSquared() < 0.5f) {
        x = rot * unit[0];
        y = rot * unit[1];
        z = rot * unit[2];
    }
    box.axis[0] = x;
    box.axis[1] = y;
    box.axis[2] = z;
    box.half = {h[0], h[1], h[2]};
}

// ---- CapsuleCollider -------------------------------------------------------------------------

void CapsuleCollider::load(const nlohmann::json& p) {
    Collider::load(p);
    radius = nonNegative(p, "radius", radius);
    height = nonNegative(p, "height", height);
}

namespace {

// What an upright capsule takes from its object's matrix (the rotation and scale of its first
// three columns), kept by the matrix's bits: a soldier's trigger and his controller are capsules on
// one object, and the second of them to be shaped after a turn finds the first's numbers here.
struct BasisParts {
    std::array<float, 12> basis{};
    const void* object = nullptr;
    Vec3 up;
    float sy = 0, sxz = 0;
};

// The unit up of an upright capsule on an object of this matrix, and its y and larger horizontal
// scales; a matrix that flattens the capsule (no y scale) gives no up.
struct Upright {
    Vec3 up;
    float sy = 0, sxz = 0;
    bool upright = false;
};

Upright uprightOf(const Mat4& m) {
    Upright u;
    u.up = m.transformVector({0, 1, 0});
    u.sy = u.up.length();
    u.upright = u.sy > 1e-8f;
    const float sx = m.transformVector({1, 0, 0}).length(), sz = m.transformVector({0, 0, 1}).length();
    u.sxz = std::max(sx, sz);
    if (u.upright) u.up = u.up / u.sy;
    return u;
}

// Half the segment's length, given the capsule's height, its y scale and its scaled radius.
float halfLength(float height, float sy, float rr) {
    return std::max(0.0f, height * sy * 0.5f - rr);
}

BasisParts& basisSlot(const void* object) {
    static thread_local std::array<BasisParts, 256> slots;
    const auto p = uint64_t(reinterpret_cast<uintptr_t>(object));
    return slots[size_t(((p >> 4) * 0x9E3779B97F4A7C15ull) >> 56)];
}

}  // namespace

void CapsuleCollider::worldSegment(Vec3& a, Vec3& b, float& r) const {
    // One walk up the hierarchy: the matrix carries position, rotation and scale together.
    const Mat4& m = object().localToWorld();
    const Vec3 c = pointOf(m, center);
    if (!frameKept_ || std::memcmp(frame_.basis.data(), m.data(), sizeof frame_.basis) != 0 ||
        !sameBits(frame_.radius, radius) || !sameBits(frame_.height, height)) {
        BasisParts& parts = basisSlot(&object());
        Vec3 up;
        float sy = 0, sxz = 0;
        bool upright = true;
        if (parts.object == &object() && std::memcmp(parts.basis.data(), m.data(), sizeof parts.basis) == 0) {
            up = parts.up;
            sy = parts.sy;
            sxz = parts.sxz;
        } else {
            const Upright u = uprightOf(m);
            up = u.up;
            sy = u.sy;
            sxz = u.sxz;
            upright = u.upright;
            if (upright) {
                std::memcpy(parts.basis.data(), m.data(), sizeof parts.basis);
                parts.object = &object();
                parts.up = up;
                parts.sy = sy;
                parts.sxz = sxz;
            } else {
                up = object().rotation() * Vec3{0, 1, 0};
            }
        }
        const float rr = radius * sxz;
        const float half = halfLength(height, sy, rr);
        std::array<float, 12> basis;
        std::memcpy(basis.data(), m.data(), sizeof basis);
        // A flattened matrix takes its up from the rotation, which the basis does not hold.
        frameKept_ = upright;
        frame_ = {basis, radius, height, up, rr, half};
    }
    r = frame_.r;
    const Vec3 along = frame_.up * frame_.half;
    a = c - along;
    b = c + along;
}

Vec3 CapsuleCollider::shapeCentre(const Mat4& m, const Quat& rotation, const Vec3& center, float radius,
                                  float height) {
    // worldSegment's sums, as it makes them whether its numbers are kept or not.
    const Vec3 c = pointOf(m, center);
    const Upright u = uprightOf(m);
    const Vec3 up = u.upright ? u.up : rotation * Vec3{0, 1, 0};
    const float rr = radius * u.sxz;
    const Vec3 along = up * halfLength(height, u.sy, rr);
    return ((c - along) + (c + along)) * 0.5f;
}

void CapsuleCollider::computeWorldShape(physics::Shape& out) const {
    out.kind = physics::Shape::Kind::Capsule;
    worldSegment(out.capsule.a, out.capsule.b, out.capsule.radius);
}

// ---- CharacterController ---------------------------------------------------------------------

void CharacterController::load(const nlohmann::json& p) {
    CapsuleCollider::load(p);
    slopeLimit = json_util::get<float>(p, "slopeLimit", slopeLimit);
    if (!(slopeLimit >= 0 && slopeLimit <= 180))
        throw ContentError("field 'slopeLimit' must be from 0 to 180 degrees");
    stepOffset = nonNegative(p, "stepOffset", stepOffset);
    skinWidth = nonNegative(p, "skinWidth", skinWidth);
}

Vec3 CharacterController::move(const Vec3& motion) {
    if (!isActiveAndEnabled()) return {};
    SceneObject& self = object();
    // A world's physics scene lasts as long as the world: found once.
    if (!scene_) scene_ = &physics::PhysicsScene::of(self.world());
    physics::PhysicsScene& scene = *scene_;
    const Vec3 start = self.position();
    physics::Capsule cap = worldShape().capsule;

    // Everything solid the capsule could meet on its way.
    const Vec3 mn{std::min(cap.a.x, cap.b.x) - cap.radius, std::min(cap.a.y, cap.b.y) - cap.radius,
                  std::min(cap.a.z, cap.b.z) - cap.radius};
    const Vec3 mx{std::max(cap.a.x, cap.b.x) + cap.radius, std::max(cap.a.y, cap.b.y) + cap.radius,
                  std::max(cap.a.z, cap.b.z) + cap.radius};
    Vec3 reach{skinWidth, skinWidth, skinWidth};
    Vec3 lo{std::min(mn.x, mn.x + motion.x), std::min(mn.y, mn.y + motion.y),
            std::min(mn.z, mn.z + motion.z)};
    Vec3 hi{std::max(mx.x, mx.x + motion.x), std::max(mx.y, mx.y + motion.y),
            std::max(mx.z, mx.z + motion.z)};
    lo -= reach;
    hi += reach;
    // Scratch list reused by every move: thousands of soldiers move each frame.
    static thread_local std::vector<Solid> shapes;
    scene.solidsNear(self, lo, hi, shapes);
    // The quick tests ask whether the capsule lies farther than kSure outside a solid's bounds:
    // widened once here, the bounds serve every round of pushes.
    for (Solid& s : shapes) {
        s.min -= Vec3{kSure, kSure, kSure};
        s.max += Vec3{kSure, kSure, kSure};
    }

    Vec3 m = motion;
    if (m.y < 0 && standsOn(cap, shapes, skinWidth, stepOffset)) m.y = 0;
    int steps = 1;
    if (float len = m.length(); len > 0 && cap.radius > 0)
        steps = std::clamp(int(std::ceil(len / (0.5f * cap.radius))), 1, kMaxMoveSteps);
    Vec3 offset{};
    for (int s = 0; s < steps; ++s) {
        offset += m / float(steps);
        // Push out of everything solid, a few rounds for corners and crowds; what remains of the
        // motion along the surfaces is the slide.
        // The solids from `settled` on met the capsule where the last round left it and did not
        // push: a round that has pushed nothing before them would find them so again, and end.
        const Solid* const first = shapes.data();
        const Solid* const last = first + shapes.size();
        const Solid* settled = last;
        for (int iter = 0; iter < kPushIterations; ++iter) {
            bool pushed = false;
            const Solid* lastPush = first;
            physics::Capsule at{cap.a + offset, cap.b + offset, cap.radius};
            Reach reach = reachOf(at);
            for (const Solid* solid = first; solid != last; ++solid) {
                if (solid == settled && !pushed) break;
                const Solid& s = *solid;
                // Apart, or ground underfoot whatever the contact: nothing to push.
                float height = 0, top = 0;
                const Quick q = quick(at, reach, s, height, top);
                if (q == Quick::Apart || (q == Quick::Over && floorAt(top, at, stepOffset))) continue;
                physics::Contact k;
                if (!physics::capsuleContact(at, *s.shape, k) || isFloor(k, at, stepOffset) ||
                    k.depth <= kPushEpsilon)
                    continue;
                offset += k.normal * k.depth;
                pushed = true;
                lastPush = solid;
                at = {cap.a + offset, cap.b + offset, cap.radius};
                reach = reachOf(at);
            }
            if (!pushed) break;
            settled = lastPush + 1;
        }
    }
    self.setPosition(start + offset);
    rest_ = {cap.a + offset, cap.b + offset, cap.radius};
    hasMoved_ = true;
    scene.moved(this);
    return offset;
}

bool CharacterController::isGrounded() const {
    if (!hasMoved_) return false;
    physics::Capsule probe = rest_;
    probe.radius += skinWidth;
    const Reach reach = reachOf(probe);
    // What lies within kSure of the probe's bounds: a solid farther off is apart from it whatever
    // the exact test says.
    const Vec3 sure{kSure, kSure, kSure};
    static thread_local std::vector<Solid> near;
    physics::PhysicsScene::of(object().world())
        .solidsNear(object(), reach.min - sure, reach.max + sure, near);
    for (Solid& s : near) {
        s.min -= sure;
        s.max += sure;
    }
    return standsOn(rest_, near, skinWidth, stepOffset);
}

// ---- Rigidbody -------------------------------------------------------------------------------

void Rigidbody::load(const nlohmann::json& p) {
    useGravity = json_util::get<bool>(p, "useGravity", useGravity);
    isKinematic = json_util::get<bool>(p, "isKinematic", isKinematic);
}

}  // namespace engine
