// A battle played in real time, where no two frames last alike (a browser or a window under load),
// is fought again by the replay command to the same state hash: the time between the red army's
// lay-out and the battle's start, and the battle itself, are stepped as they came.

#include <gtest/gtest.h>

#include <sstream>

#include "app/replay_command.h"
#include "game/battle/replay.h"
#include "game/battle/replay_recorder.h"
#include "support/temp_dir.h"
#include "support/ui_fixture.h"

namespace ui_test {
namespace {

class UnevenFrames : public GameUI {
protected:
    // Frame lengths as a loaded browser gave them, capped at a tenth of a second.
    void uneven(float seconds) {
        static constexpr float kLengths[] = {0.0023f, 0.1f, 0.0184f, 0.0728f,
                                             0.0139f, 0.1f, 0.0457f, 0.0166f};
        for (float t = 0; t < seconds; ++next_) {
            const float dt = kLengths[next_ % std::size(kLengths)];
            world->step(dt);
            t += dt;
        }
    }
    size_t next_ = 0;

    // From home: six soldiers drawn and the fight to its end, frames uneven; then the replay
    // command fights the recording again and must end on its hash.
    void fightAndReplay() {
        startBattle();
        uneven(1.3f);
        for (float x : {-4.5f, -3.0f, -1.5f, 0.0f, 1.5f, 3.0f}) {
            drawSoldier(x, -3);
            uneven(0.2f);
        }
        click(UIPanelType::FirePanel, "btn_stargame");
        for (int i = 0; i < 2000 && !gm().isPlayerSL; ++i) uneven(0.01f);
        ASSERT_TRUE(gm().isPlayerSL);

        const auto& recorded = world->service<game::battle::ReplayRecorder>().lastReplay();
        ASSERT_TRUE(recorded);
        testing_support::TempDir dir;
        std::string error;
        ASSERT_TRUE(game::battle::SaveReplay(*recorded, dir / "battle.json", error)) << error;
        std::ostringstream out, err;
        EXPECT_EQ(app::runReplayCommand({(dir / "battle.json").string()}, assets, out, err), 0) << err.str();
    }
};

TEST_F(UnevenFrames, ABattleReplaysToItsHash) {
    for (size_t start : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE("frames from " + std::to_string(start));
        next_ = start;
        launch();
        uneven(0.7f);  // on the home screen
        fightAndReplay();
    }
}

// A video watched on the home screen covers the game: its clock stands still while real frames go
// on (as the advert overlay holds it). Those frames pass no game time before the battle either.
TEST_F(UnevenFrames, AVideoWatchedBeforeTheBattleReplaysToItsHash) {
    launch();
    uneven(0.4f);
    world->time().paused = true;
    uneven(2.5f);
    world->time().paused = false;
    uneven(0.3f);
    fightAndReplay();
}

}  // namespace
}  // namespace ui_test
