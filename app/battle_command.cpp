#include "app/battle_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/boot.h"
#include "engine/frame_loop.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform/platform.h"
#include "engine/world.h"
#include "game/battle/battle_flow.h"
#include "game/battle/battle_watch.h"
#include "game/battle/draw_energys.h"
#include "game/battle/replay.h"
#include "game/battle/replay_recorder.h"
#include "game/battle/sandbox.h"
#include "game/battle/scene_manage.h"
#include "game/battle/target_index.h"
#include "game/data/saved_state.h"
#include "game/shell/game_manager.h"
#include "game/ui/fire_panel.h"
#include "game/ui/ui_manager.h"

namespace app {

namespace fs = std::filesystem;

using game::DrawEnergys;
using game::GameManager;
using game::SceneManage;
using game::battle::Verdict;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Start-up takes 1.5 s of the first scene; anything far beyond that is a broken game.
constexpr double kSetUpLimitSeconds = 20;

// Why the game failed, from the last error line of the (quiet) log, as " (why)"; empty if none.
std::string lastLogError() {
    std::vector<std::string> tail = engine::log::tail(100);
    for (auto it = tail.rbegin(); it != tail.rend(); ++it) {
        size_t at = it->find("error: ");
        if (at != std::string::npos) return " (" + it->substr(at + 7) + ")";
    }
    return {};
}

// The first error logged after `before` errors had been, as " (what)": the one that stopped the
// set-up, not the last of those that followed from it.
std::string firstLogErrorSince(size_t before) {
    const size_t fresh = engine::log::count("error: ") - before;
    std::vector<std::string> errors;
    for (const std::string& line : engine::log::tail(2000))
        if (line.find("error: ") != std::string::npos) errors.push_back(line);
    if (fresh == 0 || errors.empty()) return {};
    const std::string& first = errors[errors.size() - std::min(fresh, errors.size())];
    return " (" + first.substr(first.find("error: ") + 7) + ")";
}

double rounded(double seconds) {
    return std::round(seconds * 100) / 100;
}

size_t childCount(const engine::ObjectRef& parent) {
    engine::SceneObject* o = parent.get();
    return o ? o->childCount() : 0;
}

// A battle that is drawn is shown as a player sees it: the battle panel (power bar, then the
// enemies left) in place of the home panels. The units' "new unit" cards were seen on the way.
game::FirePanel* showBattlePanel(GameManager& manager, game::data::SavedState& saved) {
    if (!manager.currentUiManager) return nullptr;
    for (int32_t type = 1; type <= 4; ++type) saved.markNewUnitSeen(type);
    manager.currentUiManager->GameUIManager();
    return dynamic_cast<game::FirePanel*>(
        manager.currentUiManager->UIPanelDict.find(game::UIPanelType::FirePanel));
}

}  // namespace

int runBattleCommand(const std::vector<std::string>& args, const fs::path& assets, std::ostream& out,
                     std::ostream& err) {
    BattleOptions a;
    std::string error;
    if (!parseBattleOptions(args, a, error)) {
        err << "tinyfront battle: " << error << "\n";
        return 2;
    }
    return runBattle(a, assets, out, err);
}

int runBattle(const BattleOptions& a, const fs::path& assets, std::ostream& out, std::ostream& err) {
    if (int code = prepareView("battle", a.window, a.shots, err)) return code;

    engine::log::setQuiet(true);
    // Headless, nothing will draw this world: it need not build the soldiers' looks.
    engine::WorldConfig config{assets, "", a.seed};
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
    world.service<game::TargetIndex>().mode =
        a.literalTargeting ? game::Targeting::Literal : game::Targeting::Indexed;
    game::data::SavedState saved(world.prefs());
    saved.setLevel(a.level);
    // A sandbox army fights at the upgrade step of a steady player of its level.
    if (a.upgrade || a.sandbox) saved.setTotalUpgrades(a.upgrade ? *a.upgrade : a.level);

    bool open = true;
    // The same fixed steps in every mode, so a watched battle ends as the headless one does; in a
    // window each step waits for its moment of real time.
    engine::FrameLoop loop(
        world, platform.get(),
        a.window ? engine::FrameLoop::Pace::FixedInRealTime : engine::FrameLoop::Pace::Fixed, kFrame);
    auto frame = [&] {
        if (open && !loop.frame()) open = false;
    };

    installFrameAdNetwork(world);
    // A watched battle is heard: sound and haptics when in a window.
    const size_t errorsBefore = engine::log::count("error: ");
    bootGame(world, platform.get());
    auto ready = [] {
        SceneManage* enemy = SceneManage::Instance.get();
        return GameManager::Instance() && DrawEnergys::Instance() && enemy && enemy->started();
    };
    while (!ready() && world.time().time < kSetUpLimitSeconds && open) frame();
    GameManager* manager = GameManager::Instance();
    DrawEnergys* drawing = DrawEnergys::Instance();
    if (!ready() || !manager || !drawing) {
        err << "tinyfront battle: the game did not reach a battlefield with its red army"
            << firstLogErrorSince(errorsBefore) << "\n";
        return 1;
    }
    // A layout that could not be read leaves no red army: that is broken content, not a victory.
    if (!a.sandbox && childCount(SceneManage::Instance->HongParent) == 0) {
        err << "tinyfront battle: level " << a.level << " has no red army" << firstLogErrorSince(errorsBefore)
            << "\n";
        return 1;
    }

    // As the home panel starts a battle and the battle panel opens: the level's budget, the fight
    // view, the drawing phase.
    game::FirePanel* panel = nullptr;
    bool placedOk = world.runGuarded("battle set-up", [&] {
        game::battle::ResetPower(*manager);
        if (platform) panel = showBattlePanel(*manager, saved);
        game::battle::BeginBattle(*manager);
        game::battle::OpenDrawing();
    });
    if (!placedOk) {
        err << "tinyfront battle: the battle could not be set up" << lastLogError() << "\n";
        return 1;
    }
    int placed = 0;
    if (a.sandbox && !world.runGuarded("sandbox armies", [&] {
            placed = game::PlaceSandbox(*manager, *drawing, *SceneManage::Instance.get(), a.sandbox,
                                        manager->game_Level);
        })) {
        err << "tinyfront battle: the sandbox armies could not be set up" << lastLogError() << "\n";
        return 1;
    }
    for (const BattleOptions::Soldier& s : a.blue) {
        size_t before = drawing->lan_people_list.size();
        world.runGuarded("placing a blue soldier", [&] {
            drawing->OnSelectPrefab(s.type);
            drawing->OnCreatePeople({s.x, 0, s.z});
        });
        if (drawing->lan_people_list.size() > before) ++placed;
    }
    // The soldiers take their first frame, and the camera reaches the fight view, before the fight.
    for (int i = 0; i < 60 && open; ++i) frame();

    // As the battle panel's start button does. The command still decides the fight after each
    // step, as a headless one does, so the panel never decides first; its hooks play the verdict
    // and, in a window, open the result.
    if (panel)
        world.runGuarded("the fight button", [&] { panel->OnStartFight(); });
    else
        game::battle::StartFight(*manager);
    const game::battle::WatchHooks hooks = panel ? panel->fightHooks() : game::battle::WatchHooks{};
    const double fightStart = world.time().time;

    std::string outcome = "timeout";
    size_t lanLeft = 0, hongLeft = 0;
    double seconds = 0;
    int nextShot = 0;
    auto shoot = [&](double fightSeconds) {
        if (!platform || a.shots.empty()) return;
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
        seconds = world.time().time - fightStart;
        SceneManage* enemy = SceneManage::Instance.get();
        lanLeft = childCount(drawing->LanParent);
        hongLeft = enemy ? childCount(enemy->HongParent) : 0;
        Verdict v = game::battle::WatchFight(*manager, lanLeft, hongLeft, hooks);
        shoot(seconds);
        if (v != Verdict::None) {
            outcome = v == Verdict::Victory ? "victory" : "defeat";
            break;
        }
        if (seconds >= a.maxSeconds) break;
    }
    game::battle::ReplayRecorder& recorder = world.service<game::battle::ReplayRecorder>();
    if (outcome == "timeout") recorder.timedOut();
    // In a window, the victory pose and the effect stay on screen a little.
    if (a.window)
        for (int i = 0; i < 150 && open; ++i) frame();

    nlohmann::ordered_json line;
    line["outcome"] = outcome;
    line["seconds"] = rounded(seconds);
    line["placed"] = placed;
    line["power_left"] = manager->model().power();
    line["lan_left"] = lanLeft;
    line["hong_left"] = hongLeft;
    line["battlefield"] = manager->builtScene();
    if (std::string hash = recorder.lastHash(); !hash.empty()) line["hash"] = hash;
    if (!a.record.empty()) {
        std::string why;
        std::optional<game::battle::Replay> replay = recorder.lastReplay();
        if (replay) replay->line = line;
        if (!replay || !game::battle::SaveReplay(*replay, a.record, why)) {
            err << "tinyfront battle: --record '" << a.record.string()
                << "': " << (replay ? why : "the battle was not recorded") << "\n";
            return 1;
        }
    }
    out << line.dump() << std::endl;
    if (a.endsTheProcess) world.resources().leaveParsedToExit();
    return 0;
}

}  // namespace app
