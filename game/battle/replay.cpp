/*
 * Turns a recorded battle into JSON and back, and keeps the resulting files in a folder. A file is
 * read whole, parsed as JSON and then checked field by field; the first check that fails throws a
 * reason, which ParseReplay turns into an error text for the caller. Step lengths are held as runs
 * of equal steps, and their counts must agree with the frame counts stored beside them. Saving
 * goes through a temporary file, and the folder functions rely on file names that sort by time.
 */
#include "game/battle/replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "game/battle/battle_stage.h"
#include "game/data/level_range.h"

namespace game::battle {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Far beyond any battle's file (a sandbox of 100,000 a side is one event): anything larger is not
// one of ours.
constexpr uintmax_t kLargestFile = 64u << 20;
// The limit on each coordinate of a placed unit, in both directions.
constexpr double kFarthest = 1e6;

// A refusal that names the field.
struct Bad {
    // Worded to stand after the file's name, which ReadReplay puts in front of it.
    std::string why;
};

// The result points into j, so it must not outlive the document it came from.
const ordered_json& field(const ordered_json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) throw Bad{std::string("no \"") + key + "\""};
    return *it;
}

// Both bounds are inclusive. A number written with a decimal point, such as 3.0, is refused,
// because the JSON library keeps it as a floating-point value.
int64_t whole(const ordered_json& j, const std::string& what, int64_t lo, int64_t hi) {
    if (!j.is_number_integer()) throw Bad{what + " must be a whole number"};
    // An unsigned value above INT64_MAX is held at INT64_MAX, since converting it directly would
    // make it negative and the range message would show a number that is not in the file.
    int64_t v =
        j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : j.get<int64_t>();
    if (v < lo || v > hi)
        throw Bad{what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", is " +
                  std::to_string(v)};
    return v;
}

// Whole numbers are accepted too. The finite test has to stand beside the range test, because a
// NaN compares false with both bounds and would pass them.
double number(const ordered_json& j, const std::string& what, double lo, double hi) {
    if (!j.is_number()) throw Bad{what + " must be a number"};
    double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) throw Bad{what + " is out of range"};
    return v;
}

std::string text(const ordered_json& j, const std::string& what) {
    if (!j.is_string()) throw Bad{what + " must be a string"};
    return j.get<std::string>();
}

// Capital letters are refused: LoadReplay compares hashes as plain text, so each hash may have
// only one spelling.
bool isHash(const std::string& s) {
    return s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// These words are the ones parseEvent recognises; a new kind needs its word in both places.
const char* kindName(ReplayEvent::Kind k) {
    switch (k) {
        case ReplayEvent::Kind::Place:
            return "place";
        case ReplayEvent::Kind::Undo:
            return "undo";
        case ReplayEvent::Kind::Fight:
            return "fight";
        case ReplayEvent::Kind::Sandbox:
            return "sandbox";
    }
    return "";
}

// Reads one event, such as ["undo", 120]. The index counts from 0 and the messages from 1. An
// event may lie on the end frame itself but not after it.
ReplayEvent parseEvent(const ordered_json& j, size_t index, int64_t endFrame) {
    const std::string where = "event " + std::to_string(index + 1);
    if (!j.is_array() || j.size() < 2 || !j[0].is_string())
        throw Bad{where + " must be [\"kind\", frame, ...]"};
    ReplayEvent e;
    const std::string kind = j[0].get<std::string>();
    e.frame = whole(j[1], where + "'s frame", 0, endFrame);
    // Must run before any item past the frame is read: indexing a constant JSON array beyond its
    // end is undefined behaviour, not an exception.
    auto want = [&](size_t n) {
        if (j.size() != n) throw Bad{where + " (" + kind + ") must have " + std::to_string(n) + " items"};
    };
    if (kind == "place") {
        want(8);
        e.kind = ReplayEvent::Kind::Place;
        e.type = int(whole(j[2], where + "'s unit type", 1, 4));
        e.x = float(number(j[3], where + "'s x", -kFarthest, kFarthest));
        e.y = float(number(j[4], where + "'s y", -kFarthest, kFarthest));
        e.z = float(number(j[5], where + "'s z", -kFarthest, kFarthest));
        // Hit points and attack may be negative. The bound of 1e30 lies within a float's range, so
        // the narrowing cannot overflow.
        e.blood = float(number(j[6], where + "'s hit points", -1e30, 1e30));
        e.attack = float(number(j[7], where + "'s attack", -1e30, 1e30));
    } else if (kind == "undo") {
        want(2);
        e.kind = ReplayEvent::Kind::Undo;
    } else if (kind == "fight") {
        want(2);
        e.kind = ReplayEvent::Kind::Fight;
    } else if (kind == "sandbox") {
        want(3);
        e.kind = ReplayEvent::Kind::Sandbox;
        // A sandbox event has no unit type; the same field carries the number of soldiers a side.
        e.type = int(whole(j[2], where + "'s soldiers a side", 1, 100000));
    } else {
        throw Bad{where + ": unknown kind \"" + kind + "\""};
    }
    return e;
}

// Step runs, [seconds, count] each; returns the steps they count.
int64_t parseStepRuns(const ordered_json& steps, const std::string& of, std::vector<StepRun>& out) {
    // `of` only words the messages; it is empty for the battle's own steps and "warm-up" for those
    // before it.
    const std::string name = of.empty() ? "\"steps\"" : "the " + of + " steps";
    if (!steps.is_array()) throw Bad{name + " must be a list"};
    int64_t total = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string where = (of.empty() ? "" : of + " ") + "step run " + std::to_string(i + 1);
        const ordered_json& s = steps[i];
        if (!s.is_array() || s.size() != 2) throw Bad{where + " must be [seconds, count]"};
        StepRun run;
        // Zero is allowed: a step without time is a real step, and People::update moves nobody
        // during it.
        run.seconds = float(number(s[0], where + "'s seconds", 0, 1));
        // The upper bound is what still fits, so the total cannot overflow. Once the total is
        // INT64_MAX the bound is 0, below the minimum of 1, and any further run is refused.
        run.count = whole(s[1], where + "'s count", 1, INT64_MAX - total);
        total += run.count;
        out.push_back(run);
    }
    return total;
}

int64_t stepRunCount(const std::vector<StepRun>& runs) {
    int64_t n = 0;
    for (const StepRun& s : runs) n += s.count;
    return n;
}

// Finds the length of the step at a zero-based index by walking the runs. With 3 steps of 0.02 and
// then 2 of 0.03, index 4 passes the first run, becomes 1 and gives 0.03. An index past the end
// gives the last run's length, and an empty list gives 0.
float stepRunSeconds(const std::vector<StepRun>& runs, int64_t index) {
    for (const StepRun& s : runs) {
        if (index < s.count) return s.seconds;
        index -= s.count;
    }
    return runs.empty() ? 0 : runs.back().seconds;
}

// Steps of 0.02, 0.02 and 0.03 become two runs, of counts 2 and 1.
void addStepRun(std::vector<StepRun>& runs, float seconds) {
    // Compared by their bits: the runs must give back exactly these steps.
    if (!runs.empty() && std::memcmp(&runs.back().seconds, &seconds, sizeof seconds) == 0)
        ++runs.back().count;
    else
        runs.push_back({seconds, 1});
}

// Widening a float to double is exact, and the JSON library writes a double so that it reads back
// the same, so parseStepRuns recovers the very same float.
ordered_json stepRunsJson(const std::vector<StepRun>& runs) {
    ordered_json out = ordered_json::array();
    for (const StepRun& s : runs) out.push_back({double(s.seconds), s.count});
    return out;
}

// Builds the replay or throws Bad at the first field that is missing or wrong. Fields it does not
// know are ignored.
Replay parse(const ordered_json& j) {
    if (!j.is_object()) throw Bad{"not a JSON object"};
    // The key is looked for first because indexing a constant JSON object with a missing key is
    // undefined behaviour.
    if (!j.contains("format") || !j["format"].is_string() || j["format"].get<std::string>() != kReplayFormat)
        throw Bad{"not a replay (no \"format\": \"" + std::string(kReplayFormat) + "\")"};
    const ordered_json& version = field(j, "version");
    if (!version.is_number_integer() || version.get<int64_t>() < kOldestReplayVersion ||
        version.get<int64_t>() > kReplayVersion)
        throw Bad{"format version " + version.dump() + ", this build plays versions " +
                  std::to_string(kOldestReplayVersion) + " to " + std::to_string(kReplayVersion)};
    const int64_t fileVersion = version.get<int64_t>();
    Replay r;
    r.recorded = text(field(j, "recorded"), "\"recorded\"");
    r.content = text(field(j, "content"), "\"content\"");
    if (!isHash(r.content)) throw Bad{"\"content\" must be 16 hexadecimal digits"};
    r.level = int(whole(field(j, "level"), "\"level\"", data::kFirstLevel, data::kLastLevel));
    r.battlefield = int(whole(field(j, "battlefield"), "\"battlefield\"", 1, BattleStage::kBattlefieldCount));
    r.seed = uint64_t(whole(field(j, "seed"), "\"seed\"", 0, INT64_MAX));
    r.upgrade = int(whole(field(j, "upgrade"), "\"upgrade\"", 1, INT32_MAX));
    r.power = int(whole(field(j, "power"), "\"power\"", INT32_MIN, INT32_MAX));
    const std::string targeting = text(field(j, "targeting"), "\"targeting\"");
    if (targeting != "indexed" && targeting != "literal")
        throw Bad{"\"targeting\" must be indexed or literal"};
    r.literalTargeting = targeting == "literal";

    const ordered_json& warmup = field(j, "warmup");
    if (!warmup.is_object()) throw Bad{"\"warmup\" must be an object"};
    r.warmupFrames = whole(field(warmup, "frames"), "warm-up frames", 0, INT64_MAX);
    r.warmupSeconds = number(field(warmup, "seconds"), "warm-up seconds", 0, 1e12);
    // Files from before version 2 may leave the warm-up steps out; the list then stays empty and
    // ToJson fills it in. Where the steps are present they are checked whatever the version.
    if (fileVersion >= 2 && !warmup.contains("steps")) throw Bad{"no warm-up \"steps\""};
    if (auto it = warmup.find("steps"); it != warmup.end()) {
        const int64_t total = parseStepRuns(*it, "warm-up", r.warmupSteps);
        if (total != r.warmupFrames)
            throw Bad{"the warm-up steps count " + std::to_string(total) + " frames, the warm-up " +
                      std::to_string(r.warmupFrames)};
    }

    // Read ahead of the steps and events, since both are checked against the end frame.
    const ordered_json& end = field(j, "end");
    if (!end.is_object()) throw Bad{"\"end\" must be an object"};
    r.endFrame = whole(field(end, "frame"), "the end frame", 0, INT64_MAX);
    const ordered_json& within = field(end, "within_step");
    if (!within.is_boolean()) throw Bad{"\"within_step\" must be true or false"};
    r.endWithinStep = within.get<bool>();
    r.outcome = text(field(end, "outcome"), "the outcome");
    if (r.outcome != "victory" && r.outcome != "defeat" && r.outcome != "timeout")
        throw Bad{"the outcome must be victory, defeat or timeout"};
    r.hash = text(field(end, "hash"), "the end hash");
    if (!isHash(r.hash)) throw Bad{"the end hash must be 16 hexadecimal digits"};

    // Runs of 100 and 50 steps, for example, need an end frame of 150.
    const int64_t total = parseStepRuns(field(j, "steps"), "", r.steps);
    if (total != r.endFrame)
        throw Bad{"the steps count " + std::to_string(total) + " frames, the end is at frame " +
                  std::to_string(r.endFrame)};

    const ordered_json& events = field(j, "events");
    if (!events.is_array()) throw Bad{"\"events\" must be a list"};
    // Events may share a frame and keep their order in the file: frames 0, 5, 5 pass, while 5
    // followed by 4 is refused.
    int64_t last = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        ReplayEvent e = parseEvent(events[i], i, r.endFrame);
        if (e.frame < last) throw Bad{"event " + std::to_string(i + 1) + " comes before the one before it"};
        last = e.frame;
        r.events.push_back(e);
    }
    // Optional: a "line" that is not an object is dropped without an error.
    if (auto it = j.find("line"); it != j.end() && it->is_object()) r.line = *it;
    return r;
}

// Failure is told by a non-empty error, not by the result: an empty file gives an empty string and
// no error, and ParseReplay then refuses it as not JSON.
std::string readFile(const fs::path& file, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = fs::exists(file, ec) ? "not a file" : "no such file";
        return {};
    }
    // When the size cannot be found, file_size returns the largest uintmax_t, so such a file is
    // refused here as well.
    if (fs::file_size(file, ec) > kLargestFile) {
        error = "larger than 64 MiB, not a replay";
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    if (!in.is_open() || in.bad()) error = "cannot be read";
    return s.str();
}

}  // namespace

int64_t Replay::stepCount() const {
    return stepRunCount(steps);
}

float Replay::stepSeconds(int64_t index) const {
    return stepRunSeconds(steps, index);
}

// Changes the runs only. endFrame must come to the same count before the replay is saved, or parse
// will refuse the file.
void Replay::addStep(float seconds) {
    addStepRun(steps, seconds);
}

// In the same way, warmupFrames must match the count of these steps.
void Replay::addWarmupStep(float seconds) {
    addStepRun(warmupSteps, seconds);
}

// Writes the current format version whatever version the replay was read from, so the result must
// hold all that version requires. The keys stay in the order they are added.
ordered_json ToJson(const Replay& r) {
    ordered_json j;
    j["format"] = kReplayFormat;
    j["version"] = kReplayVersion;
    j["recorded"] = r.recorded;
    j["content"] = r.content;
    j["level"] = r.level;
    j["battlefield"] = r.battlefield;
    j["seed"] = r.seed;
    j["upgrade"] = r.upgrade;
    j["power"] = r.power;
    j["targeting"] = r.literalTargeting ? "literal" : "indexed";
    j["warmup"] = {{"frames", r.warmupFrames}, {"seconds", r.warmupSeconds}};
    // A battle read from an older file without them: the equal steps it is played in.
    std::vector<StepRun> warmupSteps = r.warmupSteps;
    // For example, 2 seconds over 100 frames become one run of 100 steps of 0.02. The test for
    // frames also keeps the division from dividing by zero.
    if (warmupSteps.empty() && r.warmupFrames > 0)
        warmupSteps.push_back({float(r.warmupSeconds / double(r.warmupFrames)), r.warmupFrames});
    // Written even when the list is empty, because parse demands the key from version 2 on.
    j["warmup"]["steps"] = stepRunsJson(warmupSteps);
    j["steps"] = stepRunsJson(r.steps);
    ordered_json events = ordered_json::array();
    for (const ReplayEvent& e : r.events) {
        // The item counts must match those parseEvent wants: kind and frame make 2, a sandbox adds
        // its size for 3, and a placement adds the type and five numbers for 8.
        ordered_json a = ordered_json::array({kindName(e.kind), e.frame});
        if (e.kind == ReplayEvent::Kind::Place) {
            a.push_back(e.type);
            for (float v : {e.x, e.y, e.z, e.blood, e.attack}) a.push_back(double(v));
        } else if (e.kind == ReplayEvent::Kind::Sandbox) {
            a.push_back(e.type);
        }
        events.push_back(a);
    }
    j["events"] = events;
    j["end"] = {
        {"frame", r.endFrame}, {"within_step", r.endWithinStep}, {"outcome", r.outcome}, {"hash", r.hash}};
    if (!r.line.is_null()) j["line"] = r.line;
    return j;
}

// Sets error only on failure, and then never to an empty text; ReadReplay depends on both.
std::optional<Replay> ParseReplay(const std::string& text, std::string& error) {
    // With exceptions turned off, bad syntax comes back as a discarded value instead of a throw.
    ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "damaged: not JSON";
        return std::nullopt;
    }
    try {
        return parse(j);
    } catch (const Bad& bad) {
        error = bad.why;
    } catch (const std::exception& e) {
        error = std::string("damaged: ") + e.what();
    }
    return std::nullopt;
}

// An empty `why` means that all has gone well so far, so a file that could not be read is never
// parsed.
std::optional<Replay> ReadReplay(const fs::path& file, std::string& error) {
    std::string why;
    std::string contents = readFile(file, why);
    std::optional<Replay> replay;
    if (why.empty()) replay = ParseReplay(contents, why);
    if (!why.empty()) error = "replay '" + file.string() + "': " + why;
    return replay;
}

// A replay made with other content is refused even though the file itself is sound. ReadReplay
// skips this comparison, for callers that only need what the file says.
std::optional<Replay> LoadReplay(const fs::path& file, const std::string& contentHash, std::string& error) {
    std::optional<Replay> replay = ReadReplay(file, error);
    if (replay && replay->content != contentHash) {
        error = "replay '" + file.string() + "': recorded with other content (content hash " +
                replay->content + ", these assets " + contentHash + ")";
        return std::nullopt;
    }
    return replay;
}

// Writes beside the target under the added ending ".part" and then renames, so a write that fails
// midway leaves an earlier file of that name as it was.
bool SaveReplay(const Replay& replay, const fs::path& file, std::string& error) {
    std::error_code ec;
    // An error here is not reported at once; if the folder is still missing, opening the temporary
    // file fails and is reported below.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    fs::path temporary = file;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ToJson(replay).dump() << "\n";
        // Pushes the buffered text out so that a full disk, say, shows in the test below; the
        // stream's destructor would hide it. The block then closes the file before the rename.
        out.flush();
        if (!out) {
            error = "cannot write '" + temporary.string() + "'";
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        // The message is built before the clean-up, because remove overwrites ec.
        error = "cannot write '" + file.string() + "' (" + ec.message() + ")";
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// The replays lie beside the preferences file: "a/prefs.json" gives "a/replays".
fs::path ReplayFolder(const fs::path& preferencesFile) {
    return preferencesFile.parent_path() / "replays";
}

// Returns the first free name, counting from 01, so two battles with the same time stamp get -01
// and -02. The name is not reserved: until a file is saved under it, another call can return the
// same one.
fs::path NewReplayFile(const fs::path& folder, const std::string& recorded) {
    // 2026-12-30T11:00:00Z -> 20261230-110000: names sort as the battles were fought.
    std::string stamp;
    for (char c : recorded)
        if (c >= '0' && c <= '9') stamp += c;
    // Inserting past the end of a string throws, so a stamp of fewer than eight digits goes
    // without the dash.
    if (stamp.size() >= 8) stamp.insert(8, "-");
    std::error_code ec;
    for (int n = 1;; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%02d", n);
        fs::path candidate = folder / ("battle-" + stamp + suffix + ".json");
        if (!fs::exists(candidate, ec)) return candidate;
    }
}

// Lists the replays newest first, going by name and not by file time. A folder that is missing or
// cannot be opened gives an empty list. Leftover ".part" files are passed over, as their extension
// is not ".json".
std::vector<fs::path> ListReplays(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (name.rfind("battle-", 0) == 0 && p.extension() == ".json") out.push_back(p);
    }
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() > b.filename().string();
    });
    return out;
}

// Keeps the first `kept` files of the newest-first list: with 23 files and 20 kept, those at
// indices 20 to 22 go. A file that cannot be removed is passed over and is listed again at the
// next call.
void PruneReplays(const fs::path& folder, size_t kept) {
    std::vector<fs::path> all = ListReplays(folder);
    std::error_code ec;
    for (size_t i = kept; i < all.size(); ++i) fs::remove(all[i], ec);
}

}  // namespace game::battle
