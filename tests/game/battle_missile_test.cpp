/*
 * Follows Missile projectiles, arrows and stones, from release through flight to landing and
 * damage. A test creates one from a template, aims it and sets its height, type and attack; its
 * first frame then builds the path and takes the first step along it. Further frames move it until
 * ismove turns false at the end of the arc. After that an arrow lies there for a while and loses
 * its tag, and a stone splashes through OnPaoDanSH. The waiting loops check path as well as
 * ismove, because before the first frame there is no path and a missile that has not started must
 * not pass for one that has landed.
 */
#include <cmath>

#include "engine/content_error.h"
#include "engine/log.h"
#include "game/battle/missile.h"
#include "support/battle_fixture.h"

namespace battle_test {
namespace {

using game::Missile;
using game::People;

// Adds two helpers to the battle world: one releases a projectile, the other puts up a soldier who
// does not act.
class BattleMissile : public BattleWorld {
protected:
    // A projectile as the shooter releases it.
    Missile* release(const char* templatePath, const std::string& tag, const Vec3& from,
                     engine::SceneObject* target, float height, int type, float attack = 10) {
        // The launch happens in a later frame, so everything set here, from the tag to the attack,
        // is in place before the path is built from it.
        engine::SceneObject* o = world->instantiate(templatePath, from, engine::Quat{});
        o->setTag(tag);
        auto* m = o->getComponent<Missile>();
        m->aimAt(target);
        m->height = height;
        m->bing_type = type;
        m->attack = attack;
        return m;
    }
    // With its People component disabled the soldier does not walk or fight, so distances stay as
    // the test set them. He can still be aimed at and still loses blood to a splash.
    People* dummy(const std::string& tag, int type, const Vec3& at, float blood = 100) {
        People* p = spawn(tag, type, at, blood);
        p->setEnabled(false);
        return p;
    }
};

TEST_F(BattleMissile, LaunchAimsBehindTheTargetAndFliesHalfTheArcTime) {
    People* t = dummy("hong", 1, {4, 0, 0});
    t->object().setLocalEulerAngles({0, 90, 0});  // facing +x: "behind" is toward the shooter
    Missile* m = release("Effects/jian", "lan", {0, 0, 0}, &t->object(), 4.9f, 2);
    step();
    ASSERT_TRUE(m->path);
    EXPECT_TRUE(m->ismove);
    EXPECT_TRUE(m->path->isClampStartEnd);
    // The aim point lies 0.4 behind the target. He stands at x = 4 and faces +x, so behind him is
    // 4 - 0.4 = 3.6.
    EXPECT_NEAR(m->path->end().x, 3.6f, 1e-5f);
    const float total = m->path->totalTime();
    // The launch frame already takes the first step; after that one step of 2 x dt per frame.
    int frames = 1;
    while (m->ismove && frames < 1000) {
        step();
        ++frames;
    }
    // The missile moves along its path by twice the frame time, so an arc of totalTime() seconds
    // is over in half of that.
    float flown = frames * kDt;
    // Float steps may need one frame more than the exact half.
    EXPECT_NEAR(flown, total / 2, 1.5f * kDt);
    // An exact comparison works because the path is clamped: the last step may overshoot the total
    // time but is pinned to the end point itself.
    EXPECT_EQ(m->object().position(), m->path->end());
    // It faced forward along the arc on the way down.
    EXPECT_GT(m->object().forward().x, 0);
}

TEST_F(BattleMissile, LaunchDoesNotMoveAndFacesOneFrameAhead) {
    step();  // a frame time to look ahead by
    People* t = dummy("hong", 1, {0, 0, 6});
    Missile* m = release("Effects/shitou", "lan", {0, 0, 0}, &t->object(), 3.6f, 4);
    // Disabled, the missile gets no frame updates, and start() is called by hand. A normal step
    // would launch it and move it at once, hiding where the launch alone leaves it.
    m->setEnabled(false);
    m->start();
    EXPECT_EQ(m->object().position(), Vec3(0, 0, 0));
    // The flight begins at the origin, so the point one frame ahead on the arc is also the
    // direction to it and only needs normalizing.
    Vec3 ahead = m->path->GetPosition(world->time().deltaTime).normalized();
    EXPECT_NEAR(m->object().forward().y, ahead.y, 1e-4f);
    EXPECT_NEAR(m->object().forward().z, ahead.z, 1e-4f);
}

TEST_F(BattleMissile, UntaggedQuarterOfASecondOfRealTimeAfterLanding) {
    // The same wait must come out at normal speed, in slow motion and sped up, which holds only if
    // it is counted in unscaled time.
    for (float scale : {1.0f, 0.25f, 3.0f}) {
        reset();
        People* t = dummy("hong", 1, {0, 0, 3});
        Missile* m = release("Effects/jian", "lan", {0, 0, 0}, &t->object(), 0.9f, 2);
        world->time().timeScale = scale;
        int guard = 0;
        while (!(m->path && !m->ismove) && ++guard < 2000) step();
        ASSERT_FALSE(m->ismove);
        const double landed = world->time().unscaledTime;
        // The tag must survive every frame that ends less than 0.195 real seconds after landing,
        // and be gone two frames later. Adding kDt looks one frame ahead, so the loop stops before
        // stepping over that bound.
        while (world->time().unscaledTime + kDt - landed < 0.195) {
            step();
            ASSERT_EQ(m->object().tag(), "lan") << scale;
        }
        step(2);
        EXPECT_EQ(m->object().tag(), "Untagged") << scale;
    }
}

TEST_F(BattleMissile, LandedArrowGoesAfterTwoSeconds) {
    People* t = dummy("hong", 1, {0, 0, 2});
    Missile* m = release("Effects/jian", "lan", {0, 0, 0}, &t->object(), 0.6f, 2);
    // The arrow is destroyed during this test, so it is watched through an ObjectRef, which turns
    // false, and not through the raw pointer m, which would dangle.
    engine::ObjectRef arrow(&m->object());
    while (!(m->path && !m->ismove)) step();
    stepSeconds(1.9f);
    EXPECT_TRUE(arrow);
    stepSeconds(0.2f);
    EXPECT_FALSE(arrow);
}

// The splash takes in soldiers nearer than 1.2 to the stone, whatever their team: 1.19 on either
// side is hit, exactly 1.2 is not.
TEST_F(BattleMissile, StoneSplashHitsBothTeamsStrictlyInsideRange) {
    engine::log::clear();
    struct Victim {
        const char* tag;
        int type;
        float dx;
        bool hit;
    };
    const Victim victims[] = {
        {"lan", 1, 1.19f, true},  {"lan", 2, -1.19f, true}, {"hong", 3, 1.19f, true}, {"hong", 4, 0, true},
        {"hong", 1, 1.2f, false}, {"lan", 3, -1.2f, false}, {"hong", 2, 5, false},
    };
    std::vector<People*> people;
    for (const Victim& v : victims) people.push_back(dummy(v.tag, v.type, {v.dx, 0, 0}));
    engine::SceneObject* stone = world->instantiate("Effects/shitou", {0, 0, 0}, engine::Quat{});
    // The stone belongs to the red side, yet the table expects red soldiers to be hurt as well as
    // blue ones.
    stone->setTag("hong");
    auto* m = stone->getComponent<Missile>();
    // This stone is never aimed or launched. It stays at the origin and OnPaoDanSH is called
    // directly, so the distances in the table are exact.
    m->setEnabled(false);
    m->attack = 20;
    m->bing_type = 4;
    m->OnPaoDanSH();
    for (size_t i = 0; i < people.size(); ++i) {
        // Every defender type through its own Attack4.
        float expected = victims[i].hit ? 100 - 20 * units[victims[i].type - 1].a4 : 100;
        EXPECT_FLOAT_EQ(people[i]->blood, expected) << i;
    }
    // One line per red soldier hit, by its index in the red list.
    EXPECT_EQ(engine::log::count("<color=red>红色 死亡====</color>"), 2u);
    // The red soldiers were created in table order, so the two that are hit have indexes 0 and 1.
    // The count above matches the common beginning of both lines and so finds two.
    EXPECT_EQ(engine::log::count("<color=red>红色 死亡====</color>0"), 1u);
    EXPECT_EQ(engine::log::count("<color=red>红色 死亡====</color>1"), 1u);
    step();
    // The splash leaves an explosion object, zhadan, and both it and the stone must have gone
    // about two seconds later.
    EXPECT_EQ(countNamed("zhadan"), 1u);
    stepSeconds(2.05f);
    EXPECT_EQ(countNamed("zhadan"), 0u);
    EXPECT_EQ(countNamed("shitou"), 0u);
}

TEST_F(BattleMissile, StoneLandsThenSplashesAndLogs) {
    engine::log::clear();
    People* t = dummy("hong", 1, {0, 0, 4});
    People* near = dummy("hong", 2, {0, 0, 3.2f});  // 0.4 behind the target is (0, 0, 3.6)
    Missile* m = release("Effects/shitou", "lan", {0, 0, 0}, &t->object(), 2.4f, 4, 10);
    t->object().setLocalEulerAngles({0, 0, 0});
    while (!(m->path && !m->ismove)) step();
    EXPECT_EQ(engine::log::count("<color=red> 我是炮兵 </color>"), 1u);
    // The stone lands at z = 3.6, which is 0.4 from the target at 4 and 0.4 from the other soldier
    // at 3.2, so both are well inside the splash.
    EXPECT_FLOAT_EQ(t->blood, 100 - 10 * units[0].a4);
    EXPECT_FLOAT_EQ(near->blood, 100 - 10 * units[1].a4);
    step(5);
    EXPECT_EQ(engine::log::count("<color=red> 我是炮兵 </color>"), 1u) << "the splash acts once";
}

TEST_F(BattleMissile, TargetGoneBeforeLaunchStillLandsWhereItWasAimed) {
    for (const char* path : {"Effects/jian", "Effects/shitou"}) {
        reset();
        People* t = dummy("hong", 1, {2, 0, 5});
        // "Effects/" is eight characters long, so path[8] is the first letter of the template's
        // name: 'j' means the arrow, type 2, and otherwise it is the stone, type 4.
        Missile* m = release(path, "lan", {0, 0, 0}, &t->object(), 1.5f, path[8] == 'j' ? 2 : 4);
        // The target is destroyed after aimAt but before the launch frame, so the path has to be
        // built from what was noted when aiming.
        world->destroy(&t->object());  // killed in the frame of the release
        step();
        ASSERT_TRUE(m->path) << path;
        // The target faced +z: 0.4 behind its spot.
        EXPECT_EQ(m->path->end(), Vec3(2, 0, 5 - 0.4f)) << path;
        int guard = 0;
        while (m->ismove && ++guard < 1000) step();
        EXPECT_FALSE(m->ismove) << path;
        EXPECT_EQ(m->object().position(), Vec3(2, 0, 4.6f)) << path;
    }
}

TEST_F(BattleMissile, ArrowHurtsEveryEnemyOnItsWayThroughThePhysics) {
    // Two red soldiers on the line of flight, one blue beside the path; the arrow flies low.
    People* a = spawn("hong", 1, {0, 0, 3}, 100);
    People* b = spawn("hong", 1, {0, 0, 5}, 100);
    // He starts on the same x = 0 line as the others and nearest to the shooter, so it is his team
    // and not his distance that spares him.
    People* own = spawn("lan", 1, {0, 0, 1.5f}, 100);
    People* target = spawn("hong", 1, {0, 0, 8}, 100);
    step();
    // A height of 0 means no climb: the arrow starts at y = 1 and only sinks toward the target,
    // staying low enough to pass through the bodies on the way.
    Missile* m = release("Effects/jian", "lan", {0, 1, 0}, &target->object(), 0, 2, 10);
    // Hold the target still so the end stays where it stands.
    int guard = 0;
    while (!(m->path && !m->ismove) && ++guard < 1000) step();
    float hurt = 100 - 10 * units[0].a2;
    EXPECT_FLOAT_EQ(a->blood, hurt);
    EXPECT_FLOAT_EQ(b->blood, hurt);
    EXPECT_FLOAT_EQ(own->blood, 100);
}

TEST_F(BattleMissile, DesignerGravityAndItsLimits) {
    writeJson(assets / "Effects/heavy.json",
              {{"name", "heavy"}, {"components", {{{"type", "Missile"}, {"gravity", -20}}}}});
    People* t = dummy("hong", 1, {0, 0, 4});
    Missile* m = release("Effects/heavy", "lan", {0, 0, 0}, &t->object(), 5, 4);
    EXPECT_FLOAT_EQ(m->gravity, -20);
    step();
    EXPECT_FLOAT_EQ(m->path->gravity(), -20);
    // The climb to a height of 5 takes sqrt(2 * 5 / 20), about 0.71 seconds, so the template's
    // gravity really shapes the arc.
    EXPECT_FLOAT_EQ(m->path->upTime(), std::sqrt(2 * 5 / 20.0f));
    // Gravity must be a number below zero and height must not be negative. Anything else has to
    // fail when the template is instantiated, before a missile can fly with it.
    for (const json& bad :
         {json{{"gravity", 0}}, json{{"gravity", 9.8}}, json{{"height", -1}}, json{{"gravity", "down"}}}) {
        json component = bad;
        component["type"] = "Missile";
        writeJson(assets / "Effects/bad.json", {{"name", "bad"}, {"components", {component}}});
        EXPECT_THROW(world->instantiate("Effects/bad"), engine::ContentError) << bad.dump();
        world->resources() = engine::Resources(assets);  // forget the cached file
    }
}

}  // namespace
}  // namespace battle_test
