#pragma once
// The panels the UI manager can build: four home panels and two battle panels. A panel's package
// is named as its type ("UI/" + name).

#include <cstdint>
#include <string>

namespace game {

enum class UIPanelType : int32_t {
    MainPanel = 0,
    SetPanel = 1,
    AddGoldPanel = 2,
    FirePanel = 3,
    OverPanel = 4,
    ReplaysPanel = 5,
};

// "MainPanel", "SetPanel", ... as the diagnostics print the type.
const char* UIPanelTypeName(UIPanelType type);

}  // namespace game
