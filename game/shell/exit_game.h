#pragma once
// Quits when the back key is pressed twice within half a second; the first press shows nothing.

#include "engine/component.h"

namespace game {

class ExitGame : public engine::Component {
public:
    static constexpr const char* kTypeName = "ExitGame";
    static constexpr float kWindowSeconds = 0.5f;

    void start() override;
    void update() override;

private:
    bool fading = false;
    float startFadingTimep = 0;
    float time_f = 0;
};

}  // namespace game
