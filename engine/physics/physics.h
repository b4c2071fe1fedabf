#pragma once
// Scene queries and the per-frame contact step.

#include <vector>

#include "engine/camera.h"
#include "engine/physics/collider.h"

namespace engine {

class World;

namespace physics {

// First hit along the ray, with no distance limit, triggers included.
bool raycast(World& world, const Ray& ray, RaycastHit& hit);
// Every enabled collider on an active object.
std::vector<Collider*> colliders(World& world);
// Installs the contact step (trigger entries after the frame's updates) in the world.
void install(World& world);

}  // namespace physics
}  // namespace engine
