// The start view on phones from 9:16 to 9:20: the battlefield's middle line meets the home panel's
// blocks, between the top of the power bonus and the top of the upgrade block, so no empty band of
// ground lies between the field and the blocks.

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "support/ui_fixture.h"

namespace ui_test {
namespace {

TEST_F(GameUI, TheStartViewMeetsTheHomeBlocksFromNineBySixteenToNineByTwenty) {
    for (int height : {960, 1080, 1200}) {
        launch();
        world->screen() = {540, height};
        gm().OnStartCamera();
        run(1.1f);
        const engine::Camera& cam = *world->mainCamera();
        const float line = cam.worldToScreenPoint({0, 0, 1.2f}, world->screen()).y;
        auto energy = stage().findShown("MainPanel/btn_energy"),
             power = stage().findShown("MainPanel/btn_power");
        ASSERT_TRUE(energy && power);
        EXPECT_GE(line, stage().screenRect(*energy).y) << "540x" << height;
        EXPECT_LE(line, stage().screenRect(*power).y) << "540x" << height;
    }
}

}  // namespace
}  // namespace ui_test
