/*
 * Checks the rules by which a battle soldier (People) sets himself up, picks a target, walks,
 * strikes, takes hits, dies and celebrates. The tests spawn soldiers into a fixture world, step it
 * frame by frame and read the soldiers' public fields. Where a test needs one rule by itself, it
 * lets the soldier have his first frame, switches his frame hooks off, starts the fight and calls
 * GetTarget and then OnAnimator1 or OnGongJi by hand. That order matters: the first frame sets the
 * enemy tag, and the target must be chosen before a strike or a shot.
 */
#include <vector>

#include "engine/animation/animator.h"
#include "engine/content_error.h"
#include "game/battle/animator_event.h"
#include "game/battle/draw_energys.h"
#include "game/battle/missile.h"
#include "game/rules/game_model.h"
#include "support/battle_fixture.h"

namespace battle_test {
namespace {

using game::People;

class BattlePeople : public BattleWorld {
protected:
    // Soldiers that stand still as targets: their own frame hooks stay off.
    People* dummy(const std::string& tag, int type, const Vec3& at, float blood = 100) {
        People* p = spawn(tag, type, at, blood);
        p->setEnabled(false);
        return p;
    }
    // Soldiers neither choose nor walk before this flag is set. It works at once, without a frame
    // in between: DrawingPhaseHoldsTheWalk sees the drawing phase over right after the call.
    void fight() { manager->isFireGame = true; }
};

TEST_F(BattlePeople, FirstFrameSetUp) {
    People* p = spawn("hong", 2, {0, 0, 0});
    step();
    EXPECT_EQ(p->duifang_tag, "lan");
    EXPECT_FLOAT_EQ(p->count_range, 8.0f);
    EXPECT_FLOAT_EQ(p->speed, 2.0f);
    EXPECT_EQ(p->dis_number, 0);
    ASSERT_TRUE(p->_animator);
    ASSERT_TRUE(p->_capsuleCollider);
    EXPECT_TRUE(p->_capsuleCollider->isTrigger);
    EXPECT_FLOAT_EQ(p->_capsuleCollider->radius, 0.45f);
    EXPECT_FLOAT_EQ(p->_capsuleCollider->height, 2);
    EXPECT_EQ(p->_capsuleCollider->center, Vec3(0, 1, 0));
    ASSERT_TRUE(p->_Character);
    EXPECT_FLOAT_EQ(p->_Character->radius, 0.38f);
    EXPECT_FLOAT_EQ(p->_Character->height, 1.5f);
    EXPECT_EQ(p->_Character->center, Vec3(0, 0.75f, 0));
    auto* body = p->object().getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(spawn("lan", 1, {0, 0, 5})->duifang_tag, "");  // set on the first frame only
    // Gives the second soldier his first frame too. Nothing is checked afterwards, so only an
    // error thrown during that frame would show.
    step();
}

// One layout of enemies around a shooter at the origin. The order of the enemies counts, since it
// decides ties.
struct TargetCase {
    const char* what;
    int shooterType;
    std::vector<std::pair<int, Vec3>> enemies;  // in creation order
    int expected;                               // index into enemies
};

// Artillery (4) looks for archers (2) first, then for artillery, then for anyone; other types just
// take the nearest. In the first case the archers stand at 9 and 6, so index 3 wins at 6 although
// infantry at 2 and artillery at 3 are nearer.
TEST_F(BattlePeople, TargetChoice) {
    const TargetCase cases[] = {
        {"artillery prefers the nearest archer",
         4,
         {{1, {0, 0, 2}}, {2, {0, 0, 9}}, {4, {0, 0, 3}}, {2, {0, 0, 6}}},
         3},
        {"artillery then the nearest artillery",
         4,
         {{1, {0, 0, 2}}, {4, {0, 0, 8}}, {3, {0, 0, 3}}, {4, {0, 0, 5}}},
         3},
        {"artillery then anyone", 4, {{3, {0, 0, 7}}, {1, {0, 0, 4}}, {3, {0, 0, 5}}}, 1},
        {"infantry takes the nearest of all", 1, {{2, {0, 0, 9}}, {4, {0, 0, 3}}, {1, {0, 0, 4}}}, 1},
        {"a tie goes to the first listed", 3, {{1, {3, 0, 0}}, {2, {-3, 0, 0}}, {1, {0, 0, 3}}}, 0},
    };
    for (const TargetCase& c : cases) {
        reset();
        People* shooter = spawn("lan", c.shooterType, {0, 0, 0});
        std::vector<People*> enemies;
        for (const auto& [type, at] : c.enemies) enemies.push_back(dummy("hong", type, at));
        // Effects and projectiles of the enemy tag are no candidates, however near.
        world->createObject("near effect")->setTag("hong");
        // The frame comes before the fight, so the shooter gets his enemy tag but makes no choice
        // yet. With his hooks then off, the GetTarget below is the only scan that can set the
        // target.
        step();
        shooter->setEnabled(false);
        fight();
        shooter->GetTarget();
        EXPECT_EQ(shooter->target.get(), &enemies[size_t(c.expected)]->object()) << c.what;
        EXPECT_FLOAT_EQ(shooter->_distance,
                        Vec3::distance(enemies[size_t(c.expected)]->object().position(), {}))
            << c.what;
    }
}

TEST_F(BattlePeople, KeptTargetAndDestroyedTarget) {
    People* p = spawn("lan", 1, {0, 0, 0});
    People* a = dummy("hong", 1, {0, 0, 3});
    People* b = dummy("hong", 1, {0, 0, 20});
    step();
    p->setEnabled(false);
    fight();
    p->GetTarget();
    ASSERT_EQ(p->target.get(), &a->object());

    // The target walks away; b at 5 does not beat the stored 3.
    a->object().setPosition({0, 0, 10});
    b->object().setPosition({0, 0, 5});
    p->GetTarget();
    EXPECT_EQ(p->target.get(), &a->object());
    EXPECT_FLOAT_EQ(p->_distance, 3);
    // The soldier faces its target.
    EXPECT_NEAR(p->object().forward().z, 1, 1e-5f);

    // 2.9 is under the stored 3, so b now wins; the 5 before was not, even though a really stood
    // at 10.
    b->object().setPosition({0, 0, 2.9f});
    p->GetTarget();
    EXPECT_EQ(p->target.get(), &b->object());

    // A destroyed target resets the bar: the nearest is taken in the same scan, however far.
    world->destroy(&b->object());
    // Lets the destruction take effect. The soldier's hooks are off, so this frame does not choose
    // a new target for him.
    step();
    p->GetTarget();
    EXPECT_EQ(p->target.get(), &a->object());
    EXPECT_FLOAT_EQ(p->_distance, 10);
}

TEST_F(BattlePeople, NoEnemyKeepsNoTargetAndGoesIdle) {
    People* p = spawn("lan", 1, {0, 0, 0});
    People* e = dummy("hong", 1, {0, 0, 10});
    step();
    fight();
    step();
    EXPECT_TRUE(p->isPlayAnima);
    EXPECT_EQ(p->lastState, 2);
    world->destroy(&e->object());
    // A destroyed soldier can still be chosen until his frame is over, so the second frame is the
    // one sure to find nobody.
    step(2);
    EXPECT_FALSE(p->target);
    EXPECT_FALSE(p->isPlayAnima);
    EXPECT_EQ(p->lastState, 0);
}

TEST_F(BattlePeople, WalkBeyondNinetyPercentOfRange) {
    // Infantry range 2: it stands at 1.8 and walks at 1.81.
    struct Case {
        float distance;
        bool walks;
    };
    for (Case c : {Case{1.8f, false}, Case{1.81f, true}, Case{5, true}}) {
        reset();
        People* p = spawn("lan", 1, {0, 0, 0});
        dummy("hong", 1, {0, 0, c.distance});
        step();
        fight();
        // The first fighting frame both chooses the target and walks, so the distance moved is
        // that of a single frame.
        step();
        float moved = p->object().position().z;
        EXPECT_EQ(moved > 0, c.walks) << c.distance;
        EXPECT_EQ(p->isPlayAnima, c.walks) << c.distance;
        if (c.walks) {
            EXPECT_NEAR(moved, 2.0f * kDt, 1e-4f);  // speed x frame time
        }
    }
}

TEST_F(BattlePeople, DrawingPhaseHoldsTheWalk) {
    engine::SceneObject* d = world->createObject("DrawEnergys");
    auto* drawing = d->addComponent<game::DrawEnergys>();
    drawing->isDrawWar = true;
    People* p = spawn("lan", 1, {0, 0, 0});
    dummy("hong", 1, {0, 0, 6});
    // Several frames, so that the first one, which only sets the soldier up, cannot be what keeps
    // him standing.
    step(4);
    EXPECT_EQ(p->object().position().z, 0);
    EXPECT_FALSE(p->target);
    // The fight ends the drawing phase: now it chooses and walks.
    fight();
    EXPECT_FALSE(drawing->isDrawWar);
    step();
    EXPECT_TRUE(p->target);
    EXPECT_GT(p->object().position().z, 0);
}

// Two battles side by side, stepped in turn: a soldier goes by the stage of his own world, not by
// that of the world stepped just before. The second world's game manager is gone, so while its
// model says the fight runs its soldier still stands; the first world's soldier walks.
TEST_F(BattlePeople, EachWorldsSoldiersGoByTheirOwnStage) {
    People* walker = spawn("lan", 1, {0, 0, 0});
    dummy("hong", 1, {0, 0, 6});
    fight();
    // The fight must be started before this move: SetUp points the fixture's manager at the second
    // world, and fight() would then reach only that one.
    std::unique_ptr<engine::World> first = std::move(world);
    SetUp();  // the second world
    People* stander = spawn("lan", 1, {0, 0, 0});
    dummy("hong", 1, {0, 0, 6});
    world->destroy(&manager->object());
    step();
    // Set on the model directly and only after the manager has gone, so the phase says fighting
    // while no manager is there to act on it.
    game::rules::GameModel::Of(*world).setPhase(game::rules::Phase::Fighting);
    for (int i = 0; i < 30; ++i) {
        first->step(kDt);
        world->step(kDt);
    }
    EXPECT_GT(walker->object().position().z, 0.5f);
    EXPECT_TRUE(walker->isPlayAnima);
    EXPECT_EQ(stander->object().position().z, 0);
    EXPECT_FALSE(stander->isPlayAnima);
    // The local variable owned the first world, so walker points to nothing from here on and must
    // be checked before this.
    first.reset();
}

// The strike reaches the full range of 2, while walking stops at 1.8, so a soldier who has walked
// up to his target is within reach. The limit itself still counts: 2.0 strikes and 2.01 does not.
TEST_F(BattlePeople, MeleeStrikesUpToFullRange) {
    struct Case {
        float distance;
        bool strikes;
    };
    for (Case c : {Case{2.0f, true}, Case{2.01f, false}}) {
        reset();
        People* p = spawn("lan", 1, {0, 0, 0}, 100, 10);
        People* e = dummy("hong", 3, {0, 0, c.distance}, 100);
        step();
        p->setEnabled(false);
        fight();
        p->GetTarget();
        p->OnAnimator1();
        // Infantry (1) on a shield bearer (3): the shield bearer's row, column 1.
        EXPECT_FLOAT_EQ(e->blood, c.strikes ? 100 - 10 * units[2].a1 : 100) << c.distance;
        EXPECT_EQ(p->lastState == 1, c.strikes);
    }
}

// The first argument picks the row of the unit table and the second the column. A column outside 1
// to 4, such as 0 or 9, falls back to a4, but a row that does not exist throws.
TEST_F(BattlePeople, DamageColumns) {
    step();
    for (int ziji = 1; ziji <= 4; ++ziji) {
        const UnitRow& u = units[ziji - 1];
        const float byColumn[] = {u.a1, u.a2, u.a3, u.a4};
        for (int bieren = 1; bieren <= 4; ++bieren)
            EXPECT_FLOAT_EQ(People::AttackBFB(ziji, bieren), byColumn[bieren - 1]) << ziji << "/" << bieren;
        EXPECT_FLOAT_EQ(People::AttackBFB(ziji, 0), u.a4);
        EXPECT_FLOAT_EQ(People::AttackBFB(ziji, 9), u.a4);
    }
    EXPECT_THROW(People::AttackBFB(7, 1), engine::ContentError);
}

// Damage is the striker's attack times a factor from the victim's row in the striker's column.
// Infantry hit by a shield bearer therefore uses a3 of row 1, and the reverse blow uses a1 of row
// 3; mixing up row and column would swap the two.
TEST_F(BattlePeople, MeleeSwappedUsesTheOtherRecord) {
    People* shield = spawn("lan", 3, {0, 0, 0}, 100, 10);
    People* infantry = spawn("hong", 1, {0, 0, 1}, 100, 10);
    step();
    shield->setEnabled(false);
    infantry->setEnabled(false);
    fight();
    shield->GetTarget();
    infantry->GetTarget();
    shield->OnAnimator1();
    infantry->OnAnimator1();
    EXPECT_FLOAT_EQ(infantry->blood, 100 - 10 * units[0].a3);
    EXPECT_FLOAT_EQ(shield->blood, 100 - 10 * units[2].a1);
}

// An archer's attack tick only starts the animation. His damage comes later, when the arrow
// touches someone (see ProjectileContact), so hurting here as well would count the shot twice.
TEST_F(BattlePeople, RangedTickAnimatesButDoesNoDamage) {
    People* archer = spawn("lan", 2, {0, 0, 0});
    People* e = dummy("hong", 1, {0, 0, 5});
    step();
    archer->setEnabled(false);
    fight();
    archer->GetTarget();
    archer->OnAnimator1();
    EXPECT_EQ(archer->lastState, 1);
    EXPECT_FLOAT_EQ(e->blood, 100);
}

// At 1.5 the soldier is already inside 1.8 and strikes without walking. The checks fall around
// 0.95 s, 1.05 s and 2.05 s, giving no blow, one and two; the target has 1000 blood to outlast
// them.
TEST_F(BattlePeople, AttackTickRunsAfterOneSecondThenEveryFireTime) {
    People* p = spawn("lan", 1, {0, 0, 0}, 100, 10);
    People* e = dummy("hong", 1, {0, 0, 1.5f}, 1000);
    fight();
    step();  // first frame: the tick is scheduled
    stepSeconds(0.95f);
    EXPECT_FLOAT_EQ(e->blood, 1000);
    stepSeconds(0.1f);
    EXPECT_FLOAT_EQ(e->blood, 1000 - 10 * units[0].a1);
    stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(e->blood, 1000 - 20 * units[0].a1);
    (void)p;
}

// A soldier dies at blood 0 or less, or below a height of -20; exactly -20 still lives. Only the
// two team tags leave a death effect, while other tags die without one.
TEST_F(BattlePeople, Death) {
    struct Case {
        const char* tag;
        float blood;
        float y;
        bool dies;
        const char* effect;
    };
    const Case cases[] = {
        {"hong", 0, 0, true, "siwang_hong"},        {"lan", -3, 0, true, "siwang_lan"},
        {"lan", 0.01f, 0, false, nullptr},          {"hong", 50, -20, false, nullptr},
        {"hong", 50, -20.01f, true, "siwang_hong"}, {"Untagged", 0, 0, true, nullptr},
        {"scenery", 0, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        reset();
        People* p = spawn(c.tag, 1, {0, c.y, 0}, c.blood);
        // Turns empty when the object is destroyed, so the check never has to touch p, which may
        // be gone by then.
        engine::ObjectRef ref(&p->object());
        step(2);
        EXPECT_EQ(!ref, c.dies) << c.tag << " " << c.blood << " " << c.y;
        // Both effects are counted together, so one of the wrong team would be noticed too.
        size_t effects = countNamed("siwang_hong") + countNamed("siwang_lan");
        EXPECT_EQ(effects, c.effect ? 1u : 0u) << c.tag;
        if (c.effect) {
            EXPECT_EQ(countNamed(c.effect), 1u);
            stepSeconds(2.05f);
            EXPECT_EQ(countNamed(c.effect), 0u) << "the effect goes after 2 s";
        }
    }
}

// Contact hurts only if the object carries the enemy's tag, has a Missile and that missile is an
// arrow (type 2). A stone (type 4) does nothing through this path.
TEST_F(BattlePeople, ProjectileContact) {
    struct Case {
        const char* what;
        const char* missileTag;
        int missileType;
        bool hasMissile;
        bool hurts;
    };
    const Case cases[] = {
        {"enemy arrow", "hong", 2, true, true},
        {"own-team arrow", "lan", 2, true, false},
        {"enemy stone", "hong", 4, true, false},
        {"untagged arrow", "Untagged", 2, true, false},
        {"enemy object without a projectile", "hong", 2, false, false},
    };
    for (const Case& c : cases) {
        reset();
        People* p = spawn("lan", 3, {0, 0, 0}, 100);
        step();
        engine::SceneObject* shot = world->createObject("shot");
        shot->setTag(c.missileTag);
        auto* box = shot->addComponent<engine::BoxCollider>();
        if (c.hasMissile) {
            auto* m = shot->addComponent<game::Missile>();
            m->attack = 10;
            m->bing_type = c.missileType;
        }
        // The hook is called directly with the collider, so the result does not depend on the
        // physics finding an overlap.
        p->onTriggerEnter(*box);
        // A shield bearer hit by an archer: its own row, column 2.
        EXPECT_FLOAT_EQ(p->blood, c.hurts ? 100 - 10 * units[2].a2 : 100) << c.what;
    }
}

// On victory the soldier takes the pose and disables himself. With his frame hooks off, the checks
// for death and walking no longer run, which is why blood of -5 leaves him standing.
TEST_F(BattlePeople, VictoryPoseOnceThenStays) {
    People* p = spawn("lan", 1, {0, 0, 0}, 30);
    dummy("hong", 1, {0, 0, 8});
    step();
    fight();
    step();
    manager->isFireGame = false;
    manager->isPlayerSL = true;
    step();
    EXPECT_EQ(p->lastState, 3);
    EXPECT_FALSE(p->enabled());
    // The pose is requested in one frame and is the animator's current state after the next.
    step();
    EXPECT_EQ(p->_animator->currentState(), "shengli");
    // A late hit lowers blood, but the victor neither dies nor moves.
    p->blood = -5;
    Vec3 at = p->object().position();
    step(3);
    EXPECT_FALSE(p->isDestroyed());
    EXPECT_EQ(p->object().position(), at);
}

TEST_F(BattlePeople, AnimatorEventConsumesEveryCommand) {
    People* p = spawn("lan", 1, {0, 0, 0});
    People* e = dummy("hong", 1, {0, 0, 1.5f}, 1000);
    fight();
    step();
    stepSeconds(1.05f);
    ASSERT_EQ(p->lastState, 1);
    EXPECT_EQ(p->_animator->currentState(), "gongji");
    // The animator's State is a command that goes back to -1 once carried out, whereas lastState
    // on the soldier keeps 1 as the last one given.
    EXPECT_EQ(p->_animator->getInteger("State"), -1);
    EXPECT_EQ(game::AnimatorEvent::hashToName.at(engine::Animator::stringToHash("zuo")), "zuo");
    EXPECT_EQ(game::AnimatorEvent::hashToName.size(), 4u);
    EXPECT_EQ(game::AnimatorEvent::statePropertyId, engine::Animator::stringToHash("State"));
    (void)e;
}

// What a soldier type releases; factor is the arc height per unit of distance to the target.
struct ReleaseCase {
    int type;
    const char* name;  // projectile object name, or null for none
    float factor;
};

TEST_F(BattlePeople, ProjectileRelease) {
    const ReleaseCase cases[] = {{2, "jian", 0.3f}, {4, "shitou", 0.6f}, {1, nullptr, 0}, {3, nullptr, 0}};
    for (const ReleaseCase& c : cases) {
        reset();
        // Cleared for each case, so the single log line counted below comes from this release.
        engine::log::clear();
        People* p = spawn("hong", c.type, {1, 0, 0}, 100, 17);
        dummy("lan", 1, {1, 0, -5});
        step();
        p->setEnabled(false);
        fight();
        p->GetTarget();
        p->OnGongJi();
        // The line is logged for melee types too, although they release nothing.
        EXPECT_EQ(engine::log::count("攻击======步兵  盾兵 ===============hong    type== " +
                                     std::to_string(c.type)),
                  1u);
        engine::SceneObject* shot = c.name ? world->find(c.name) : nullptr;
        EXPECT_EQ(shot != nullptr, c.name != nullptr) << c.type;
        if (shot) {
            auto* m = shot->getComponent<game::Missile>();
            // The projectile takes its shooter's tag, by which a soldier it touches tells an
            // enemy's arrow from one of his own team.
            EXPECT_EQ(shot->tag(), "hong");
            EXPECT_EQ(shot->position(), Vec3(1, 0, 0));
            EXPECT_EQ(m->target.get(), p->target.get());
            // The target stands 5 away, so an arrow rises 5 x 0.3 = 1.5 and a stone 5 x 0.6 = 3.
            EXPECT_FLOAT_EQ(m->height, 5 * c.factor);
            EXPECT_FLOAT_EQ(m->attack, 17);
            EXPECT_EQ(m->bing_type, c.type);
        }
        EXPECT_EQ(countNamed("jian") + countNamed("shitou"), c.name ? 1u : 0u);
    }
}

// The fight has not started, so the archer has no target: the release is still logged, but no
// arrow is made.
TEST_F(BattlePeople, ReleaseWithoutTargetOnlyLogs) {
    engine::log::clear();
    People* p = spawn("lan", 2, {0, 0, 0});
    step();
    p->OnGongJi();
    EXPECT_EQ(engine::log::count("type== 2"), 1u);
    EXPECT_EQ(countNamed("jian"), 0u);
}

}  // namespace
}  // namespace battle_test
