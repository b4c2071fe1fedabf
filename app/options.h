#pragma once
// The command line of tinyfront.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "adnet/settings.h"

namespace app {

// What `tinyfront battle` is asked to fight.
struct BattleOptions {
    struct Soldier {
        int type = 0;
        float x = 0, z = 0;
    };
    int level = 0;
    std::vector<Soldier> blue;
    std::optional<int> upgrade;
    uint64_t seed = 1;
    double maxSeconds = 180;
    bool window = false;
    bool offscreen = false;
    std::filesystem::path shots;
    std::filesystem::path record;  // where the battle's replay is written; empty: nowhere
    int sandbox = 0;               // soldiers a side of a sandbox battle; 0: the level's own battle
    bool literalTargeting = false;
    bool endsTheProcess = false;  // not an option: the program sets it where nothing follows the battle
};

// What `tinyfront replay` is asked to play.
struct ReplayOptions {
    std::filesystem::path file;
    bool window = false;
    bool offscreen = false;
    std::filesystem::path shots;
    bool endsTheProcess = false;  // as for a battle
};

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
    BattleOptions battle;  // read from commandArgs when the command is "battle"
    ReplayOptions replay;  // and when it is "replay"
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was good
    // The sub-command whose words were wrong: its error is one line of its own, without the usage.
    std::string failedCommand;
};

ParseResult parseOptions(const std::vector<std::string>& args);
// The words after "battle". False with `error` saying which word is wrong and why.
bool parseBattleOptions(const std::vector<std::string>& args, BattleOptions& out, std::string& error);
// The words after "replay", likewise.
bool parseReplayOptions(const std::vector<std::string>& args, ReplayOptions& out, std::string& error);
std::string usage();

}  // namespace app
