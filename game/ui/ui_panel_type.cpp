/*
 * Turns a panel type into the fixed name that the manager uses as package name and in its error
 * text.
 */
#include "game/ui/ui_panel_type.h"

namespace game {

const char* UIPanelTypeName(UIPanelType type) {
    switch (type) {
        case UIPanelType::MainPanel:
            return "MainPanel";
        case UIPanelType::SetPanel:
            return "SetPanel";
        case UIPanelType::AddGoldPanel:
            return "AddGoldPanel";
        case UIPanelType::FirePanel:
            return "FirePanel";
        case UIPanelType::OverPanel:
            return "OverPanel";
        case UIPanelType::ReplaysPanel:
            return "ReplaysPanel";
    }
    // Reached only by a value outside the enum, such as a cast of 6. Without a default case, a
    // compiler can warn when a new type has no name here.
    return "?";
}

}  // namespace game
