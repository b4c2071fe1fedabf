/*
 * Checks how a level's layout text becomes the player's army on a battlefield, and how that army
 * is replaced or removed. Tests build a field of numbered markers, add the SceneManage component,
 * which collects the markers at once, and step a frame so that soldiers appear under the Hong
 * object. Objects that are destroyed last until the end of the frame, so counts are taken before
 * and after a step on purpose.
 */
#include "engine/input.h"
#include "engine/log.h"
#include "engine/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "game/battle/scene_manage.h"
#include "support/battle_fixture.h"

namespace battle_test {
namespace {

using game::People;
using game::SceneManage;

// Adds battlefield building and layout editing to the shared battle fixture. Tests that loop over
// cases call reset() first so that each starts from a fresh world.
class BattleArmy : public BattleWorld {
protected:
    // A battlefield as the game manager builds one: markers under "weizhi", then the component.
    engine::SceneObject* battlefield(int markers) {
        json weizhi = {{"name", "weizhi"}, {"children", json::array()}};
        // Markers stand two units apart, so four of them lie at x = -5, -3, -1 and 1, and a
        // soldier can be matched to its marker by position. They carry a collider and a renderer
        // so that a test can see both being taken out of play.
        for (int i = 0; i < markers; ++i)
            weizhi["children"].push_back(
                {{"name", "pos" + std::to_string(i)},
                 {"position", {-5 + 2 * i, 0, 3}},
                 {"components", {{{"type", "BoxCollider"}}, {{"type", "MeshRenderer"}, {"mesh", "box"}}}}});
        return world->build({{"name", "scene"}, {"children", {weizhi}}}, nullptr, "test battlefield");
    }
    SceneManage* army(engine::SceneObject* field) { return field->addComponent<SceneManage>(); }
    void setLayout(int level, const std::string& layout) {
        // Copies the level's record and swaps the copy into the table, which changes the layout
        // text and keeps the other fields. Call it before the build that reads that level.
        auto r = std::make_shared<game::data::LevelBase>(game::DataManager::LevelRecord(level));
        r->AllPos = layout;
        game::DataManager::cfg_LevelBase_list()[level] = r;
    }
    std::vector<People*> soldiers(SceneManage* s) {
        std::vector<People*> out;
        // Skips references whose soldier has been destroyed, so the result may be shorter than the
        // list.
        for (auto& ref : s->hong_people_list)
            if (ref) out.push_back(ref->getComponent<People>());
        return out;
    }
};

TEST_F(BattleArmy, LayoutOnFourSpawnPoints) {
    engine::SceneObject* field = battlefield(4);
    // The shared instance and the marker list are ready as soon as the component is added; the
    // soldiers wait for the first step.
    SceneManage* s = army(field);
    EXPECT_EQ(SceneManage::Instance.get(), s);
    ASSERT_EQ(s->all_pos_list.size(), 4u);
    step();  // level 1: "0,1,0,4"
    // The zeros leave markers 0 and 2 empty, so types 1 and 4 stand at markers 1 and 3.
    ASSERT_EQ(s->hong_people_list.size(), 2u);
    engine::SceneObject* hong = world->find("Hong");
    ASSERT_NE(hong, nullptr);
    EXPECT_EQ(hong->childCount(), 2u);
    struct Expect {
        int type, marker;
        float blood, attack;
    };
    const Expect expected[] = {{1, 1, 100, 10}, {4, 3, 80, 25}};
    for (size_t i = 0; i < 2; ++i) {
        engine::SceneObject* o = s->hong_people_list[i].get();
        People* p = o->getComponent<People>();
        EXPECT_EQ(p->bing_type, expected[i].type);
        EXPECT_EQ(o->tag(), "hong");
        EXPECT_EQ(o->parent(), hong);
        EXPECT_EQ(o->position(), s->all_pos_list[size_t(expected[i].marker)]->position());
        EXPECT_NEAR(o->forward().z, -1, 1e-5f);  // half a turn
        EXPECT_FLOAT_EQ(p->blood, expected[i].blood);
        EXPECT_FLOAT_EQ(p->attack, expected[i].attack);
    }
    // The markers stay as invisible, non-colliding points.
    for (auto& marker : s->all_pos_list) {
        EXPECT_EQ(marker->getComponent<engine::BoxCollider>(), nullptr);
        EXPECT_FALSE(marker->getComponent<engine::MeshRenderer>()->enabled());
    }
}

TEST_F(BattleArmy, Layouts) {
    struct Case {
        const char* layout;
        std::vector<int> types;  // per spawn point, 0 empty
    };
    // Negative numbers count as empty, just like 0, and blanks around a number are ignored.
    const Case cases[] = {
        {"-1,2,0,-7", {0, 2, 0, 0}},
        {"3, 1 ,4,2", {3, 1, 4, 2}},
        {"1,0,0,0,0,0", {1, 0, 0, 0}},  // empty pieces past the last spawn point are fine
    };
    for (const Case& c : cases) {
        reset();
        setLayout(1, c.layout);
        SceneManage* s = army(battlefield(4));
        step();
        std::vector<int> got(4, 0);
        for (auto& ref : s->hong_people_list) {
            // Works back from each soldier's exact position to its marker, so the result shows the
            // type at each point and not merely how many were made.
            for (size_t i = 0; i < 4; ++i)
                if (s->all_pos_list[i]->position() == ref->position())
                    got[i] = ref->getComponent<People>()->bing_type;
        }
        EXPECT_EQ(got, c.types) << c.layout;
    }
}

TEST_F(BattleArmy, BrokenLayoutIsReportedAndKeepsTheStandingArmy) {
    // In turn: a type beyond 4, a piece that is not a number, a soldier for a fifth point where
    // four exist, and an empty text.
    const char* broken[] = {"1,7,0,0", "1,x,0,0", "1,0,0,0,2", ""};
    for (const char* layout : broken) {
        reset();
        SceneManage* s = army(battlefield(4));
        step();
        ASSERT_EQ(s->hong_people_list.size(), 2u);
        // The bad text goes to level 2, so the army already standing from level 1 is what has to
        // survive.
        setLayout(2, layout);
        // Cleared so that the count below reflects this rebuild alone.
        engine::log::clear();
        EXPECT_FALSE(world->runGuarded("rebuild", [&] { s->OnCreatePeople(2); })) << layout;
        EXPECT_GE(engine::log::count("AllPos"), 1u) << layout;
        // Old soldiers would leave at the end of a frame, so the army is counted after one.
        step();
        EXPECT_EQ(world->find("Hong")->childCount(), 2u) << layout;
    }
}

TEST_F(BattleArmy, RebuildReplacesTheArmyAtTheEndOfTheFrame) {
    SceneManage* s = army(battlefield(4));
    step();
    // Copied out before the rebuild refills the list, to follow the old soldiers until they are
    // gone.
    std::vector<engine::ObjectRef> old(s->hong_people_list.begin(), s->hong_people_list.end());
    s->OnCreatePeople(2);  // "2,0,3"
    engine::SceneObject* hong = world->find("Hong");
    EXPECT_EQ(hong->childCount(), 4u);  // the old two go at the end of the frame
    step();
    EXPECT_EQ(hong->childCount(), 2u);
    for (auto& ref : old) EXPECT_FALSE(ref);
    auto now = soldiers(s);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0]->bing_type, 2);
    EXPECT_FLOAT_EQ(now[0]->blood, 120);
    EXPECT_EQ(now[1]->bing_type, 3);
    // A level past the table plays its last row.
    s->OnCreatePeople(9);
    step();
    EXPECT_EQ(soldiers(s).size(), 2u);
    EXPECT_FLOAT_EQ(soldiers(s)[0]->blood, 120);
}

TEST_F(BattleArmy, SelectPrefab) {
    SceneManage* s = army(battlefield(1));
    EXPECT_EQ(s->OnSelectPrefab(5), "");  // nothing loaded yet
    EXPECT_EQ(s->OnSelectPrefab(3), "Peoples/hong/dunpaibing_hong");
    // 0 selects no prefab: the number is stored, but the path of the last valid choice is kept.
    EXPECT_EQ(s->OnSelectPrefab(0), "Peoples/hong/dunpaibing_hong");
    EXPECT_EQ(s->select_number, 0);
    // Stats for a type outside 1 to 4 leave the soldier alone.
    People* p = spawn("hong", 1, {0, 0, 0}, 5, 6);
    // Type 7 has no stats, so blood keeps the 5 it was spawned with. The next call, level 2 and
    // type 4, gives 160 blood against 80 at level 1.
    s->GetAttackBlood(1, 7, &p->object());
    EXPECT_FLOAT_EQ(p->blood, 5);
    s->GetAttackBlood(2, 4, &p->object());
    EXPECT_FLOAT_EQ(p->blood, 160);
    EXPECT_FLOAT_EQ(p->attack, 25);
}

TEST_F(BattleArmy, InstanceAfterABattlefieldRebuild) {
    engine::SceneObject* first = battlefield(4);
    SceneManage* a = army(first);
    step();
    engine::ObjectRef oldHong(a->HongParent.get());
    engine::ObjectRef oldSoldier(a->hong_people_list[0].get());
    // As the game manager does: the old battlefield goes, the new one's component comes in the same frame.
    world->destroy(first);
    SceneManage* b = army(battlefield(4));
    EXPECT_EQ(SceneManage::Instance.get(), b);
    step();  // the old one is disabled at the end of this frame
    // The old component's shutdown must not clear an instance that already belongs to its
    // successor.
    EXPECT_EQ(SceneManage::Instance.get(), b);
    EXPECT_FALSE(oldHong);
    EXPECT_FALSE(oldSoldier);
    step();
    EXPECT_EQ(SceneManage::Instance.get(), b);
    EXPECT_EQ(b->HongParent->childCount(), 2u);
    // Its own destruction clears the shared instance.
    world->destroy(&b->object());
    step();
    EXPECT_FALSE(SceneManage::Instance);
}

TEST_F(BattleArmy, DevelopmentKeysChangeTheLevel) {
    SceneManage* s = army(battlefield(4));
    step();
    // S at level 1 does nothing.
    world->input().pressKey("S");
    step();
    world->input().releaseKey("S");
    EXPECT_EQ(manager->game_Level, 1);
    EXPECT_EQ(soldiers(s).size(), 2u);

    world->input().pressKey("A");
    step();
    world->input().releaseKey("A");
    EXPECT_EQ(manager->game_Level, 2);
    EXPECT_EQ(world->prefs().getInt(game::DataEvents::Data_Game_Level), 2);
    // The key press rebuilt the army during the last frame; a further step makes sure the old
    // soldiers are gone before counting.
    step();
    ASSERT_EQ(soldiers(s).size(), 2u);
    EXPECT_EQ(soldiers(s)[0]->bing_type, 2);

    world->input().pressKey("S");
    step();
    world->input().releaseKey("S");
    EXPECT_EQ(manager->game_Level, 1);
    // The level is kept in the manager and in the stored preferences, and the two must agree after
    // each key.
    EXPECT_EQ(world->prefs().getInt(game::DataEvents::Data_Game_Level), 1);
}

}  // namespace
}  // namespace battle_test
