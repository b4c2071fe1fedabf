#pragma once

#include "app/options.h"

namespace app {

// Runs the game (or a sub-command) as the command line asks; returns the process exit code.
int run(const Options& options);

}  // namespace app
