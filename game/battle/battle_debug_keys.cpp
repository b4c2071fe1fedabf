// The battlefield's development keys of a hardware keyboard, active in every build: the enemy
// army's level keys and the drawing's clear and undo. Each table is read in its component's update.

#include "game/battle/draw_energys.h"
#include "game/battle/scene_manage.h"

namespace game {

engine::DevelopmentKeys SceneManage::makeDevelopmentKeys() {
    // Both stop at the ends of the level range.
    return engine::DevelopmentKeys({
        // The next level, saved; its red army laid out, the home panel following.
        {"A", [this] { changeLevel(+1); }},
        // The level before, the same way.
        {"S", [this] { changeLevel(-1); }},
    });
}

engine::DevelopmentKeys DrawEnergys::makeDevelopmentKeys() {
    return engine::DevelopmentKeys({
        // Every blue soldier drawn goes (the power stays spent); infantry is chosen again.
        {"D", [this] { OnCleanList(); }},
        // The soldier drawn last goes, its power back.
        {"Y", [this] { BackLast(); }},
    });
}

}  // namespace game
