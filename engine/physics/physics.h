#pragma once
// Scene queries and the per-frame contact step.

#include <vector>

#include "engine/camera.h"
#include "engine/physics/collider.h"

namespace engine {

class World;

namespace physics {

// First hit along the ray, with no distance limit, triggers included. Equal distances go to the
// collider that came first.
bool raycast(World& world, const Ray& ray, RaycastHit& hit);
// Every enabled collider on an active object, in the order they were added.
std::vector<Collider*> colliders(World& world);
// Installs the contact step (trigger entries after the frame's updates) in the world. Safe to call
// more than once; a world whose first collider awakes without it installs it at the next frame.
//
// Contact: on the first frame a collider of another object overlaps a trigger (or passed through
// it since the last frame), every enabled component of the trigger's object gets
// onTriggerEnter(that collider). Only the trigger's side is told; when both are triggers, each
// side is told as the trigger of its own pair. A trigger notices only colliders on the layers of
// its `contactLayers` (Collider::layer).
void install(World& world);

}  // namespace physics
}  // namespace engine
