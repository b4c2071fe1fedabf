#include "game/shell/exit_game.h"

#include "engine/log.h"
#include "engine/world.h"

namespace game {

void ExitGame::start() {
    time_f = 0;
    object().setPersistent(true);
}

void ExitGame::update() {
    engine::World& w = world();
    if (w.input().keyDown("Escape")) {
        if (startFadingTimep != 0) {
            engine::log::info("退出游戏");
            w.quit();
        } else {
            startFadingTimep = float(w.time().unscaledTime);
            fading = true;
        }
    }
    // The window counts frame time from and including the frame of the first press.
    if (fading) {
        time_f += w.time().deltaTime;
        if (time_f > kWindowSeconds) {
            startFadingTimep = 0;
            time_f = 0;
            fading = false;
        }
    }
}

}  // namespace game
