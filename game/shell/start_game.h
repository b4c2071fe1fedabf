#pragma once
// The scene "Start": reads the tables, seeds the saved state and creates the game manager once.

#include "engine/component.h"

namespace game {

class StartGame : public engine::Component {
public:
    static constexpr const char* kTypeName = "StartGame";

    void start() override;
    void OnWaitGame();
};

}  // namespace game
