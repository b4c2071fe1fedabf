#pragma once
// Where a battle stands, and how it ended.

namespace game::rules {

// Home: between battles. Drawing: the battle panel is up and the player places soldiers.
// Fighting: the soldiers fight. Decided: one army is gone; the survivors stand in their victory pose
// until the next battlefield is built.
enum class Phase { Home, Drawing, Fighting, Decided };

enum class Verdict { None, Victory, Defeat };

// The saved and shown numbers of a verdict (0 none, 1 victory, 2 defeat).
constexpr int VerdictNumber(Verdict v) {
    return v == Verdict::Victory ? 1 : v == Verdict::Defeat ? 2 : 0;
}
constexpr Verdict VerdictOfNumber(int n) {
    return n == 1 ? Verdict::Victory : n == 2 ? Verdict::Defeat : Verdict::None;
}

}  // namespace game::rules
