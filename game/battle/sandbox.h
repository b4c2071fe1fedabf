#pragma once
// Sandbox battles of any size, without a content copy: N soldiers a side in a fixed mix of the four
// unit types, drawn up in rows as a careful player would (shield bearers in front, infantry, archers,
// artillery at the back), red mirrored across the border, on the battlefield's ground stretched to
// hold both armies.

#include <utility>
#include <vector>

#include "engine/math.h"

namespace game::battle {
class BattleStage;
}

namespace game {

class DrawEnergys;
class SceneManage;

// The largest army a side a sandbox battle takes.
inline constexpr int kSandboxMaxPerSide = 100000;

// One side's soldiers (unit type, ground point), front row first; red when `red`, else blue.
std::vector<std::pair<int, engine::Vec3>> SandboxArmy(int perSide, bool red);

// Replaces the level's red army (red stats of `level`) and any drawn blue army by two sandbox
// armies; the blue soldiers are drawn through the drawing component, so they carry the player's
// upgrade stats. Returns the number of blue soldiers placed.
int PlaceSandbox(battle::BattleStage& stage, DrawEnergys& drawing, SceneManage& enemy, int perSide,
                 int level);

}  // namespace game
