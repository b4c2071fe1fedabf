#pragma once
// The start view's tilt for the screen at hand: the battlefield's middle line meets the home
// panel's blocks, so no empty band of ground lies between them on a taller phone (9:16 to 9:20).

namespace engine {
class World;
}

namespace game {

// The pitch (degrees, looking down) of the start view from `position`, with the vertical field of
// view `fov`; `fallback` when the home panel is not on screen.
float StartViewPitch(engine::World& world, float positionY, float positionZ, float fov, float fallback);

}  // namespace game
