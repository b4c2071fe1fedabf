#pragma once
// A battle as a file: where it was fought, with what, and every input that shaped it on the frame it
// came, so it can be fought again to the same end (the same state hash) on any build. One versioned
// JSON object; the newest 20 of the game's battles are kept in its data folder.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace game::battle {

// Version 2 keeps the warm-up's steps as they came; a version 1 file may lack them and is still
// played (its warm-up as equal steps of its time, as it always was).
inline constexpr int kReplayVersion = 2;
inline constexpr int kOldestReplayVersion = 1;
inline constexpr const char* kReplayFormat = "tinyfront-replay";
// The game keeps this many of its newest battles.
inline constexpr size_t kReplaysKept = 20;

struct ReplayEvent {
    enum class Kind { Place, Undo, Fight, Sandbox };
    Kind kind = Kind::Place;
    // Steps after the battle's start when it was applied (between that step and the next).
    int64_t frame = 0;
    // Place: the unit type, the ground point, and the stats the soldier got; Sandbox: soldiers a side.
    int type = 0;
    float x = 0, y = 0, z = 0;
    float attack = 0, blood = 0;
};

// The frames' lengths, run by run: `count` steps of `seconds` each.
struct StepRun {
    float seconds = 0;
    int64_t count = 0;
};

struct Replay {
    std::string content;  // ContentHash of the assets it was fought with
    int level = 0;
    int battlefield = 0;  // 1..6
    uint64_t seed = 0;    // the world's seed (it chose the battlefield)
    int upgrade = 0;      // the upgrade step its blue soldiers fought at
    int power = 0;        // the power budget at the battle's start
    bool literalTargeting = false;
    // From the red army's lay-out to the battle's start (time on the home screen): its soldiers'
    // attack clocks run from their lay-out, so this time shapes the fight.
    int64_t warmupFrames = 0;
    double warmupSeconds = 0;
    // Its steps as they came: how that time was cut into steps shapes the fight too, whenever frames
    // differ in length (a window, a browser). A file without them plays it as equal steps.
    std::vector<StepRun> warmupSteps;
    std::vector<StepRun> steps;  // every step from the battle's start to its end
    std::vector<ReplayEvent> events;
    // How it ended: "victory", "defeat" or "timeout", on which step, with what state hash, and the
    // battle's own outcome line.
    std::string outcome;
    int64_t endFrame = 0;
    // Decided within the end frame's step, after its updates (the battle panel watches there), or
    // after it (the battle command watches between steps).
    bool endWithinStep = false;
    std::string hash;
    nlohmann::ordered_json line;
    std::string recorded;  // UTC date and time, ISO 8601

    int64_t stepCount() const;
    // The length of step `index` (0: the first after the battle's start).
    float stepSeconds(int64_t index) const;
    void addStep(float seconds);
    void addWarmupStep(float seconds);
};

nlohmann::ordered_json ToJson(const Replay& replay);
// Reads a replay; on failure returns nothing and says why in `error` (one line, no file name).
std::optional<Replay> ParseReplay(const std::string& text, std::string& error);

// Reads a replay file, whatever content it was fought with; a damaged file or another format
// version is refused with one line naming the file.
std::optional<Replay> ReadReplay(const std::filesystem::path& file, std::string& error);
// Reads and checks a replay file against the assets it is to be played with: a damaged file,
// another format version or other content is refused with one line naming the file.
std::optional<Replay> LoadReplay(const std::filesystem::path& file, const std::string& contentHash,
                                 std::string& error);

// Writes atomically (temporary file, rename). False with `error` when it could not.
bool SaveReplay(const Replay& replay, const std::filesystem::path& file, std::string& error);

// Where the game keeps its battles: "replays" beside the preference file.
std::filesystem::path ReplayFolder(const std::filesystem::path& preferencesFile);
// A new file name in the folder for a battle recorded now ("battle-<date>-<n>.json").
std::filesystem::path NewReplayFile(const std::filesystem::path& folder, const std::string& recorded);
// Drops all but the newest `kept` battles of the folder.
void PruneReplays(const std::filesystem::path& folder, size_t kept = kReplaysKept);
// The folder's battles, newest first.
std::vector<std::filesystem::path> ListReplays(const std::filesystem::path& folder);

}  // namespace game::battle
