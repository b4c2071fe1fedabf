#pragma once
// The scene's lights: a sun (directional, shining along its object's forward) and a sky light
// (ambient, from above).

#include "engine/color.h"
#include "engine/component.h"

namespace engine {

class Light : public Component {
public:
    static constexpr const char* kTypeName = "Light";
    enum class Kind { Sun, Sky };

    Kind kind = Kind::Sun;
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    Color groundColor = Color::hex("#6b5b45");  // sky light: the colour bounced up from below

    void load(const nlohmann::json& p) override;
};

}  // namespace engine
