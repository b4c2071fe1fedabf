#pragma once
// Colliders: box, capsule and the character controller (a capsule that moves by sweeps and slides
// along solid colliders). A collider with isTrigger set notices other colliders entering it: the
// trigger object's components get onTriggerEnter once per entry.

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

struct Ray;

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

    // World-space bounds (min, max), for broad phases.
    virtual void worldBounds(Vec3& min, Vec3& max) const = 0;
    // Nearest intersection along the ray, if any, at a distance >= 0.
    virtual bool raycast(const Ray& ray, RaycastHit& hit) const = 0;

    void load(const nlohmann::json& p) override;
    void awake() override;
    void onDisable() override;
};

// Axis-aligned in the object's local frame: `size` is scaled and rotated with the object.
class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    Vec3 size{1, 1, 1};

    void worldBounds(Vec3& min, Vec3& max) const override;
    bool raycast(const Ray& ray, RaycastHit& hit) const override;
    void load(const nlohmann::json& p) override;
};

// Upright capsule (along the object's local y axis).
class CapsuleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    float radius = 0.5f;
    float height = 2;

    void worldBounds(Vec3& min, Vec3& max) const override;
    bool raycast(const Ray& ray, RaycastHit& hit) const override;
    void load(const nlohmann::json& p) override;
    // The segment between the centres of the two end spheres, and the radius, in world space.
    void worldSegment(Vec3& a, Vec3& b, float& r) const;
};

class CharacterController : public CapsuleCollider {
public:
    static constexpr const char* kTypeName = "CharacterController";
    float slopeLimit = 45;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;

    CharacterController() { height = 2; }
    void load(const nlohmann::json& p) override;
    // Moves by `motion`, stopping at and sliding along solid colliders (other controllers,
    // scenery). Triggers do not block. Returns the motion actually made.
    Vec3 move(const Vec3& motion);
};

// Marks an object as a physics body; without gravity it is moved only by the game.
class Rigidbody : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody";
    bool useGravity = true;
    bool isKinematic = false;
    void load(const nlohmann::json& p) override;
};

}  // namespace engine
