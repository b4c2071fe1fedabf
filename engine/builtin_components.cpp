/*
 * Hands the engine's own component types to the given registry, one add call per type. The type is
 * the template argument, so a new entry also needs the header that defines it included above.
 */
#include "engine/animation/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/light.h"
#include "engine/mesh_renderer.h"
#include "engine/particles.h"
#include "engine/pathgrid.h"
#include "engine/physics/collider.h"
#include "engine/render/canvas.h"

namespace engine {

void registerEngineComponents(ComponentRegistry& r) {
    r.add<Camera>();
    r.add<MeshRenderer>();
    r.add<Light>();
    r.add<AudioSource>();
    r.add<Animator>();
    r.add<ParticleSystem>();
    r.add<CanvasLayer>();
    r.add<BoxCollider>();
    r.add<CapsuleCollider>();
    r.add<CharacterController>();
    r.add<Rigidbody>();
    r.add<PathGrid>();
}

}  // namespace engine
