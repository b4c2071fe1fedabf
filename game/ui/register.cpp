/*
 * Adds a "panels" section to the world's state dump, listing the UI manager's panels, their state
 * and the number of masks.
 */
#include "game/register.h"

#include <nlohmann/json.hpp>

#include "engine/world.h"
#include "game/ui/base_panel.h"
#include "game/ui/panel_host.h"
#include "game/ui/ui_manager.h"

namespace game::ui {

namespace {

// Gives JSON null, not an empty object, while there is no host or its UI manager is not made yet.
nlohmann::json dumpPanels() {
    PanelHost* host = PanelHost::Current();
    UIManager* manager = host ? host->uiManager() : nullptr;
    if (!manager) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    out["IsGameUIManager"] = manager->IsGameUIManager;
    out["currentGamePanel"] = UIPanelTypeName(manager->currentGamePanel);
    nlohmann::json types = nlohmann::json::array();
    nlohmann::json panels = nlohmann::json::object();
    for (const auto& [type, panel] : manager->UIPanelDict) {
        types.push_back(UIPanelTypeName(type));
        // A panel counts as initialised once it has a content pane.
        panels[UIPanelTypeName(type)] = {{"shown", panel->isShowing()},
                                         {"initialised", panel->contentPane() != nullptr},
                                         {"sortingOrder", panel->sortingOrder()}};
    }
    out["UIPanelDict"] = types;
    out["masks"] = manager->PanelMasks.size();
    out["panels"] = panels;
    return out;
}

}  // namespace

// The callback captures nothing and looks the host up at each dump, so install can run before a
// host exists.
void install(engine::World& world) {
    world.addDumpSection("panels", [] { return dumpPanels(); });
}

}  // namespace game::ui
