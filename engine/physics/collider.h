#pragma once
// Colliders: box, capsule and the character controller (a capsule that moves by sweeps and slides
// along solid colliders). A collider with isTrigger set notices other colliders entering it: the
// trigger object's components get onTriggerEnter once per entry.
//
// A collider takes part while it is enabled and its object is active in the hierarchy; the world's
// physics keeps weak references only, so a destroyed collider simply drops out.

#include <array>
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/shapes.h"

namespace engine {

struct Ray;

namespace physics {
class PhysicsScene;
}

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{};  // local to the object
    // Layers sort colliders for triggers: a trigger notices only colliders on the layers of its
    // `contactLayers` (a bit per layer, every layer unless told otherwise), so pairs nobody
    // handles are never tested. Template keys "layer" (0 to 31) and "contactLayers" (a list).
    static constexpr int kLayers = 32;
    static constexpr uint32_t kAllLayers = ~uint32_t(0);
    int layer = 0;
    uint32_t contactLayers = kAllLayers;
    static constexpr uint32_t layerBit(int layer) { return uint32_t(1) << layer; }

    // The shape where the object stands now, in world space. It is kept until the object's pose
    // or the collider's own fields change: every move and contact step asks for it again.
    const physics::Shape& worldShape() const;
    // World-space bounds (min, max), for broad phases.
    virtual void worldBounds(Vec3& min, Vec3& max) const;
    // Nearest intersection along the ray, if any, at a distance >= 0.
    virtual bool raycast(const Ray& ray, RaycastHit& hit) const;

    void load(const nlohmann::json& p) override;
    void awake() override;
    void onDisable() override;

protected:
    // The fields the shape is made of besides the pose and `center`, to tell a kept shape is stale.
    using ShapeFields = std::array<float, 3>;
    virtual ShapeFields shapeFields() const = 0;
    // Writes the collider's part of `out` (and its kind), leaving the other kind's part alone.
    virtual void computeWorldShape(physics::Shape& out) const = 0;

private:
    friend class physics::PhysicsScene;
    uint32_t slot_ = 0;  // index in the physics scene's table, kept by the scene
    mutable physics::Shape shape_;
    mutable uint64_t shapeSerial_ = 0;  // grows with every shape computed afresh
    mutable bool shapeKept_ = false;
    mutable uint64_t shapeVersion_ = 0;
    mutable Vec3 shapeCenter_;
    mutable ShapeFields shapeFields_{};
};

// Axis-aligned in the object's local frame: `size` is scaled and rotated with the object.
class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    Vec3 size{1, 1, 1};

    void load(const nlohmann::json& p) override;

protected:
    ShapeFields shapeFields() const override { return {size.x, size.y, size.z}; }
    void computeWorldShape(physics::Shape& out) const override;
};

// Upright capsule (along the object's local y axis). The radius scales with the larger horizontal
// scale, the height with the y scale; a height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    float radius = 0.5f;
    float height = 2;

    void load(const nlohmann::json& p) override;
    // The segment between the centres of the two end spheres, and the radius, in world space.
    void worldSegment(Vec3& a, Vec3& b, float& r) const;
    // The centre of the shape (as Shape::center gives it) a capsule of this centre, radius and
    // height has on an object of this world matrix and world rotation: bit for bit what
    // worldSegment would have made of them.
    static Vec3 shapeCentre(const Mat4& m, const Quat& rotation, const Vec3& center, float radius,
                            float height);

protected:
    ShapeFields shapeFields() const override { return {radius, height, 0}; }
    void computeWorldShape(physics::Shape& out) const override;

private:
    // What the segment takes from the matrix's rotation and scale (its first three columns) and
    // the capsule's own size: kept while they stay the same bits, for a soldier that walks and
    // turns little changes only its position from one frame to the next.
    struct Frame {
        std::array<float, 12> basis{};
        float radius = 0, height = 0;
        Vec3 up;
        float r = 0, half = 0;
    };
    mutable Frame frame_;
    mutable bool frameKept_ = false;
};

// Moves only when told to. There is no gravity: the game keeps its soldiers on the ground, so a
// surface under the feet (or no higher than stepOffset above them) is stood on and never pushes,
// while everything else solid pushes the capsule out and the rest of the motion slides along it.
class CharacterController : public CapsuleCollider {
public:
    static constexpr const char* kTypeName = "CharacterController";
    float slopeLimit = 45;  // degrees; kept from content, the controller climbs nothing
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;

    CharacterController() { height = 2; }
    void load(const nlohmann::json& p) override;
    // Moves by `motion`, stopping at and sliding along solid colliders (other controllers,
    // scenery). Triggers and the object's own colliders do not block. Returns the motion made.
    Vec3 move(const Vec3& motion);
    // Whether the controller, where its last move left it, stands on something (false before its
    // first move). Worked out when asked, against the solids where they stand then: the game never
    // asks, and every move of every soldier would pay for the answer.
    bool isGrounded() const;

private:
    bool hasMoved_ = false;
    physics::Capsule rest_;                   // the capsule where the last move left it
    physics::PhysicsScene* scene_ = nullptr;  // the world's, once a move has asked for it
};

// Marks an object as a physics body. Nothing is simulated: the game moves its bodies itself (the
// soldiers through their controllers, projectiles along their arcs), so the flags are read by
// whoever needs them (the path grid treats bodies as moving, not as scenery).
class Rigidbody : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody";
    // It has no awake: a template's leaves are nothing to it.
    static constexpr bool kAwakeKeepsToItsObject = true;
    bool useGravity = true;
    bool isKinematic = false;
    void load(const nlohmann::json& p) override;
};

}  // namespace engine
