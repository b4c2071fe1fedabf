#pragma once
// The steps of one battle, each in one place, called by the panels (home, battle) and by the battle
// command alike, so a battle fought headless is the battle a player fights.

#include <functional>

namespace game::battle {

class BattleStage;

// The home panel's level refresh: the power budget of the next battle is the level's Power.
void ResetPower(BattleStage& stage);

// The home panel's start: no outcome yet, and the camera moves to the fight view. (The panel swaps
// its panels in between.)
void BeginBattle(BattleStage& stage);

// The battle panel comes on screen: drawing is allowed.
void OpenDrawing();

// The battle panel's fight button: on a screen wider than 9:16.1 the camera comes closer; then
// `beforeFight` (the panel's cue and page), then drawing ends and the fight runs. A battle already
// decided is not started again.
void StartFight(BattleStage& stage, const std::function<void()>& beforeFight = {});

}  // namespace game::battle
