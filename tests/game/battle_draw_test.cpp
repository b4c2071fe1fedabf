/*
 * Checks how DrawEnergys turns a pointer stroke into blue soldiers, pays for them from
 * manager->game_power and takes them back. One test sends presses and moves through the camera ray
 * and lets step() run the frames; others skip the ray and hand drawAt a ready-made hit, so that
 * one rule can be tried at its exact limit. Each placed soldier goes to the end of
 * lan_people_list, which the spacing rule and BackLast both read from the end. Selecting a type
 * sets the price and prefab for later soldiers, while those already standing keep their own.
 */
#include "engine/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/battle/draw_energys.h"
#include "support/battle_fixture.h"

namespace battle_test {
namespace {

using game::DrawEnergys;
using game::People;

// Sets up a tagged ground, a main camera and one DrawEnergys with the drawing phase open and 100
// power to spend.
class BattleDraw : public BattleWorld {
protected:
    DrawEnergys* drawing = nullptr;
    engine::SceneObject* ground = nullptr;
    engine::Camera* camera = nullptr;

    void SetUp() override {
        BattleWorld::SetUp();
        // The ground of every battlefield: tagged "Plane", its top at y = 0.
        ground = world->createObject("ground");
        ground->setTag("Plane");
        auto* box = ground->addComponent<engine::BoxCollider>();
        // With its centre at z = 1 and a depth of 22, the box runs from z = -10 to 12, and from x
        // = -6 to 6. A point such as z = 5 is therefore still over the ground and has to be
        // refused by the placing limit, not by a missed ray.
        box->size = {12, 1, 22};
        box->center = {0, -0.5f, 1};
        engine::SceneObject* cam = world->createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 32.3f, -23.8f});
        cam->setLocalEulerAngles({54, 0, 0});
        camera = cam->addComponent<engine::Camera>();
        camera->fieldOfView = 50;
        drawing = world->createObject("DrawEnergys")->addComponent<DrawEnergys>();
        manager->game_power = 100;
        // One frame runs before the drawing phase opens, so DrawEnergys has already made its first
        // selection and has its LanParent when a test starts.
        step();
        drawing->isDrawWar = true;
    }

    // Builds the hit a ray would have reported, with just the collider and the point filled in.
    // Leaving out `on` means the ground was hit.
    engine::RaycastHit hitAt(const Vec3& p, engine::SceneObject* on = nullptr) {
        engine::RaycastHit h;
        h.collider = (on ? on : ground)->getComponent<engine::Collider>();
        h.point = p;
        return h;
    }
    // Projects a world point to the pixel that the pointer must touch for the camera ray to pass
    // back through it. The depth is dropped because a pointer has none.
    engine::Vec2 screenOf(const Vec3& p) {
        Vec3 s = camera->worldToScreenPoint(p, world->screen());
        return {s.x, s.y};
    }
    // Counts list entries, not living soldiers: the entry of a destroyed soldier stays in the list
    // until BackLast drops it.
    size_t placed() const { return drawing->lan_people_list.size(); }
    People* soldier(size_t i) { return drawing->lan_people_list[i]->getComponent<People>(); }
};

// Nothing has been selected by hand here, so these values come from the single frame that SetUp
// ran.
TEST_F(BattleDraw, FirstFrameSelectsInfantry) {
    EXPECT_EQ(DrawEnergys::Instance(), drawing);
    EXPECT_EQ(drawing->select_number, 1);
    EXPECT_EQ(drawing->needPower, 5);
    EXPECT_EQ(drawing->prefab_ren, "Peoples/lan/bubing_lan");
    ASSERT_TRUE(drawing->LanParent);
    EXPECT_EQ(drawing->LanParent->name(), "Lan");
}

TEST_F(BattleDraw, StrokeThroughTheCameraRay) {
    world->input().pointerPress(screenOf({0, 0, -3}));
    step(5);  // holding still places one
    ASSERT_EQ(placed(), 1u);
    Vec3 first = drawing->lan_people_list[0]->position();
    EXPECT_NEAR(first.x, 0, 0.05f);
    EXPECT_NEAR(first.z, -3, 0.05f);
    EXPECT_EQ(drawing->lan_people_list[0]->parent(), drawing->LanParent.get());
    EXPECT_EQ(drawing->lan_people_list[0]->tag(), "lan");
    // 1.4 from the first soldier is inside the 1.5 spacing, so the stroke adds nobody; the next
    // move to 1.6 is just past it.
    world->input().pointerMove(screenOf({1.4f, 0, -3}));
    step(3);
    EXPECT_EQ(placed(), 1u);
    world->input().pointerMove(screenOf({1.6f, 0, -3}));
    step(3);
    EXPECT_EQ(placed(), 2u);
    world->input().pointerMove(screenOf({4, 0, -7}));
    step(3);
    EXPECT_EQ(placed(), 3u);
    // The ray now meets the first soldier's body before the ground: nothing is placed there.
    world->input().pointerMove(screenOf({0, 1, -3}));
    // The last soldier stands near (4, 0, -7), far enough away for the spacing rule to allow a new
    // one, so it is the body in the way that prevents it.
    step(3);
    EXPECT_EQ(placed(), 3u);
    // Off the ground, or on the enemy's half: nothing.
    world->input().pointerMove(screenOf({0, 0, 5}));
    step(3);
    EXPECT_EQ(placed(), 3u);
    world->input().pointerRelease();
    // Not in the drawing phase: nothing.
    drawing->isDrawWar = false;
    // This spot is on the player's half and about 8 units from the last soldier, which leaves the
    // closed drawing phase as the reason for the refusal.
    world->input().pointerPress(screenOf({-4, 0, -6}));
    step(3);
    EXPECT_EQ(placed(), 3u);
}

// A hit places a soldier when it is on the ground and its z is strictly below 1.2. The third case
// uses z = -3, well within the limit, so the untagged wall alone decides it.
TEST_F(BattleDraw, HitRule) {
    struct Case {
        const char* what;
        Vec3 point;
        bool onGround;
        bool places;
    };
    const Case cases[] = {
        {"z exactly 1.2", {0, 0, 1.2f}, true, false},
        {"z 1.19", {0, 0, 1.19f}, true, true},
        {"not the ground", {0, 0, -3}, false, false},
    };
    for (const Case& c : cases) {
        // Each case needs an empty list, or the soldier placed at z = 1.19 would still be counted
        // in the case after it.
        reset();
        engine::SceneObject* wall = world->createObject("wall");
        wall->addComponent<engine::BoxCollider>();
        drawing->drawAt(hitAt(c.point, c.onGround ? nullptr : wall));
        EXPECT_EQ(placed(), c.places ? 1u : 0u) << c.what;
    }
}

TEST_F(BattleDraw, SpacingFromTheLastSoldierOnly) {
    drawing->drawAt(hitAt({0, 0, 0}));
    drawing->drawAt(hitAt({1.5f, 0, 0}));
    EXPECT_EQ(placed(), 1u) << "exactly 1.5 is too near";
    // The refused point at 1.5 left no trace, so this distance is again measured from the soldier
    // at 0: 1.5001 is just over the strict limit.
    drawing->drawAt(hitAt({1.5001f, 0, 0}));
    EXPECT_EQ(placed(), 2u);
    // Turning back: only the last one counts, so this lands on top of the first.
    drawing->drawAt(hitAt({0, 0, 0}));
    // The last soldier is at x = 1.5001, so going back to 0 is again 1.5001 away and passes,
    // although the first soldier stands on that very spot.
    EXPECT_EQ(placed(), 3u);
}

TEST_F(BattleDraw, BudgetAndUndo) {
    manager->game_power = 10;  // infantry costs 5
    // The points are 2 apart, so spacing allows all three and the budget decides: 10 - 5 - 5 = 0
    // leaves nothing for the third. Spending down to exactly zero is allowed.
    for (float x : {-4.0f, -2.0f, 0.0f}) drawing->drawAt(hitAt({x, 0, -2}));
    EXPECT_EQ(placed(), 2u);
    EXPECT_EQ(manager->game_power, 0);
    drawing->BackLast();
    EXPECT_EQ(manager->game_power, 5);
    EXPECT_EQ(placed(), 1u);
    // The undo returned 5 and made the soldier at x = -4 the last one again, so both price and
    // spacing allow one more.
    drawing->drawAt(hitAt({3, 0, -2}));
    EXPECT_EQ(placed(), 2u);
    EXPECT_EQ(manager->game_power, 0);
    step();
    // Three soldiers were created and one was undone, so after a frame two objects must be left
    // under LanParent.
    EXPECT_EQ(drawing->LanParent->childCount(), 2u);
}

TEST_F(BattleDraw, UndoRefundsTheSoldiersOwnType) {
    drawing->drawAt(hitAt({0, 0, -2}));  // infantry, 5
    drawing->OnSelectPrefab(4);          // artillery, 6
    EXPECT_EQ(drawing->needPower, 6);
    EXPECT_EQ(drawing->prefab_ren, "Peoples/lan/paobing_lan");
    EXPECT_EQ(manager->game_power, 95);
    // The refund has to be the infantry's 5, giving 95 + 5 = 100. Using the price now selected
    // would give 101.
    drawing->BackLast();
    EXPECT_EQ(manager->game_power, 100);
    drawing->BackLast();  // nothing left: nothing happens
    EXPECT_EQ(manager->game_power, 100);
    EXPECT_EQ(placed(), 0u);
}

TEST_F(BattleDraw, UndoAfterTheLastSoldierFellRefundsNothing) {
    drawing->drawAt(hitAt({0, 0, -2}));
    drawing->drawAt(hitAt({3, 0, -2}));
    // An ObjectRef turns false once its object is destroyed, so it can tell later whether the
    // first soldier was spared.
    engine::ObjectRef first = drawing->lan_people_list[0];
    world->destroy(drawing->lan_people_list[1].get());  // killed in battle
    step();
    drawing->BackLast();
    // Two infantry cost 10 of the 100, and the power stays at 90 because a fallen soldier is not
    // paid back.
    EXPECT_EQ(manager->game_power, 90);
    EXPECT_EQ(placed(), 1u) << "the dead entry is dropped";
    EXPECT_TRUE(first) << "and nobody else is undone";
}

TEST_F(BattleDraw, ClearingAndDevelopmentKeys) {
    drawing->OnSelectPrefab(2);
    drawing->drawAt(hitAt({0, 0, -2}));
    drawing->drawAt(hitAt({3, 0, -2}));
    drawing->drawAt(hitAt({-3, 0, -2}));
    // Type 2 costs 3 each, so 100 - 9 = 91; the undo below gives 3 back, and the clear leaves the
    // 94 as it is.
    EXPECT_EQ(manager->game_power, 91);
    world->input().pressKey("Y");  // undo
    step();
    world->input().releaseKey("Y");
    EXPECT_EQ(placed(), 2u);
    EXPECT_EQ(manager->game_power, 94);
    world->input().pressKey("D");  // clear: nothing back, infantry again
    step();
    world->input().releaseKey("D");
    step();
    EXPECT_EQ(placed(), 0u);
    EXPECT_EQ(manager->game_power, 94);
    EXPECT_EQ(drawing->select_number, 1);
    EXPECT_EQ(drawing->LanParent->childCount(), 0u);
}

TEST_F(BattleDraw, TypesOutsideOneToFourKeepTheSelection) {
    // Starting from type 3 and not from the default 1 exposes a bad number that falls back to
    // infantry.
    drawing->OnSelectPrefab(3);
    for (int bad : {0, 5, -1}) {
        drawing->OnSelectPrefab(bad);
        EXPECT_EQ(drawing->select_number, 3);
        EXPECT_EQ(drawing->needPower, 4);
        EXPECT_EQ(drawing->prefab_ren, "Peoples/lan/dunpaibing_lan");
    }
}

TEST_F(BattleDraw, StatsFollowTheUpgradeStepWhenPlaced) {
    world->prefs().setInt(game::DataEvents::Data_UpGrade_Total_Number, 2);
    drawing->drawAt(hitAt({0, 0, -2}));
    world->prefs().setInt(game::DataEvents::Data_UpGrade_Total_Number, 3);
    drawing->drawAt(hitAt({3, 0, -2}));
    world->prefs().setInt(game::DataEvents::Data_UpGrade_Total_Number, 40);  // past the table: last row
    drawing->drawAt(hitAt({6, 0, -2}));
    // The checks run after the stored step has changed twice, so 102 here shows that a soldier
    // keeps the stats he was placed with. Step 40 gives the same 103 as step 3.
    EXPECT_FLOAT_EQ(soldier(0)->blood, 102);
    EXPECT_FLOAT_EQ(soldier(0)->attack, 12);
    EXPECT_FLOAT_EQ(soldier(1)->blood, 103);
    EXPECT_FLOAT_EQ(soldier(1)->attack, 13);
    EXPECT_FLOAT_EQ(soldier(2)->blood, 103);
    EXPECT_EQ(soldier(0)->bing_type, 1);
}

}  // namespace
}  // namespace battle_test
