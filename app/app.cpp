#include "app/app.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "adnet/inline_scheduler.h"
#include "adnet/thread_scheduler.h"
#include "app/battle_command.h"
#include "app/boot.h"
#include "app/replay_command.h"
#include "app/script.h"
#include "app/window_icon.h"
#include "engine/frame_loop.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/render/font.h"
#include "engine/save_lock.h"
#include "engine/world.h"
#include "game/ads/ad_bridge.h"
#include "game/battle/replay.h"
#include "game/battle/replay_recorder.h"
#include "game/data/validate.h"

namespace app {

namespace fs = std::filesystem;

namespace {

fs::path findAssets(const Options& o) {
    if (!o.assets.empty()) return o.assets;
#ifdef __EMSCRIPTEN__
    // The page's data package puts them here.
    return "/assets";
#endif
    if (const char* env = std::getenv("TF_ASSETS"); env && *env) return env;
    // Beside the program, the data folder of the prefix it is installed in (found from the program,
    // so a moved prefix or an unpacked archive works), then this checkout's (a build-tree program).
    std::error_code ec;
    fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (!ec) {
        for (const fs::path& candidate : {bin / "assets", bin.parent_path() / TF_INSTALL_DATA})
            if (fs::is_directory(candidate, ec)) return candidate;
    }
    return TF_SOURCE_ASSETS;
}

#ifndef __EMSCRIPTEN__
bool fixedStepClock(const Options& o) {
    return o.mode != Options::Mode::Window;
}
#endif

int runGame(const Options& o, const fs::path& assets) {
    Script script;
    if (!o.script.empty()) {
        // A folder opens as a stream that reads nothing: it would run as an empty script.
        std::error_code ec;
        std::ifstream in;
        if (fs::is_regular_file(o.script, ec)) in.open(o.script, std::ios::binary);
        std::stringstream text;
        if (in.is_open()) text << in.rdbuf();
        if (!in.is_open() || in.bad()) {
            std::cerr << "tinyfront: cannot read the script '" << o.script.string() << "'"
                      << (fs::is_directory(o.script, ec) ? " (it is a folder)" : "") << "\n";
            return 2;
        }
        std::string error;
        if (!ScriptRunner::parse(o.script, text.str(), script, error)) {
            std::cerr << "tinyfront: " << error << "\n";
            return 2;
        }
    }
    if (o.mode == Options::Mode::Window && !engine::haveDisplay()) {
        std::cerr
            << "tinyfront: no display here; use --offscreen to render without one, or --headless to run "
               "without drawing\n";
        return 1;
    }

    fs::path prefsFile = o.prefs.empty() ? engine::Preferences::defaultFile() : o.prefs;
    // Held for the whole run, before anything opens or writes: a second game on this save is
    // refused here, not after it has a window. The world's store shares it.
    std::shared_ptr<engine::SaveLock> saveLock;
    try {
        saveLock = engine::SaveLock::acquire(engine::followLinks(prefsFile));
    } catch (const engine::SaveInUse& e) {
        std::cerr << "tinyfront: " << e.what() << "\n";
        return 1;
    }
#ifndef __EMSCRIPTEN__
    // The browser's console keeps the log there; a file would only grow in the page's storage. A
    // run with its own preference file keeps its log beside it, so it leaves nothing elsewhere.
    engine::log::setFile((o.prefs.empty() ? engine::log::stateFolder() : prefsFile.parent_path()) /
                         "tinyfront.log");
#endif
    // The game's own diagnostic lines are for the log file and the dump; a player sees problems only.
    engine::log::setVerbose(o.verbose);
    engine::log::info("tinyfront " TF_VERSION ", assets: " + assets.string());

    engine::PlatformConfig pc;
    pc.mode = o.mode == Options::Mode::Headless    ? engine::PlatformConfig::Mode::Headless
              : o.mode == Options::Mode::Offscreen ? engine::PlatformConfig::Mode::Offscreen
                                                   : engine::PlatformConfig::Mode::Window;
    pc.width = o.width;
    pc.height = o.height;
    pc.stats = o.stats;
    pc.iconPng = windowIconPng();
    std::shared_ptr<engine::Platform> platform = engine::createPlatform(pc);
    if (!platform) {
        std::cerr << "tinyfront: cannot open a "
                  << (o.mode == Options::Mode::Offscreen ? "offscreen context" : "window")
                  << " (see the log line above); --headless runs without drawing\n";
        return 1;
    }

    uint64_t seed = o.seed ? *o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    // The frame owns what it uses: in the browser it runs long after this function has returned.
    auto world = std::make_shared<engine::World>(engine::WorldConfig{assets, prefsFile, seed});
    world->screen() = {o.width, o.height};
    // The ad network's time follows the platform's clock: the wall in a window, the fixed steps
    // otherwise, so a script sees the same adverts at the same moment on every run.
#ifdef __EMSCRIPTEN__
    // The browser has no threads: the network's work runs as timer callbacks inside the frames.
    world->installService(
        std::make_unique<game::AdBridge>(*world, o.ads, std::make_unique<adnet::InlineScheduler>()));
#else
    world->installService(std::make_unique<game::AdBridge>(
        *world, o.ads,
        std::make_unique<adnet::ThreadScheduler>(fixedStepClock(o) ? adnet::ClockMode::Stepped
                                                                   : adnet::ClockMode::Wall)));
#endif
    // Every battle is kept as a replay beside the save (in the browser, in its storage too).
    world->service<game::battle::ReplayRecorder>().keepIn(game::battle::ReplayFolder(prefsFile));
    bootGame(*world, platform.get());

    ScriptHost host;
    engine::Platform* shooter = platform.get();
    host.screenshot = [shooter, w = world.get()](const std::string& path) {
        return shooter->screenshot(*w, path);
    };
    auto runner = std::make_shared<ScriptRunner>(std::move(script), std::move(host));
    bool scripted = !o.script.empty();
    auto loop = std::make_shared<engine::FrameLoop>(
        *world, platform.get(),
        o.mode == Options::Mode::Window ? engine::FrameLoop::Pace::RealTime : engine::FrameLoop::Pace::Fixed,
        o.step);
    // In the browser the frame keeps the platform alive too: nothing else does once this returns.
    platform->run([platform, world, runner, loop, scripted, seconds = o.seconds] {
        auto beforeStep = [&] {
            if (scripted && !runner->beforeFrame(*world)) return false;
            return !(seconds && world->time().time >= *seconds);
        };
        return loop->frame(beforeStep) && !world->quitRequested();
    });
    if (runner->failed()) {
        std::cerr << "tinyfront: " << runner->error() << "\n";
        return 2;
    }
    return 0;
}

}  // namespace

int run(const Options& o) {
    if (o.help) {
        std::cout << usage();
        return 0;
    }
    if (o.version) {
        std::cout << "tinyfront " << TF_VERSION << "\n";
        return 0;
    }
    fs::path assets = findAssets(o);
    // Asked without exceptions: a name the system refuses (a part over 255 bytes) is a bad value too.
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) {
        const bool absent =
            !ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
        std::cerr << "tinyfront: the assets folder '" << assets.string() << "' "
                  << (absent ? "does not exist" : "cannot be used: " + ec.message()) << "\n";
        return 2;
    }
    // Texts are drawn with the faces the assets ship.
    engine::render::Font::setAssetsRoot(assets);
    if (o.command == "validate") {
        if (!o.commandArgs.empty()) {
            std::cerr << "tinyfront: validate takes only --assets DIR, not '" << o.commandArgs[0] << "'\n"
                      << usage();
            return 2;
        }
        return game::data::validateContent(assets, std::cout);
    }
    // The program ends with a battle or replay command: what it parsed is left to the exit.
    if (o.command == "battle") {
        BattleOptions battle = o.battle;
        battle.endsTheProcess = true;
        return runBattle(battle, assets, std::cout, std::cerr);
    }
    if (o.command == "replay") {
        ReplayOptions replay = o.replay;
        replay.endsTheProcess = true;
        return runReplay(replay, assets, std::cout, std::cerr);
    }
    return runGame(o, assets);
}

}  // namespace app
