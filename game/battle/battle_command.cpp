/*
 * Turns the command's words into a BattleArgs, starts a world with the chosen level and fights one
 * battle in it by fixed steps. runBattleCommand first refuses bad arguments, then loads the first
 * scene and steps it until the game's managers stand. After that it calls the battle flow's steps
 * in the panels' order, placing the blue army between OpenDrawing and StartFight. From then on
 * WatchFight judges the two armies after every frame, until a verdict, the time limit or a closed
 * window ends the loop and the result is printed.
 */
#include "game/battle/battle_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/content_error.h"
#include "engine/frame_loop.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/parse_number.h"
#include "engine/platform/platform.h"
#include "engine/world.h"
#include "game/battle/battle_flow.h"
#include "game/battle/battle_watch.h"
#include "game/battle/draw_energys.h"
#include "game/battle/sandbox.h"
#include "game/battle/scene_manage.h"
#include "game/battle/target_index.h"
#include "game/data/data_events.h"
#include "game/data/data_manager.h"
#include "game/data/level_range.h"
#include "game/register.h"
#include "game/shell/game_manager.h"

namespace game::battle {

namespace fs = std::filesystem;

namespace {

// The length of one step in game seconds. The frame counts further down rest on it: 60 frames are
// one second and 150 are two and a half.
constexpr float kFrame = 1.0f / 60.0f;
// Start-up takes 1.5 s of the first scene; anything far beyond that is a broken game.
constexpr double kSetUpLimitSeconds = 20;

struct BlueSoldier {
    int type = 0;
    float x = 0, z = 0;
};

struct BattleArgs {
    int level = 0;
    std::vector<BlueSoldier> blue;
    // Empty when the flag was not given, which leaves room for the sandbox's own default.
    std::optional<int> upgrade;
    uint64_t seed = 1;
    // Game seconds counted from the start of the fight; start-up and placing are not included.
    double maxSeconds = 180;
    bool window = false;
    bool offscreen = false;
    fs::path shots;
    int sandbox = 0;  // soldiers a side of a sandbox battle; 0: the level's own battle
    Targeting targeting = Targeting::Indexed;
};

// Cuts spaces and tabs at both ends, so " 3 " becomes "3"; a text of nothing else becomes empty.
std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

using engine::parseDecimal;
using engine::parseWhole;

// Far beyond any battlefield; keeps the narrowing to float in range.
constexpr double kFarthest = 1e6;

// "T@X,Z;T@X,Z": empty pieces are allowed (an empty army, a trailing ";").
bool parseBlue(const std::string& text, std::vector<BlueSoldier>& out, std::string& error) {
    size_t begin = 0;
    int index = 0;
    while (begin <= text.size()) {
        size_t end = text.find(';', begin);
        if (end == std::string::npos) end = text.size();
        std::string piece = trim(std::string_view(text).substr(begin, end - begin));
        begin = end + 1;
        if (piece.empty()) {
            if (end == text.size()) break;
            continue;
        }
        ++index;
        std::string where = "--blue soldier " + std::to_string(index) + " '" + piece + "'";
        size_t at = piece.find('@');
        // The search for the comma starts at the "@", so a comma inside the type does not pass for
        // the one between X and Z.
        size_t comma = piece.find(',', at == std::string::npos ? 0 : at);
        if (at == std::string::npos || comma == std::string::npos) {
            error = where + ": expected TYPE@X,Z";
            return false;
        }
        BlueSoldier s;
        double x = 0, z = 0;
        if (!parseWhole(trim(piece.substr(0, at)), s.type) || s.type < 1 || s.type > 4) {
            error = where + ": the unit type must be 1 to 4";
            return false;
        }
        if (!parseDecimal(trim(piece.substr(at + 1, comma - at - 1)), x) ||
            !parseDecimal(trim(piece.substr(comma + 1)), z)) {
            error = where + ": X and Z must be decimal numbers";
            return false;
        }
        if (std::fabs(x) > kFarthest || std::fabs(z) > kFarthest) {
            error = where + ": X and Z must be within the battlefield";
            return false;
        }
        // The limit itself is refused: 1.19 passes and 1.2 does not.
        if (!(z < 1.2)) {
            error = where + ": Z must be below 1.2, on the player's half";
            return false;
        }
        s.x = float(x);
        s.z = float(z);
        out.push_back(s);
        if (end == text.size()) break;
    }
    return true;
}

bool parseArgs(const std::vector<std::string>& args, BattleArgs& a, std::string& error) {
    // Remembered apart from the values, because an empty army is a legal --blue and leaves the
    // list as empty as no --blue at all.
    bool haveLevel = false, haveBlue = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the next word, whatever it looks like, and moves the loop past it. `flag` stays
        // bound to the flag's own word, so the messages still name the right one.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--level") {
            if (!value(v)) return false;
            if (!parseWhole(v, a.level) || a.level < data::kFirstLevel || a.level > data::kLastLevel) {
                error = "--level '" + v + "': a level is a whole number from 1 to " +
                        std::to_string(data::kLastLevel);
                return false;
            }
            haveLevel = true;
        } else if (flag == "--blue") {
            if (!value(v)) return false;
            // Adds to the same list, so a second --blue enlarges the army, while for the other
            // flags with a value the last one counts.
            if (!parseBlue(v, a.blue, error)) return false;
            haveBlue = true;
        } else if (flag == "--upgrade") {
            if (!value(v)) return false;
            int t = 0;
            if (!parseWhole(v, t) || t < 1) {
                error = "--upgrade '" + v + "': an upgrade step is a whole number from 1";
                return false;
            }
            a.upgrade = t;
        } else if (flag == "--seed") {
            if (!value(v)) return false;
            if (!parseWhole(v, a.seed)) {
                error = "--seed '" + v + "': a seed is a whole number from 0";
                return false;
            }
        } else if (flag == "--max-seconds") {
            if (!value(v)) return false;
            // Written as a negation so that a NaN is refused too; no comparison with it would ever
            // end the fight.
            if (!parseDecimal(v, a.maxSeconds) || !(a.maxSeconds > 0)) {
                error = "--max-seconds '" + v + "': a positive number of seconds";
                return false;
            }
        } else if (flag == "--sandbox") {
            if (!value(v)) return false;
            if (!parseWhole(v, a.sandbox) || a.sandbox < 1 || a.sandbox > kSandboxMaxPerSide) {
                error = "--sandbox '" + v + "': soldiers a side, a whole number from 1 to " +
                        std::to_string(kSandboxMaxPerSide);
                return false;
            }
        } else if (flag == "--targeting") {
            if (!value(v)) return false;
            if (v == "literal")
                a.targeting = Targeting::Literal;
            else if (v == "indexed")
                a.targeting = Targeting::Indexed;
            else {
                error = "--targeting '" + v + "': literal or indexed";
                return false;
            }
        } else if (flag == "--window") {
            a.window = true;
        } else if (flag == "--offscreen") {
            a.offscreen = true;
        } else if (flag == "--shots") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--shots needs a folder";
                return false;
            }
            a.shots = v;
        } else {
            error = "unknown argument '" + flag + "'";
            return false;
        }
    }
    // Rules between flags wait until all words are read, so the order of the flags does not
    // matter.
    if (!haveLevel) {
        error = "--level is required";
        return false;
    }
    if (!haveBlue && !a.sandbox) {
        error = "--blue is required (\"\" for an empty army)";
        return false;
    }
    if (haveBlue && a.sandbox) {
        error = "--blue and --sandbox exclude each other";
        return false;
    }
    if (a.window && a.offscreen) {
        error = "--window and --offscreen exclude each other";
        return false;
    }
    if (!a.shots.empty() && !a.offscreen && !a.window) {
        error = "--shots needs --offscreen or --window";
        return false;
    }
    return true;
}

// Why the game failed, from the last error line of the (quiet) log, as " (why)"; empty if none.
std::string lastLogError() {
    // Searches the last 100 lines from the newest back. The 7 skips "error: " itself, so "error:
    // no scene" gives " (no scene)".
    std::vector<std::string> tail = engine::log::tail(100);
    for (auto it = tail.rbegin(); it != tail.rend(); ++it) {
        size_t at = it->find("error: ");
        if (at != std::string::npos) return " (" + it->substr(at + 7) + ")";
    }
    return {};
}

double rounded(double seconds) {
    // To hundredths of a second: 12.3456 becomes 12.35.
    return std::round(seconds * 100) / 100;
}

size_t childCount(const engine::ObjectRef& parent) {
    // A parent that is gone counts as having no soldiers, which the callers treat like an empty
    // army.
    engine::SceneObject* o = parent.get();
    return o ? o->childCount() : 0;
}

}  // namespace

const char* battleUsage() {
    return "tinyfront battle --level N (--blue \"T@X,Z;...\" | --sandbox N) [--upgrade T] [--seed S] "
           "[--max-seconds M] [--targeting literal|indexed] [--offscreen --shots DIR | --window]";
}

int runBattleCommand(const std::vector<std::string>& args, const fs::path& assets, std::ostream& out,
                     std::ostream& err) {
    BattleArgs a;
    std::string error;
    if (!parseArgs(args, a, error)) {
        err << "tinyfront battle: " << error << "\n";
        return 2;
    }
    // Done before the world is built, so a folder that cannot be made ends the command at once, as
    // a bad argument. A folder that already exists is accepted.
    if (!a.shots.empty()) {
        std::error_code ec;
        fs::create_directories(a.shots, ec);
        if (ec || !fs::is_directory(a.shots)) {
            err << "tinyfront battle: --shots '" << a.shots.string() << "': cannot create the folder\n";
            return 2;
        }
    }

    if (a.window && !engine::haveDisplay()) {
        err << "tinyfront battle: no display here for --window; --offscreen --shots DIR renders without "
               "one\n";
        return 1;
    }

    engine::log::setQuiet(true);
    // Headless, nothing will draw this world: it need not build the soldiers' looks.
    engine::WorldConfig config{assets, "", a.seed};
    // Must be set before the world is constructed from the config.
    config.drawn = a.window || a.offscreen;
    engine::World world(config);
    // Made after the world and so gone before it: the renderer lets go of the world first.
    std::unique_ptr<engine::Platform> platform;
    if (a.window || a.offscreen) {
        engine::PlatformConfig pc;
        pc.mode = a.window ? engine::PlatformConfig::Mode::Window : engine::PlatformConfig::Mode::Offscreen;
        platform = engine::createPlatform(pc);
        if (!platform) {
            err << "tinyfront battle: cannot open a " << (a.window ? "window" : "offscreen context")
                << lastLogError() << "\n";
            return 1;
        }
    }
    game::install(world);
    // Chosen before the first scene loads, so that no soldier looks for a target in another mode.
    world.service<TargetIndex>().mode = a.targeting;
    // A watched battle is heard: sound and haptics when in a window.
    if (platform) platform->attach(world);
    // Level and upgrade step are stored before the scene loads, so that start-up finds them in
    // place. An explicit --upgrade wins: --sandbox 50 --level 12 fights at step 12, and with
    // --upgrade 3 at step 3. With neither flag the stored step is left alone.
    world.prefs().setInt(DataEvents::Data_Game_Level, a.level);
    // A sandbox army fights at the upgrade step of a steady player of its level.
    if (a.upgrade || a.sandbox)
        world.prefs().setInt(DataEvents::Data_UpGrade_Total_Number, a.upgrade ? *a.upgrade : a.level);

    bool open = true;
    // The same fixed steps in every mode, so a watched battle ends as the headless one does; in a
    // window each step waits for its moment of real time.
    engine::FrameLoop loop(
        world, platform.get(),
        a.window ? engine::FrameLoop::Pace::FixedInRealTime : engine::FrameLoop::Pace::Fixed, kFrame);
    // Once the loop reports its end, `open` stays false and further calls do nothing, so each loop
    // below tests it to stop early.
    auto frame = [&] {
        if (open && !loop.frame()) open = false;
    };

    world.loadScene(game::kFirstScene);
    world.step(0);
    // Looks the instances up again on each call, since they appear while the scene is starting.
    // The enemy side must also have started, not merely exist, before its army is counted.
    auto ready = [] {
        SceneManage* enemy = SceneManage::Instance.get();
        return GameManager::Instance() && DrawEnergys::Instance() && enemy && enemy->started();
    };
    while (!ready() && world.time().time < kSetUpLimitSeconds && open) frame();
    // The wait can also end by the time limit or a closed window, so readiness is tested once more
    // before these pointers are used.
    GameManager* manager = GameManager::Instance();
    DrawEnergys* drawing = DrawEnergys::Instance();
    if (!ready() || !manager || !drawing) {
        err << "tinyfront battle: the game did not reach a battlefield with its red army" << lastLogError()
            << "\n";
        return 1;
    }
    // A layout that could not be read leaves no red army: that is broken content, not a victory.
    if (!a.sandbox && childCount(SceneManage::Instance->HongParent) == 0) {
        err << "tinyfront battle: level " << a.level << " has no red army" << lastLogError() << "\n";
        return 1;
    }

    // As the home panel starts a battle and the battle panel opens: the level's budget, the fight
    // view, the drawing phase.
    bool placedOk = world.runGuarded("battle set-up", [&] {
        // Drawing is opened last, and the armies are placed only after this block, as a player
        // could draw only then.
        ResetPower(*manager);
        BeginBattle(*manager);
        OpenDrawing();
    });
    if (!placedOk) {
        err << "tinyfront battle: the battle could not be set up" << lastLogError() << "\n";
        return 1;
    }
    int placed = 0;
    if (a.sandbox && !world.runGuarded("sandbox armies", [&] {
            placed = PlaceSandbox(*manager, *drawing, *SceneManage::Instance.get(), a.sandbox,
                                  manager->game_Level);
        })) {
        err << "tinyfront battle: the sandbox armies could not be set up" << lastLogError() << "\n";
        return 1;
    }
    for (const BlueSoldier& s : a.blue) {
        // Whether a soldier was really placed is read from the growth of the drawn list. A failure
        // inside the guarded call does not end the command; that soldier is simply not counted.
        size_t before = drawing->lan_people_list.size();
        world.runGuarded("placing a blue soldier", [&] {
            drawing->OnSelectPrefab(s.type);
            drawing->OnCreatePeople({s.x, 0, s.z});
        });
        if (drawing->lan_people_list.size() > before) ++placed;
    }
    // The soldiers take their first frame, and the camera reaches the fight view, before the fight.
    for (int i = 0; i < 60 && open; ++i) frame();

    // As the battle panel's start button does.
    StartFight(*manager);
    // World time rather than real time, taken after start-up and placing, so the reported seconds
    // are those of the fight alone.
    const double fightStart = world.time().time;

    // Stays so when no verdict falls, whether the time ran out or the window was closed.
    std::string outcome = "timeout";
    size_t lanLeft = 0, hongLeft = 0;
    double seconds = 0;
    int nextShot = 0;
    auto shoot = [&](double fightSeconds) {
        if (!platform || a.shots.empty()) return;
        // One picture for each whole second: shot_000 at the start, shot_001 on the first frame at
        // or after 1 s. The tiny allowance accepts a sum of steps that rounding left just short of
        // the second, and the loop catches up if one frame passes several.
        while (nextShot <= fightSeconds + 1e-9) {
            char name[32];
            std::snprintf(name, sizeof name, "shot_%03d.png", nextShot);
            platform->screenshot(world, (a.shots / name).string());
            ++nextShot;
        }
    };
    shoot(0);
    while (open) {
        frame();
        // Counts and verdict are taken after the frame, so they describe the state it left behind.
        seconds = world.time().time - fightStart;
        SceneManage* enemy = SceneManage::Instance.get();
        lanLeft = childCount(drawing->LanParent);
        hongLeft = enemy ? childCount(enemy->HongParent) : 0;
        Verdict v = WatchFight(*manager, lanLeft, hongLeft);
        // Comes before the loop can end, so a picture due on the deciding frame is still taken.
        shoot(seconds);
        if (v != Verdict::None) {
            outcome = v == Verdict::Victory ? "victory" : "defeat";
            break;
        }
        // Tested after the verdict: a battle decided on the very last frame counts as decided, not
        // as a timeout.
        if (seconds >= a.maxSeconds) break;
    }
    // In a window, the victory pose and the effect stay on screen a little.
    if (a.window)
        for (int i = 0; i < 150 && open; ++i) frame();

    // The ordered kind keeps the keys in the order they are added here. The soldiers left are
    // those of the last watched frame; the closing frames in a window do not change them.
    nlohmann::ordered_json line;
    line["outcome"] = outcome;
    line["seconds"] = rounded(seconds);
    line["placed"] = placed;
    line["power_left"] = manager->game_power;
    line["lan_left"] = lanLeft;
    line["hong_left"] = hongLeft;
    line["battlefield"] = manager->builtScene();
    out << line.dump() << std::endl;
    // Victory, defeat and timeout all count as a battle fought; only the outcome field tells them
    // apart.
    return 0;
}

}  // namespace game::battle
