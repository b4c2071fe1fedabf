#pragma once
// How every way of running the game begins: the game put into a world, its first scene loaded.

#include <filesystem>
#include <ostream>
#include <string_view>

namespace engine {
class Platform;
class World;
}  // namespace engine

namespace app {

// Before `command` (battle, replay) shows a fight: the pictures' folder made, a window only where
// there is a display. 0 when it can go on, else the exit code, after one line on `err`.
int prepareView(std::string_view command, bool window, const std::filesystem::path& shots, std::ostream& err);

// `platform` may be null (nothing heard or drawn). The scene load is carried out by one empty frame.
void bootGame(engine::World& world, engine::Platform* platform);

// For a battle or replay command, before bootGame: the ad network's work runs inside the frames on
// this thread, at the same frames as on a stepped thread of its own, without starting one.
void installFrameAdNetwork(engine::World& world);

}  // namespace app
