/*
 * Builds one object from a JSON template and checks that the values reach its collider and body
 * components, then feeds the same world a list of single-component templates, each with one bad
 * value. Every bad one must throw ContentError, and the world's collider count, taken before and
 * after, shows that a failed build leaves no collider behind.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content_error.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

using namespace engine;

namespace {

TEST(ColliderContent, LoadsTemplatePropertiesAndRejectsBadValues) {
    World world{WorldConfig{}};
    nlohmann::json d = {
        {"name", "soldier"},
        {"components",
         {{{"type", "CapsuleCollider"},
           {"center", {0, 1, 0}},
           {"radius", 0.45},
           {"height", 2},
           {"isTrigger", true}},
          {{"type", "CharacterController"},
           {"center", {0, 0.75, 0}},
           {"radius", 0.38},
           {"height", 1.5},
           {"slopeLimit", 0}},
          {{"type", "Rigidbody"}, {"useGravity", false}, {"isKinematic", true}},
          {{"type", "BoxCollider"}, {"size", {1, 2, 3}}, {"layer", 31}, {"contactLayers", {1, 4}}}}}};
    SceneObject* o = world.build(d, nullptr, "test");
    // Taken by position, so the capsule must stay first in the template's list; the others are
    // found by type.
    auto* cap = dynamic_cast<CapsuleCollider*>(o->components()[0].get());
    auto* cc = o->getComponent<CharacterController>();
    auto* rb = o->getComponent<Rigidbody>();
    auto* bx = o->getComponent<BoxCollider>();
    // Stops here on a null pointer, before the checks below dereference it.
    ASSERT_TRUE(cap && cc && rb && bx);
    EXPECT_TRUE(cap->isTrigger);
    EXPECT_FLOAT_EQ(cap->radius, 0.45f);
    EXPECT_EQ(cap->center, (Vec3{0, 1, 0}));
    EXPECT_FLOAT_EQ(cc->height, 1.5f);
    EXPECT_EQ(cc->slopeLimit, 0);
    EXPECT_FALSE(cc->isTrigger);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_EQ(bx->size, (Vec3{1, 2, 3}));
    EXPECT_EQ(bx->layer, 31);
    // The list holds layer numbers, not a mask: {1, 4} sets bits 1 and 4, 2 + 16 = 18.
    EXPECT_EQ(bx->contactLayers, 0b10010u);
    // The template gives the capsule neither key, so these are the defaults.
    EXPECT_EQ(cap->layer, 0);
    EXPECT_EQ(cap->contactLayers, Collider::kAllLayers);
    // Capsule, controller and box count; the rigid body does not.
    EXPECT_EQ(physics::colliders(world).size(), 3u);

    // Layer 32 is one past the 31 accepted above. A bare 3 fails because contactLayers must be a
    // list, and in {0, 40} one bad entry rejects the whole list.
    const nlohmann::json bad[] = {
        {{"type", "BoxCollider"}, {"size", {1, -2, 3}}},
        {{"type", "BoxCollider"}, {"center", {1, 2}}},
        {{"type", "CapsuleCollider"}, {"radius", -0.1}},
        {{"type", "CapsuleCollider"}, {"isTrigger", "yes"}},
        {{"type", "CharacterController"}, {"slopeLimit", 400}},
        {{"type", "BoxCollider"}, {"layer", 32}},
        {{"type", "BoxCollider"}, {"layer", -1}},
        {{"type", "BoxCollider"}, {"layer", 1.5}},
        {{"type", "BoxCollider"}, {"contactLayers", 3}},
        {{"type", "BoxCollider"}, {"contactLayers", {0, 40}}},
    };
    for (const auto& comp : bad) {
        nlohmann::json b = {{"name", "broken"}, {"components", {comp}}};
        EXPECT_THROW(world.build(b, nullptr, "Peoples/broken"), ContentError) << comp.dump();
    }
    EXPECT_EQ(physics::colliders(world).size(), 3u);
}

}  // namespace
