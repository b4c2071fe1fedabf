#pragma once
// `tinyfront replay FILE`: a recorded battle fought again through the game's own code, reported as
// the battle command's one JSON line with the state hash at its end.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"

namespace app {

// Returns the exit code: 0 when the battle ended on the recording's hash, 1 when it did not or the
// file was refused, 2 when --shots names no folder that can be made.
int runReplay(const ReplayOptions& replay, const std::filesystem::path& assets, std::ostream& out,
              std::ostream& err);

// `args` are the words after "replay": read as the command line does (2 for a bad one), then played.
int runReplayCommand(const std::vector<std::string>& args, const std::filesystem::path& assets,
                     std::ostream& out, std::ostream& err);

}  // namespace app
