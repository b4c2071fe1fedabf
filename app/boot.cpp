/*
 * Checks that a fight can be shown, then puts the game into a world and loads its first scene. A
 * battle calls prepareView before its world exists, then installFrameAdNetwork, then bootGame.
 */
#include "app/boot.h"

#include <memory>

#include "adnet/inline_scheduler.h"
#include "engine/platform/platform.h"
#include "engine/world.h"
#include "game/ads/ad_bridge.h"
#include "game/register.h"

namespace app {

int prepareView(std::string_view command, bool window, const std::filesystem::path& shots,
                std::ostream& err) {
    if (!shots.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(shots, ec);
        // create_directories reports no error for a folder that is already there, so an existing
        // one is used again.
        if (ec || !std::filesystem::is_directory(shots)) {
            err << "tinyfront " << command << ": --shots '" << shots.string()
                << "': cannot create the folder\n";
            return 2;
        }
    }
    if (window && !engine::haveDisplay()) {
        err << "tinyfront " << command
            << ": no display here for --window; --offscreen --shots DIR renders without one\n";
        return 1;
    }
    return 0;
}

void bootGame(engine::World& world, engine::Platform* platform) {
    game::install(world);
    // Attached before the scene load is asked for, so the frame that carries out the load already
    // has the platform.
    if (platform) platform->attach(world);
    world.loadScene(game::kFirstScene);
    // The scene load is carried out at the end of a frame: step an empty one first.
    world.step(0);
}

void installFrameAdNetwork(engine::World& world) {
    world.installService(std::make_unique<game::AdBridge>(world, adnet::NetworkSettings{},
                                                          std::make_unique<adnet::InlineScheduler>()));
}

}  // namespace app
