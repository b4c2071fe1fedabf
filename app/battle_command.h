#pragma once
// `tinyfront battle`: one battle fought headless through the game's own code, reported as one JSON
// line.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"

namespace app {

// Returns the exit code: 0 when the battle was fought, 1 when the game could not be set up (a
// content error), 2 when --shots names no folder that can be made.
int runBattle(const BattleOptions& battle, const std::filesystem::path& assets, std::ostream& out,
              std::ostream& err);

// `args` are the words after "battle": read as the command line does (2 for a bad one), then fought.
int runBattleCommand(const std::vector<std::string>& args, const std::filesystem::path& assets,
                     std::ostream& out, std::ostream& err);

}  // namespace app
