#include "engine/physics/physics.h"

#include "engine/physics/physics_scene.h"
#include "engine/world.h"

namespace engine::physics {

bool raycast(World& world, const Ray& ray, RaycastHit& hit) {
    PhysicsScene* scene = PhysicsScene::find(world);
    if (!scene) return false;
    bool any = false;
    RaycastHit h;
    for (Collider* c : scene->live()) {
        // Strictly nearer only: on a tie the collider added first keeps the hit.
        if (c->raycast(ray, h) && (!any || h.distance < hit.distance)) {
            hit = h;
            any = true;
        }
    }
    return any;
}

std::vector<Collider*> colliders(World& world) {
    PhysicsScene* scene = PhysicsScene::find(world);
    return scene ? scene->live() : std::vector<Collider*>{};
}

void install(World& world) {
    PhysicsScene::of(world);
}

}  // namespace engine::physics
