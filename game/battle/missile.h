#pragma once
// An arrow or a stone: it flies once along a fixed arc to just behind its target's spot at launch.
// Arrows hurt by contact during the flight (the soldier handles it); stones splash on landing.

#include <optional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "game/battle/parabola_path.h"

namespace game {

class Missile final : public engine::Component {
public:
    static constexpr const char* kTypeName = "Missile";
    // Its awake sets its own object's colliders' layers.
    static constexpr bool kAwakeKeepsToItsObject = true;
    // Projectiles' colliders lie on a layer of their own: the soldiers' triggers listen only to it.
    static constexpr int kLayer = 1;
    // A landed projectile's, once it is untagged: no trigger listens for it.
    static constexpr int kSpentLayer = 2;

    engine::ObjectRef target;
    float height = 8;
    float gravity = -9.8f;  // designer-editable: "gravity" in the template
    std::optional<ParabolaPath> path;
    float attack = 0;
    int bing_type = 0;
    bool ismove = false;

    // The target's spot and facing at the release, so a projectile whose target dies before the
    // launch still lands where it was aimed.
    std::optional<engine::Vec3> releasePosition;
    engine::Vec3 releaseForward{0, 0, 1};
    // Records the target and where it stands now; the shooter calls it at the release.
    void aimAt(engine::SceneObject* shooterTarget);

    void OnPaoDanSH();

    void load(const nlohmann::json& properties) override;
    void awake() override;
    void start() override;
    void update() override;

private:
    void faceAhead();
    void land();
};

}  // namespace game
