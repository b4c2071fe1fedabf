#pragma once
// Small health bars over the soldiers who were hurt: one shows when a soldier loses health and
// fades a moment later, so a player sees who is in trouble without a field full of bars. Drawn over
// the scene, under the UI. A world service of drawn worlds.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {
class CanvasLayer;
class SceneObject;
class World;
}  // namespace engine

namespace game {

class HealthBars {
public:
    explicit HealthBars(engine::World& world);

    // A bar stays this long after the last hurt, then fades out over the fade time (real seconds).
    static constexpr float kShowSeconds = 2.0f, kFadeSeconds = 0.6f;
    // Drawn under the UI kit's layer, over the scene.
    static constexpr int kSortingOrder = 500;

    // The bars showing now, and how full the one over `soldier` is (-1 when it shows none).
    size_t showing() const;
    float fullness(const engine::SceneObject* soldier) const;
    // The soldiers whose bars show, in the order they are painted: the farthest from the camera
    // first, so a nearer bar lies over a farther one; equally far, the first made first.
    std::vector<const engine::SceneObject*> paintOrder() const;

private:
    struct Track {
        engine::ObjectRef soldier;
        float full = 0, last = 0;
        double hurtAt = -1e9;
    };
    struct Shown {
        const Track* track;
        engine::Vec3 at;  // on the screen; z is the distance ahead of the camera
        float alpha;
    };
    void step();
    std::vector<Shown> shown() const;
    void paint(engine::CanvasLayer& layer) const;
    float alphaOf(const Track& t) const;

    engine::World& world_;
    engine::Ref<engine::CanvasLayer> layer_;
    std::unordered_map<const engine::SceneObject*, Track> tracks_;
};

}  // namespace game
