#pragma once
// Soldiers made in code for tests and benchmarks: seven primitives as the unit templates build
// them, and the physics the game gives every soldier on its first frame.

#include "engine/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/world.h"

namespace testing_support {

inline engine::SceneObject* addPart(engine::World& w, engine::SceneObject* parent, engine::Primitive mesh,
                                    engine::Vec3 at, engine::Vec3 scale, const char* color,
                                    bool shadow = false) {
    engine::SceneObject* o = w.createObject("part", parent);
    o->setLocalPosition(at);
    o->setLocalScale(scale);
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->color = engine::Color::hex(color);
    r->shadow = shadow;
    return o;
}

inline engine::SceneObject* primitiveSoldier(engine::World& w, engine::Vec3 at, const char* team) {
    using engine::Primitive;
    engine::SceneObject* root = w.createObject("soldier");
    root->setPosition(at);
    addPart(w, root, Primitive::Capsule, {0, 0.7f, 0}, {0.5f, 0.35f, 0.5f}, team, true);
    addPart(w, root, Primitive::Sphere, {0, 1.25f, 0}, {0.35f, 0.35f, 0.35f}, "#f2c9a0");
    addPart(w, root, Primitive::Box, {0.3f, 0.7f, 0}, {0.12f, 0.4f, 0.12f}, team);
    addPart(w, root, Primitive::Box, {-0.3f, 0.7f, 0}, {0.12f, 0.4f, 0.12f}, team);
    addPart(w, root, Primitive::Cylinder, {0, 0.2f, 0}, {0.3f, 0.4f, 0.3f}, "#3b3b46");
    addPart(w, root, Primitive::Cone, {0, 1.5f, 0}, {0.3f, 0.25f, 0.3f}, team);
    addPart(w, root, Primitive::Box, {0.4f, 0.9f, 0.2f}, {0.05f, 0.05f, 0.6f}, "#c0c0c0");
    return root;
}

// The trigger capsule, the rigid body without gravity and the controller, on one object.
inline engine::CharacterController* equipSoldierPhysics(engine::SceneObject* o, float radius = 0.38f) {
    auto* trigger = o->addComponent<engine::CapsuleCollider>();
    trigger->center = {0, 1, 0};
    trigger->height = 2;
    trigger->radius = 0.45f;
    trigger->isTrigger = true;
    o->addComponent<engine::Rigidbody>()->useGravity = false;
    auto* cc = o->addComponent<engine::CharacterController>();
    cc->center = {0, 0.75f, 0};
    cc->height = 1.5f;
    cc->radius = radius;
    return cc;
}

}  // namespace testing_support
