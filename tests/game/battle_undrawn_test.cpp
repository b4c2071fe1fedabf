// A headless battle builds its soldiers without their looks; it must still fight exactly as the
// drawn one: same ids, targets, blood and positions every second, same end.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/log.h"
#include "engine/world.h"
#include "game/battle/battle_watch.h"
#include "game/battle/draw_energys.h"
#include "game/battle/people.h"
#include "game/battle/sandbox.h"
#include "game/battle/scene_manage.h"
#include "game/data/data_events.h"
#include "game/register.h"
#include "game/shell/game_manager.h"
#include "support/temp_dir.h"

namespace {

using namespace game;
constexpr float kDt = 1.0f / 60.0f;

// Holds what one run leaves for comparison: a running hash of the soldiers' state, the object
// count when fighting starts, and the verdict, which stays None if the time runs out.
struct Fought {
    uint64_t hash = 1469598103934665603ull;
    size_t objectsAtStart = 0;
    battle::Verdict verdict = battle::Verdict::None;
    void mix(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        // Each byte is xored in before the multiply, so the result depends on the order of the
        // bytes as well as on their values; both runs must therefore list their soldiers in the
        // same order.
        for (size_t i = 0; i < n; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
    }
};

Fought fight(bool drawn, int perSide, int level, double seconds) {
    engine::WorldConfig config{testing_support::repoAssets(), "", 3};
    config.drawn = drawn;
    engine::World world(config);
    game::install(world);
    // Stored before the scene loads, so whatever reads the level while starting up already finds
    // it.
    world.prefs().setInt(DataEvents::Data_Game_Level, level);
    world.prefs().setInt(DataEvents::Data_UpGrade_Total_Number, level);
    world.loadScene(game::kFirstScene);
    world.step(0);
    // Waits for SceneManage to exist and report that it has started, for at most 600 frames, which
    // is ten simulated seconds.
    for (int i = 0; i < 600 && !(SceneManage::Instance.get() && SceneManage::Instance->started()); ++i)
        world.step(kDt);
    Fought out;
    GameManager* manager = GameManager::Instance();
    DrawEnergys* drawing = DrawEnergys::Instance();
    EXPECT_TRUE(manager && drawing && SceneManage::Instance.get());
    // EXPECT_TRUE only records the failure, so this return is what keeps null pointers from being
    // used below.
    if (!manager || !drawing || !SceneManage::Instance.get()) return out;
    manager->Over_State = 0;
    manager->OnFightCamera();
    drawing->isDrawWar = true;
    PlaceSandbox(*manager, *drawing, *SceneManage::Instance.get(), perSide, manager->game_Level);
    for (int i = 0; i < 60; ++i) world.step(kDt);
    // Placement gets 60 frames, one simulated second, and is switched off before isFireGame starts
    // the fight.
    drawing->isDrawWar = false;
    manager->isFireGame = true;
    out.objectsAtStart = world.objectCount();
    // Ends at the first verdict or when the time is used up: 40 seconds allow 2400 frames and so
    // at most 40 samples.
    for (long frame = 1; frame <= long(seconds * 60) && out.verdict == battle::Verdict::None; ++frame) {
        world.step(kDt);
        if (frame % 60 == 0)
            for (const char* tag : {"lan", "hong"})
                for (engine::SceneObject* o : world.findWithTag(tag))
                    if (People* p = o->getComponent<People>()) {
                        engine::SceneObject* t = p->target.get();
                        // Zero stands for no target. Ids are hashed rather than pointers, since
                        // addresses would differ between the two worlds.
                        uint64_t ids[2] = {o->id(), t ? t->id() : 0};
                        engine::Vec3 at = o->position();
                        out.mix(ids, sizeof ids);
                        out.mix(&p->blood, sizeof p->blood);
                        // Raw bytes, not rounded values: a position that differs in its last bit
                        // already changes the hash.
                        out.mix(&at, sizeof at);
                    }
        // Counted after the step, so the verdict rests on this frame's children; a missing parent
        // counts as an empty army.
        size_t lan = drawing->LanParent.get() ? drawing->LanParent->childCount() : 0;
        size_t hong =
            SceneManage::Instance->HongParent.get() ? SceneManage::Instance->HongParent->childCount() : 0;
        out.verdict = battle::WatchFight(*manager, lan, hong);
    }
    return out;
}

// Both runs get the same arguments apart from the drawn switch. The object check asks for less
// than half: 100 undrawn objects would need at least 201 drawn ones.
TEST(BattleUndrawn, FightsAsTheDrawnBattleWithAFractionOfTheObjects) {
    engine::log::setQuiet(true);
    Fought drawn = fight(true, 16, 40, 40);
    Fought undrawn = fight(false, 16, 40, 40);
    EXPECT_EQ(undrawn.hash, drawn.hash);
    EXPECT_EQ(undrawn.verdict, drawn.verdict);
    // The battle must really be decided, or equal hashes prove little.
    EXPECT_NE(drawn.verdict, battle::Verdict::None);
    // And the looks must really be gone, or the comparison proves nothing either.
    EXPECT_LT(undrawn.objectsAtStart * 2, drawn.objectsAtStart);
}

}  // namespace
