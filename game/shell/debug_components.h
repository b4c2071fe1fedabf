#pragma once
// Development aids a designer can put on any scene object; the game itself never uses them.

#include <string>

#include "engine/component.h"
#include "engine/ref.h"

namespace game {

// Fires its template from its own position: after 1 s, then every 0.3 s, and on each F key press.
class TestFire : public engine::Component {
public:
    static constexpr const char* kTypeName = "TestFire";

    std::string prefab;  // template resource path, e.g. "Effects/jian"

    void load(const nlohmann::json& properties) override;
    void start() override;
    void update() override;
    void onss();
};

// Logs the distance from the main camera to its target every frame (framing the camera views).
class TestVectics : public engine::Component {
public:
    static constexpr const char* kTypeName = "TestVectics";

    engine::ObjectRef Target;

    void load(const nlohmann::json& properties) override;
    void start() override;
    void update() override;

private:
    std::string targetName_;  // the scene object the template names; found on the first frame
};

}  // namespace game
