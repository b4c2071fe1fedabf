/*
 * Fights a recorded battle again and tells from the state hash whether it came out the same. A
 * world is built from the recording's seed, level and upgrade step, and frames run until the
 * battlefield is up. From there the ReplayPlayer gives the length of each step and the frame loop
 * runs it, until the player has no more steps or the loop closes. One JSON line then reports the
 * end state, and the player's match decides the exit code.
 */
#include "app/replay_command.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/boot.h"
#include "engine/frame_loop.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/platform.h"
#include "engine/world.h"
#include "game/battle/content_hash.h"
#include "game/battle/draw_energys.h"
#include "game/battle/replay.h"
#include "game/battle/replay_player.h"
#include "game/battle/scene_manage.h"
#include "game/data/saved_state.h"
#include "game/shell/game_manager.h"

namespace app {

namespace fs = std::filesystem;
using game::battle::ReplayPlayer;

namespace {

// Seconds of world time, not of wall time, so a slow machine still simulates the same span before
// giving up.
constexpr double kSetUpLimitSeconds = 20;

// A parent that is gone counts as having no children, so the report can still be written.
size_t childCount(const engine::ObjectRef& parent) {
    engine::SceneObject* o = parent.get();
    return o ? o->childCount() : 0;
}

}  // namespace

int runReplayCommand(const std::vector<std::string>& args, const fs::path& assets, std::ostream& out,
                     std::ostream& err) {
    ReplayOptions a;
    std::string error;
    if (!parseReplayOptions(args, a, error)) {
        err << "tinyfront replay: " << error << "\n";
        return 2;
    }
    return runReplay(a, assets, out, err);
}

int runReplay(const ReplayOptions& a, const fs::path& assets, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<game::battle::Replay> replay =
        game::battle::LoadReplay(a.file, game::battle::ContentHash(assets), error);
    if (!replay) {
        err << "tinyfront replay: " << error << "\n";
        return 1;
    }
    if (int code = prepareView("replay", a.window, a.shots, err)) return code;

    engine::log::setQuiet(true);
    engine::WorldConfig config{assets, "", replay->seed};
    config.drawn = a.window || a.offscreen;
    engine::World world(config);
    // Declared after the world and before the loop that is handed its pointer, so destruction runs
    // loop, platform, world.
    std::unique_ptr<engine::Platform> platform;
    if (a.window || a.offscreen) {
        engine::PlatformConfig pc;
        pc.mode = a.window ? engine::PlatformConfig::Mode::Window : engine::PlatformConfig::Mode::Offscreen;
        platform = engine::createPlatform(pc);
        if (!platform) {
            err << "tinyfront replay: cannot open a " << (a.window ? "window" : "offscreen context") << "\n";
            return 1;
        }
    }
    // The level and upgrade step it was fought at, in this run's own memory (no saved game is read).
    game::data::SavedState saved(world.prefs());
    saved.setLevel(replay->level);
    saved.setTotalUpgrades(replay->upgrade);

    bool open = true;
    engine::FrameLoop loop(
        world, platform.get(),
        a.window ? engine::FrameLoop::Pace::FixedInRealTime : engine::FrameLoop::Pace::Fixed);
    installFrameAdNetwork(world);
    bootGame(world, platform.get());
    // The instances are looked up anew on each call because they appear while frames run. The
    // SceneManage must also have started, not merely exist.
    auto ready = [] {
        game::SceneManage* enemy = game::SceneManage::Instance.get();
        return game::GameManager::Instance() && game::DrawEnergys::Instance() && enemy && enemy->started();
    };
    while (!ready() && world.time().time < kSetUpLimitSeconds && open) open = loop.frame();
    ReplayPlayer player(world, *replay);
    // The short circuit keeps begin from being called before ready() holds. The message gets its
    // parentheses only if error has text.
    if (!ready() || !player.begin(error)) {
        err << "tinyfront replay: the game did not reach a battlefield"
            << (error.empty() ? "" : " (" + error + ")") << "\n";
        return 1;
    }

    double fightStartTime = -1;
    int nextShot = 0;
    // Takes one picture for each whole second since the fight began. With nextShot at 2 and 2.0 s
    // gone it writes shot_002.png. The 1e-9 absorbs rounding in the summed steps, and a step that
    // crosses two seconds gives two files of the same state.
    auto shoot = [&] {
        if (!platform || a.shots.empty() || fightStartTime < 0) return;
        while (nextShot <= world.time().time - fightStartTime + 1e-9) {
            char name[32];
            std::snprintf(name, sizeof name, "shot_%03d.png", nextShot);
            platform->screenshot(world, (a.shots / name).string());
            ++nextShot;
        }
    };
    while (open) {
        // Each frame has to run with the length the player names for it, so the step is asked for
        // first and set right before frame().
        std::optional<float> step = player.nextStep();
        if (!step) break;
        if (fightStartTime < 0 && player.fightStartFrame() >= 0) fightStartTime = world.time().time;
        shoot();
        loop.setNextStep(*step);
        open = loop.frame();
    }
    if (a.window)
        for (int i = 0; i < 150 && open; ++i) open = loop.frame();

    game::GameManager* manager = game::GameManager::Instance();
    game::DrawEnergys* drawing = game::DrawEnergys::Instance();
    game::SceneManage* enemy = game::SceneManage::Instance.get();
    const double seconds = fightStartTime < 0 ? 0 : world.time().time - fightStartTime;
    nlohmann::ordered_json line;
    line["outcome"] = player.phase() == ReplayPlayer::Phase::Done ? player.outcome() : "unfinished";
    line["seconds"] = std::round(seconds * 100) / 100;
    line["placed"] = player.placed();
    line["power_left"] = manager ? manager->game_power : 0;
    line["lan_left"] = drawing ? childCount(drawing->LanParent) : 0;
    line["hong_left"] = enemy ? childCount(enemy->HongParent) : 0;
    line["battlefield"] = manager ? manager->builtScene() : 0;
    line["hash"] = player.hash();
    out << line.dump() << std::endl;
    if (a.endsTheProcess) world.resources().leaveParsedToExit();
    // Checked after the line is written, so a mismatch still leaves a full report on out.
    if (!player.matches()) {
        err << "tinyfront replay: '" << a.file.string() << "' ended with hash "
            << (player.hash().empty() ? "none" : player.hash()) << ", the recording with " << replay->hash
            << "\n";
        return 1;
    }
    return 0;
}

}  // namespace app
