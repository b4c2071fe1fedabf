// The panels' development keys of a hardware keyboard, active in every build: the home panel's gold
// keys and the battle panel's result key. Each table is read in its panel's update.

#include <string>

#include "engine/log.h"
#include "game/rules/game_model.h"
#include "game/ui/fire_panel.h"
#include "game/ui/main_panel.h"

namespace game {

engine::DevelopmentKeys MainPanel::makeDevelopmentKeys() {
    return engine::DevelopmentKeys({
        // Logs the gold upgrades bought and the next one's price.
        {"U",
         [this] {
             engine::log::info("gold number===" + std::to_string(model().saved().goldUpgrades()) + "    " +
                               std::to_string(upNeedGold));
         }},
        // 50,000 gold, saved.
        {"G", [this] { OnChangeGold(50000); }},
    });
}

engine::DevelopmentKeys FirePanel::makeDevelopmentKeys() {
    return engine::DevelopmentKeys({
        // The result panel at once, over this one (once), with no verdict given.
        {"F", [this] { OpenOverPanel(); }},
    });
}

}  // namespace game
