#pragma once
// The command line of tinyfront.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "adnet/settings.h"

namespace app {

struct Options {
    enum class Mode { Window, Offscreen, Headless };
    Mode mode = Mode::Window;
    std::filesystem::path prefs;   // empty: the user's data directory
    std::filesystem::path assets;  // empty: the assets beside the program, then the source tree's
    std::optional<uint64_t> seed;
    float step = 1.0f / 60.0f;
    std::filesystem::path script;
    std::optional<double> seconds;
    int width = 540, height = 1080;
    bool stats = false;
    bool verbose = false;        // every log line on the terminal, not only warnings and errors
    adnet::NetworkSettings ads;  // the simulated ad network (--ads)
    bool help = false, version = false;
    // A sub-command ("validate", "battle") and the words after it.
    std::string command;
    std::vector<std::string> commandArgs;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was good
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
