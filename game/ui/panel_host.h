#pragma once
// What the panels ask of the game that shows them (its game manager): the UI manager it owns. The
// battle and the sounds the panels drive are reached through their own modules' seams
// (battle::BattleStage, audio::MusicDeck).

#include "engine/shared_interface.h"

namespace game {
class UIManager;
}

namespace game::ui {

class PanelHost {
public:
    // The host of the current world; null while no game runs (none made yet, or gone with its world).
    static PanelHost* Current() { return current_.get(); }
    static void setCurrent(PanelHost* host) { current_ = host; }

    // Null until it is made.
    virtual UIManager* uiManager() const = 0;

protected:
    ~PanelHost() = default;

private:
    static inline engine::SharedInterface<PanelHost> current_;
};

}  // namespace game::ui
