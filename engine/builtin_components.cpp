#include "engine/animation/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/light.h"
#include "engine/mesh_renderer.h"

namespace engine {

void registerEngineComponents(ComponentRegistry& r) {
    r.add<Camera>();
    r.add<MeshRenderer>();
    r.add<Light>();
    r.add<AudioSource>();
    r.add<Animator>();
}

}  // namespace engine
