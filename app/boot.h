#pragma once
// How every way of running the game begins: the game put into a world, its first scene loaded.

namespace engine {
class Platform;
class World;
}  // namespace engine

namespace app {

// `platform` may be null (nothing heard or drawn). The scene load is carried out by one empty frame.
void bootGame(engine::World& world, engine::Platform* platform);

}  // namespace app
