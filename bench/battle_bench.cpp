// Sandbox battles at 100, 500, 1,000, 2,000 and 10,000 soldiers (half a side), each fought twice
// through the game's own code: with the literal target scan and with the target index. Prints the CPU
// time (of this process) per simulated second of the fight for both, the speed-up, the indexed cost per
// soldier-frame (the soldiers standing in each frame, summed), and an outcome hash of each run (every
// soldier's target, blood and position at each simulated second, then the result); the two hashes
// must be equal. The literal scan is too slow for a whole battle of 10,000: there both runs stop
// after the first 5 simulated seconds. Each row also gives the process's peak resident memory so far
// (the sizes run from small to large, so it is the largest battle's).
//
// The first 5 seconds of a 10,000 battle are the armies walking at each other; its cost per
// soldier-frame says little about the melee that follows. So after the table, each size cut short
// is fought once more, indexed only, to its end ("whole" rows), with its cost per soldier-frame
// beside the 500 row's (the cost of a small battle, for the linearity the game holds itself to).
// --no-whole skips them (a whole 10,000 battle takes about two minutes of CPU).
//
// First, one real battle of `--real-level` (60 by default): the level's own red army against the army
// docs/balance.md draws there (18 infantry, 7 archers, 6 shield bearers, 2 artillery in lines at the
// level's upgrade step), reported as how many times faster than real time it runs headless per CPU
// second, fought `--repeat` times (the median, the fastest and the slowest; the machine may be shared).
//
//     battle_bench [--sizes 100,500,1000,2000,10000] [--level L] [--seconds S] [--big-seconds S]
//                  [--real-level L] [--repeat N] [--indexed-only] [--no-whole]
//
// --indexed-only skips the literal runs (no hash to compare with then: compare with a recorded one).

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/battle/battle_flow.h"
#include "game/battle/battle_watch.h"
#include "game/battle/draw_energys.h"
#include "game/battle/people.h"
#include "game/battle/sandbox.h"
#include "game/battle/scene_manage.h"
#include "game/battle/target_index.h"
#include "game/data/data_events.h"
#include "game/data/data_manager.h"
#include "game/register.h"
#include "game/shell/game_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};

// CPU time of this process (user and system), in seconds.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Run {
    double cpuSeconds = 0;  // of the fight alone
    double simSeconds = 0;
    uint64_t hash = 0;
    std::string outcome;
    size_t lanLeft = 0, hongLeft = 0;
    double soldierFrames = 0;  // the soldiers standing, summed over the frames
};

void hashSoldiers(engine::World& world, Hash& hash) {
    for (const char* tag : {"lan", "hong"})
        for (engine::SceneObject* o : world.findWithTag(tag)) {
            game::People* p = o->getComponent<game::People>();
            if (!p) continue;
            engine::SceneObject* t = p->target.get();
            engine::Vec3 at = o->position();
            hash.add(o->id());
            hash.add(t ? t->id() : uint64_t(0));
            hash.add(p->blood);
            hash.add(at.x);
            hash.add(at.y);
            hash.add(at.z);
        }
}

size_t children(const engine::ObjectRef& parent) {
    engine::SceneObject* o = parent.get();
    return o ? o->childCount() : 0;
}

long peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

// The fight itself, after the armies stand: frames until one side is gone or `maxSeconds` passed.
void fightOut(engine::World& world, game::GameManager& manager, game::DrawEnergys& drawing, double maxSeconds,
              Run& run) {
    Hash hash;
    long frames = 0;
    const long maxFrames = long(maxSeconds * 60 + 0.5);
    run.outcome = "timeout";
    const double start = cpuSeconds();
    while (frames < maxFrames) {
        world.step(kFrame);
        ++frames;
        if (frames % 60 == 0) hashSoldiers(world, hash);
        game::SceneManage* enemy = game::SceneManage::Instance.get();
        run.lanLeft = children(drawing.LanParent);
        run.hongLeft = enemy ? children(enemy->HongParent) : 0;
        run.soldierFrames += double(run.lanLeft + run.hongLeft);
        game::battle::Verdict v = game::battle::WatchFight(manager, run.lanLeft, run.hongLeft);
        if (v != game::battle::Verdict::None) {
            run.outcome = v == game::battle::Verdict::Victory ? "victory" : "defeat";
            break;
        }
    }
    run.cpuSeconds = cpuSeconds() - start;
    run.simSeconds = double(frames) / 60;
    hashSoldiers(world, hash);
    hash.bytes(run.outcome.data(), run.outcome.size());
    hash.add(frames);
    run.hash = hash.h;
}

// The game up to its first battlefield with the level's red army, as the program starts.
bool reachBattlefield(engine::World& world, int level, int upgrade) {
    using namespace game;
    world.prefs().setInt(DataEvents::Data_Game_Level, level);
    world.prefs().setInt(DataEvents::Data_UpGrade_Total_Number, upgrade);
    world.loadScene(game::kFirstScene);
    world.step(0);
    auto ready = [] {
        SceneManage* enemy = SceneManage::Instance.get();
        return GameManager::Instance() && DrawEnergys::Instance() && enemy && enemy->started();
    };
    while (!ready() && world.time().time < 20) world.step(kFrame);
    return ready();
}

// As `tinyfront battle` headless: a world that nothing draws.
engine::WorldConfig headless(const std::filesystem::path& assets) {
    engine::WorldConfig config{assets, "", 1};
    config.drawn = false;
    return config;
}

bool fight(const std::filesystem::path& assets, int perSide, int level, game::Targeting mode,
           double maxSeconds, Run& run) {
    using namespace game;
    engine::World world(headless(assets));
    game::install(world);
    world.service<TargetIndex>().mode = mode;
    if (!reachBattlefield(world, level, level)) return false;
    GameManager* manager = GameManager::Instance();
    DrawEnergys* drawing = DrawEnergys::Instance();
    manager->Over_State = 0;
    manager->OnFightCamera();
    drawing->isDrawWar = true;
    PlaceSandbox(*manager, *drawing, *SceneManage::Instance.get(), perSide, manager->game_Level);
    for (int i = 0; i < 60; ++i) world.step(kFrame);
    drawing->isDrawWar = false;
    manager->isFireGame = true;
    fightOut(world, *manager, *drawing, maxSeconds, run);
    return true;
}

// A player's battle of `level`: the level's red army, and blue drawn as docs/balance.md draws it
// (rows of up to seven across the player's half: shield bearers, infantry, archers, artillery).
bool fightLevel(const std::filesystem::path& assets, int level, Run& run, int& placed) {
    using namespace game;
    engine::World world(headless(assets));
    game::install(world);
    if (!reachBattlefield(world, level, level)) return false;
    GameManager* manager = GameManager::Instance();
    DrawEnergys* drawing = DrawEnergys::Instance();
    battle::ResetPower(*manager);
    battle::BeginBattle(*manager);
    battle::OpenDrawing();
    const std::pair<int, int> army[] = {{3, 6}, {1, 18}, {2, 7}, {4, 2}};  // type, count
    float z = -0.5f;
    for (auto [type, count] : army) {
        for (int left = count; left > 0; left -= 7, z -= 1.7f) {
            const int row = left < 7 ? left : 7;
            const float width = 1.6f * float(row - 1);
            for (int k = 0; k < row; ++k) {
                drawing->OnSelectPrefab(type);
                drawing->OnCreatePeople({-width / 2 + 1.6f * float(k), 0, z});
            }
        }
    }
    placed = int(drawing->lan_people_list.size());
    for (int i = 0; i < 60; ++i) world.step(kFrame);
    battle::StartFight(*manager);
    fightOut(world, *manager, *drawing, 180, run);
    return true;
}

constexpr const char* kUsage =
    "usage: battle_bench [--sizes 100,500,1000,2000,10000] [--level L] [--seconds S] [--big-seconds S]\n"
    "                    [--real-level L] [--repeat N] [--indexed-only] [--no-whole]\n";

// The options that take a value.
const std::string_view kValued[] = {"--sizes",       "--level",      "--seconds",
                                    "--big-seconds", "--real-level", "--repeat"};

// A whole number from `text`, or nothing when it is not one (or has more after it).
std::optional<long> wholeNumber(const std::string& text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> number(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::vector<int>> parseSizes(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ',')) {
        if (piece.empty()) continue;
        std::optional<long> n = wholeNumber(piece);
        if (!n || *n < 2 || *n > 200000) return std::nullopt;
        out.push_back(int(*n));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{100, 500, 1000, 2000, 10000};
    int repeat = 5;
    bool indexedOnly = false;
    bool whole = true;
    int level = 30;
    int realLevel = 60;
    double seconds = 180, bigSeconds = 5;
    // One line naming the option and what was wrong with it, then the usage.
    auto refuse = [](const std::string& what) {
        std::fprintf(stderr, "battle_bench: %s\n%s", what.c_str(), kUsage);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
        if (arg == "--indexed-only") {
            indexedOnly = true;
            continue;
        }
        if (arg == "--no-whole") {
            whole = false;
            continue;
        }
        if (!std::count(std::begin(kValued), std::end(kValued), arg))
            return refuse("unknown option '" + arg + "'");
        if (i + 1 >= argc) return refuse(arg + " needs a value");
        const std::string value = argv[++i];
        auto bad = [&] { return refuse(arg + ": '" + value + "' is not a fit value"); };
        if (arg == "--sizes") {
            std::optional<std::vector<int>> parsed = parseSizes(value);
            if (!parsed) return refuse("--sizes: '" + value + "' is not a list of sizes from 2 to 200000");
            sizes = *parsed;
        } else if (arg == "--level" || arg == "--real-level" || arg == "--repeat") {
            std::optional<long> n = wholeNumber(value);
            if (!n || *n < 0 || *n > 100000) return bad();
            if (arg == "--level") level = int(*n);
            if (arg == "--real-level") realLevel = int(*n);
            if (arg == "--repeat") repeat = std::max(1, int(*n));
        } else if (arg == "--seconds" || arg == "--big-seconds") {
            std::optional<double> x = number(value);
            if (!x || *x <= 0) return bad();
            (arg == "--seconds" ? seconds : bigSeconds) = *x;
        }
    }
    engine::log::setQuiet(true);
    const char* env = std::getenv("TF_ASSETS");
    std::filesystem::path assets = env ? env : std::filesystem::path(TF_SOURCE_DIR) / "assets";

    if (realLevel > 0) {
        std::vector<double> cpu;
        Run real;
        int placed = 0;
        for (int r = 0; r < repeat; ++r) {
            Run once;
            if (!fightLevel(assets, realLevel, once, placed)) {
                std::fprintf(stderr, "battle_bench: the game did not reach a battlefield\n");
                return 1;
            }
            if (r > 0 && once.hash != real.hash) {
                std::fprintf(stderr, "battle_bench: the level battle fought twice ended differently\n");
                return 1;
            }
            real = once;
            cpu.push_back(once.cpuSeconds);
        }
        std::sort(cpu.begin(), cpu.end());
        const double median = cpu[cpu.size() / 2];
        std::printf("level %d battle, %d blue: %s after %.2f simulated s, hash %018llx\n", realLevel, placed,
                    real.outcome.c_str(), real.simSeconds, (unsigned long long)real.hash);
        std::printf(
            "  fight, CPU s (median of %d): %.4f = %.0fx real time per CPU second (%.0fx to %.0fx); "
            "%.1f us a frame\n\n",
            repeat, median, real.simSeconds / median, real.simSeconds / cpu.back(),
            real.simSeconds / cpu.front(), median / (real.simSeconds * 60) * 1e6);
    }
    std::printf(
        "sandbox, level %d; CPU seconds per simulated second of the fight; us per soldier-frame "
        "(indexed)\n",
        level);
    std::printf("%9s %8s %12s %12s %8s %8s %18s %18s %7s %s\n", "soldiers", "sim s", "literal", "indexed",
                "ratio", "us/s-f", "literal hash", "indexed hash", "peak MB", "outcome");
    bool allEqual = true;
    double smallCost = 0;  // us per soldier-frame of the 500 row
    std::vector<int> cutShort;
    for (int soldiers : sizes) {
        double limit = soldiers >= 10000 ? bigSeconds : seconds;
        if (limit < seconds) cutShort.push_back(soldiers);
        Run literal, indexed;
        if ((!indexedOnly && !fight(assets, soldiers / 2, level, game::Targeting::Literal, limit, literal)) ||
            !fight(assets, soldiers / 2, level, game::Targeting::Indexed, limit, indexed)) {
            std::fprintf(stderr, "battle_bench: the game did not reach a battlefield\n");
            return 1;
        }
        bool equal =
            indexedOnly || (literal.hash == indexed.hash && literal.simSeconds == indexed.simSeconds);
        allEqual = allEqual && equal;
        double l = literal.cpuSeconds / literal.simSeconds, x = indexed.cpuSeconds / indexed.simSeconds;
        double perSoldierFrame = indexed.cpuSeconds / std::max(indexed.soldierFrames, 1.0) * 1e6;
        if (soldiers == 500) smallCost = perSoldierFrame;
        std::printf("%9d %8.2f %12.5f %12.5f %7.1fx %8.3f %018llx %018llx %7ld %s %zu:%zu%s\n", soldiers,
                    indexed.simSeconds, l, x, l / x, perSoldierFrame, (unsigned long long)literal.hash,
                    (unsigned long long)indexed.hash, peakMegabytes(), indexed.outcome.c_str(),
                    indexed.lanLeft, indexed.hongLeft, equal ? "" : "  HASHES DIFFER");
        std::fflush(stdout);
    }
    for (int soldiers : whole ? cutShort : std::vector<int>{}) {
        Run indexed;
        if (!fight(assets, soldiers / 2, level, game::Targeting::Indexed, seconds, indexed)) {
            std::fprintf(stderr, "battle_bench: the game did not reach a battlefield\n");
            return 1;
        }
        double perSoldierFrame = indexed.cpuSeconds / std::max(indexed.soldierFrames, 1.0) * 1e6;
        std::printf(
            "%9d whole battle, indexed: %.2f simulated s, %.1f CPU s (%.5f per simulated s), "
            "%.3f us per soldier-frame",
            soldiers, indexed.simSeconds, indexed.cpuSeconds, indexed.cpuSeconds / indexed.simSeconds,
            perSoldierFrame);
        if (smallCost > 0) std::printf(" = %.2fx the 500 row's", perSoldierFrame / smallCost);
        std::printf(", hash %018llx, peak %ld MB, %s %zu:%zu\n", (unsigned long long)indexed.hash,
                    peakMegabytes(), indexed.outcome.c_str(), indexed.lanLeft, indexed.hongLeft);
        std::fflush(stdout);
    }
    return allEqual ? 0 : 1;
}
