#pragma once
// `tinyfront battle`: one battle fought headless through the game's own code, reported as one JSON
// line.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace game::battle {

// `args` are the words after "battle". Returns the exit code: 0 when the battle was fought, 2 for a
// bad argument, 1 when the game could not be set up (a content error).
int runBattleCommand(const std::vector<std::string>& args, const std::filesystem::path& assets,
                     std::ostream& out, std::ostream& err);

// One line of usage, for the program's help.
const char* battleUsage();

}  // namespace game::battle
