#pragma once
// The one rule that decides a battle, applied every frame of the fight by whoever watches it (the
// battle panel, the headless battle command), from the living soldiers on each side.

#include <cstddef>
#include <functional>

#include "game/rules/battle_phase.h"

namespace game::battle {

class BattleStage;

using Verdict = rules::Verdict;

struct WatchHooks {
    // Right after the decision: the victory or defeat jingle belongs here.
    std::function<void(Verdict)> decided;
    // Two game seconds later, once Over_State is set: the switch to the result panel belongs here.
    std::function<void(Verdict)> outcome;
    // The replay's own watch: the only one that decides while a replay plays.
    bool replay = false;
};

// Does nothing unless the fight runs. Defeat when the player has no soldier left (also when neither
// side has one), victory when only the red army is gone. Either decides the battle in the model
// and, 2 seconds later, gives its outcome (Over_State 1 victory, 2 defeat). Returns what it decided
// this frame.
Verdict WatchFight(BattleStage& stage, size_t lanCount, size_t hongCount, const WatchHooks& hooks = {});

// The same, counting the direct children of "Lan" and "Hong" of the live drawing and enemy-army
// components (an absent parent counts as an empty army).
Verdict WatchFight(BattleStage& stage, const WatchHooks& hooks = {});

}  // namespace game::battle
