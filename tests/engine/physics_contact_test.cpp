#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/content_error.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

using namespace engine;

namespace {

constexpr float kStep = 1 / 60.f;

// Writes down every entry its object is told about.
struct Recorder : Component {
    static constexpr const char* kTypeName = "Recorder";
    std::vector<std::string> entries;
    void onTriggerEnter(Collider& other) override { entries.push_back(other.object().name()); }
};

struct Thrower : Component {
    static constexpr const char* kTypeName = "Thrower";
    void onTriggerEnter(Collider&) override { throw ContentError("no such template"); }
};

class ContactTest : public ::testing::Test {
protected:
    World world{WorldConfig{}};

    void SetUp() override { log::setQuiet(true); }
    void TearDown() override { log::setQuiet(false); }

    // The soldier's trigger capsule (centre (0, 1, 0), height 2, radius 0.45) with a recorder.
    Recorder* soldier(const char* name, Vec3 pos) {
        SceneObject* o = world.createObject(name);
        o->setPosition(pos);
        auto* c = o->addComponent<CapsuleCollider>();
        c->center = {0, 1, 0};
        c->height = 2;
        c->radius = 0.45f;
        c->isTrigger = true;
        return o->addComponent<Recorder>();
    }
    // A projectile: a small trigger box with a kinematic rigid body.
    SceneObject* arrow(const char* name, Vec3 pos) {
        SceneObject* o = world.createObject(name);
        o->setPosition(pos);
        auto* c = o->addComponent<BoxCollider>();
        c->size = {0.1f, 0.1f, 0.6f};
        c->isTrigger = true;
        auto* rb = o->addComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        return o;
    }
    void flyTo(SceneObject* o, Vec3 to, float perFrame) {
        Vec3 from = o->position();
        int n = int(std::ceil(Vec3::distance(from, to) / perFrame));
        for (int i = 1; i <= n; ++i) {
            o->setPosition(Vec3::lerp(from, to, float(i) / float(n)));
            world.step(kStep);
        }
    }
};

TEST_F(ContactTest, AnArrowThroughASoldierEntersOncePerPass) {
    Recorder* s = soldier("s", {0, 0, 0});
    SceneObject* a = arrow("jian", {-3, 1, 0});
    world.step(kStep);
    flyTo(a, {3, 1, 0}, 0.1f);
    EXPECT_EQ(s->entries, std::vector<std::string>{"jian"});
    // Back through: a new entry.
    flyTo(a, {-3, 1, 0}, 0.1f);
    EXPECT_EQ(s->entries, (std::vector<std::string>{"jian", "jian"}));
    // Resting inside: no more entries.
    flyTo(a, {0, 1, 0}, 0.1f);
    for (int i = 0; i < 30; ++i) world.step(kStep);
    EXPECT_EQ(s->entries.size(), 3u);
}

// A pair at rest keeps its contact without moving; what changes it in place (a size, a layer)
// parts them or brings them together again as a move would.
TEST_F(ContactTest, APairAtRestFollowsChangesMadeInPlace) {
    using Change = std::function<void(CapsuleCollider&, BoxCollider&, bool together)>;
    struct Case {
        const char* what;
        Change change;
    };
    // The arrow lies 0.6 beside the soldier's axis, just beyond his radius of 0.45.
    const Case cases[] = {
        {"trigger's radius", [](CapsuleCollider& t, BoxCollider&, bool on) { t.radius = on ? 0.7f : 0.45f; }},
        {"arrow's size",
         [](CapsuleCollider&, BoxCollider& a, bool on) {
             a.size = on ? Vec3{0.6f, 0.1f, 0.6f} : Vec3{0.1f, 0.1f, 0.6f};
         }},
        {"arrow's centre",
         [](CapsuleCollider&, BoxCollider& a, bool on) {
             a.center = on ? Vec3{-0.3f, 0, 0} : Vec3{};
         }},
        {"arrow's layer",
         [](CapsuleCollider& t, BoxCollider& a, bool on) {
             t.radius = 0.7f;
             a.layer = on ? 0 : 4;
         }},
        {"trigger's layers",
         [](CapsuleCollider& t, BoxCollider&, bool on) {
             t.radius = 0.7f;
             t.contactLayers = Collider::layerBit(on ? 0 : 4);
         }},
    };
    float x = 0;
    for (const Case& c : cases) {
        Recorder* s = soldier("s", {x, 0, 0});
        SceneObject* a = arrow("jian", {x + 0.6f, 1, 0});
        auto* trigger = s->object().getComponent<CapsuleCollider>();
        trigger->contactLayers = Collider::layerBit(0);
        auto* box = a->getComponent<BoxCollider>();
        std::vector<size_t> heard;
        for (bool together : {true, false, true}) {
            c.change(*trigger, *box, together);
            for (int i = 0; i < 3; ++i) world.step(kStep);
            heard.push_back(s->entries.size());
        }
        EXPECT_EQ(heard, (std::vector<size_t>{1, 1, 2})) << c.what;
        world.destroy(&s->object());
        world.destroy(a);
        x += 5;
    }
}

TEST(ContactInstall, InstallingTwiceOrBeforeAnyColliderStillGivesOneEntry) {
    World world{WorldConfig{}};
    physics::install(world);
    physics::install(world);
    SceneObject* s = world.createObject("s");
    auto* trigger = s->addComponent<CapsuleCollider>();
    trigger->isTrigger = true;
    auto* ear = s->addComponent<Recorder>();
    SceneObject* box = world.createObject("box");
    box->addComponent<BoxCollider>();
    physics::install(world);
    for (int i = 0; i < 3; ++i) world.step(kStep);
    EXPECT_EQ(ear->entries, std::vector<std::string>{"box"});
}

TEST_F(ContactTest, AFastArrowThatJumpsAcrossInOneFrameStillEnters) {
    Recorder* s = soldier("s", {0, 0, 0});
    SceneObject* a = arrow("jian", {-1.5f, 1, 0});
    world.step(kStep);
    a->setPosition({1.5f, 1, 0});  // 3 units in one frame: never overlapping at a frame's end
    world.step(kStep);
    EXPECT_EQ(s->entries.size(), 1u);
    world.step(kStep);
    EXPECT_EQ(s->entries.size(), 1u);
}

TEST_F(ContactTest, AJumpIsSweptOnlyFromAStepThatHeardTheArrow) {
    // The soldier listens to layer 1 only; the arrow stands on his left, then one step goes by in
    // which it is not heard (or is), and then it jumps past him. Only a jump from a step that took
    // its shape is a sweep through him.
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> between, after;
        bool enters;
    };
    auto layer = [](int n) { return [n](SceneObject& a) { a.getComponent<BoxCollider>()->layer = n; }; };
    auto active = [](bool on) { return [on](SceneObject& a) { a.setActive(on); }; };
    const Case cases[] = {
        {"heard throughout", layer(1), layer(1), true},
        {"on a layer nobody hears", layer(3), layer(1), false},
        {"inactive", active(false), active(true), false},
    };
    float z = 0;
    for (const Case& c : cases) {
        Recorder* s = soldier(c.name, {0, 0, z});
        s->object().getComponent<CapsuleCollider>()->contactLayers = Collider::layerBit(1);
        SceneObject* a = arrow("jian", {-1.5f, 1, z});
        // Listening for nothing itself, as a projectile does: only a trigger that hears it shapes it.
        a->getComponent<BoxCollider>()->contactLayers = 0;
        a->getComponent<BoxCollider>()->layer = 1;
        world.step(kStep);
        c.between(*a);
        world.step(kStep);
        a->setPosition({1.5f, 1, z});
        c.after(*a);
        world.step(kStep);
        EXPECT_EQ(s->entries.size(), c.enters ? 1u : 0u) << c.name;
        z += 10;
    }
}

TEST_F(ContactTest, ATriggerHearsANewLayerInTheStepItStartsListening) {
    Recorder* s = soldier("s", {0, 0, 0});
    auto* trigger = s->object().getComponent<CapsuleCollider>();
    trigger->contactLayers = Collider::layerBit(1);
    SceneObject* a = arrow("jian", {0, 1, 0});
    a->getComponent<BoxCollider>()->contactLayers = 0;
    a->getComponent<BoxCollider>()->layer = 3;
    world.step(kStep);
    world.step(kStep);
    EXPECT_TRUE(s->entries.empty());
    // Nothing listened for layer 3 until now: the arrow inside is heard at this very step.
    trigger->contactLayers = Collider::layerBit(3);
    world.step(kStep);
    EXPECT_EQ(s->entries, std::vector<std::string>{"jian"});
    // And no longer listened for, it has left; listened for again, it enters again.
    trigger->contactLayers = Collider::layerBit(1);
    world.step(kStep);
    trigger->contactLayers = Collider::layerBit(3);
    world.step(kStep);
    EXPECT_EQ(s->entries, (std::vector<std::string>{"jian", "jian"}));
}

TEST_F(ContactTest, ASoldierWithNothingToMeetStillSweepsFromWhereHeStood) {
    // He listens to layer 1 only, and no arrow is there for two steps while he walks up; then one
    // appears in his way as he jumps across it, turned and grown: his sweep starts where he stood
    // at the step before, not where he stood before that (a way that passes the arrow by).
    Recorder* s = soldier("s", {-1.5f, 0, 9});
    s->object().getComponent<CapsuleCollider>()->contactLayers = Collider::layerBit(1);
    s->object().setRotation(Quat::euler({0, 30, 0}));
    s->object().setLocalScale({1.2f, 0.9f, 1.2f});
    world.step(kStep);
    s->object().setPosition({-1.5f, 0, 5});
    world.step(kStep);
    SceneObject* a = arrow("jian", {0, 1, 5});
    a->getComponent<BoxCollider>()->contactLayers = 0;
    a->getComponent<BoxCollider>()->layer = 1;
    s->object().setPosition({1.5f, 0, 5});
    world.step(kStep);
    EXPECT_EQ(s->entries, std::vector<std::string>{"jian"});
}

TEST_F(ContactTest, OnlyTheTriggersObjectIsToldAndEveryEnabledComponentOnIt) {
    Recorder* s = soldier("s", {0, 0, 0});
    auto* second = s->object().addComponent<Recorder>();
    auto* off = s->object().addComponent<Recorder>();
    off->setEnabled(false);
    // A solid box walks in: the box's object has no trigger and hears nothing.
    SceneObject* box = world.createObject("box");
    box->setPosition({5, 1, 0});
    box->addComponent<BoxCollider>();
    auto* boxEar = box->addComponent<Recorder>();
    world.step(kStep);
    flyTo(box, {0, 1, 0}, 0.2f);
    EXPECT_EQ(s->entries, std::vector<std::string>{"box"});
    EXPECT_EQ(second->entries, std::vector<std::string>{"box"});
    EXPECT_TRUE(off->entries.empty());
    EXPECT_TRUE(boxEar->entries.empty());
}

TEST_F(ContactTest, TwoTriggersEachHearTheOther) {
    Recorder* a = soldier("a", {0, 0, 0});
    Recorder* b = soldier("b", {5, 0, 0});
    world.step(kStep);
    flyTo(&b->object(), {0.5f, 0, 0}, 0.2f);
    EXPECT_EQ(a->entries, std::vector<std::string>{"b"});
    EXPECT_EQ(b->entries, std::vector<std::string>{"a"});
}

TEST_F(ContactTest, ATriggerHearsOnlyTheLayersItListensTo) {
    // Each trigger sits on the arrow's way; the arrow is on layer 2.
    struct Case {
        const char* name;
        uint32_t listens;
        bool hears;
    };
    const Case cases[] = {{"every", Collider::kAllLayers, true},
                          {"layer2", Collider::layerBit(2), true},
                          {"layers1and3", Collider::layerBit(1) | Collider::layerBit(3), false},
                          {"none", 0, false}};
    std::vector<Recorder*> ears;
    float x = 0;
    for (const Case& c : cases) {
        Recorder* r = soldier(c.name, {x, 0, 0});
        r->object().getComponent<CapsuleCollider>()->contactLayers = c.listens;
        ears.push_back(r);
        x += 3;
    }
    SceneObject* a = arrow("jian", {-3, 1, 0});
    a->getComponent<BoxCollider>()->layer = 2;
    world.step(kStep);
    flyTo(a, {x, 1, 0}, 0.1f);
    for (size_t i = 0; i < ears.size(); ++i)
        EXPECT_EQ(ears[i]->entries.size(), cases[i].hears ? 1u : 0u) << cases[i].name;
    // The soldiers stand apart; two that meet on layer 0 hear each other only if they listen to it.
    flyTo(&ears[1]->object(), {0.5f, 0, 0}, 0.2f);
    EXPECT_EQ(ears[0]->entries, (std::vector<std::string>{"jian", "layer2"}));
    EXPECT_EQ(ears[1]->entries, std::vector<std::string>{"jian"});
}

TEST_F(ContactTest, CollidersOfTheSameObjectNeverEnter) {
    Recorder* s = soldier("s", {0, 0, 0});
    auto* cc = s->object().addComponent<CharacterController>();
    cc->center = {0, 0.75f, 0};
    cc->height = 1.5f;
    cc->radius = 0.38f;
    for (int i = 0; i < 5; ++i) world.step(kStep);
    EXPECT_TRUE(s->entries.empty());
}

TEST_F(ContactTest, InactiveOrDisabledCollidersTakeNoPartAndReenterWhenBack) {
    Recorder* s = soldier("s", {0, 0, 0});
    SceneObject* a = arrow("jian", {0, 1, 0});
    a->setActive(false);
    world.step(kStep);
    world.step(kStep);
    EXPECT_TRUE(s->entries.empty());

    a->setActive(true);
    world.step(kStep);
    EXPECT_EQ(s->entries.size(), 1u);

    // Switched off and on while still inside: that is a new entry.
    a->setActive(false);
    world.step(kStep);
    a->setActive(true);
    world.step(kStep);
    EXPECT_EQ(s->entries.size(), 2u);

    // The soldier's own trigger switched off: it hears nothing, and on again it hears the arrow anew.
    auto* trigger = s->object().getComponent<CapsuleCollider>();
    trigger->setEnabled(false);
    world.step(kStep);
    EXPECT_EQ(s->entries.size(), 2u);
    trigger->setEnabled(true);
    world.step(kStep);
    EXPECT_EQ(s->entries.size(), 3u);
}

TEST_F(ContactTest, DestroyedCollidersDropOutSafely) {
    Recorder* s = soldier("s", {0, 0, 0});
    SceneObject* a = arrow("jian", {0, 1, 0});
    world.step(kStep);
    EXPECT_EQ(s->entries.size(), 1u);
    world.destroy(a);
    world.step(kStep);
    world.step(kStep);
    EXPECT_EQ(s->entries.size(), 1u);
    // Destroying the soldier while an arrow is inside it leaves the world running.
    arrow("jian2", {0, 1, 0});
    world.destroy(&s->object());
    world.step(kStep);
    world.step(kStep);
    EXPECT_TRUE(physics::colliders(world).size() == 1u);
}

TEST_F(ContactTest, AFailingHookStopsOnlyItself) {
    Recorder* s = soldier("s", {0, 0, 0});
    // The thrower sits before a second recorder on the same object.
    s->object().addComponent<Thrower>();
    auto* after = s->object().addComponent<Recorder>();
    log::clear();
    arrow("jian", {0, 1, 0});
    world.step(kStep);
    EXPECT_EQ(s->entries.size(), 1u);
    EXPECT_EQ(after->entries.size(), 1u);
    EXPECT_EQ(log::count("no such template"), 1u);
}

TEST_F(ContactTest, ManySoldiersOnlyThoseTheArrowCrossesAreHit) {
    std::vector<Recorder*> soldiers;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            soldiers.push_back(soldier("s", {float(i) * 1.5f - 7.5f, 0, float(j) * 1.5f - 7.5f}));
    // Rows stand at z = ..., 0, 1.5, ...; between two rows the arrow passes 0.25 clear of both.
    SceneObject* a = arrow("jian", {-10, 1, 0.75f});
    a->setLocalEulerAngles({0, 90, 0});  // flying along x, as it faces
    world.step(kStep);
    flyTo(a, {10, 1, 0.75f}, 0.4f);
    for (Recorder* r : soldiers) EXPECT_TRUE(r->entries.empty());
    a->setPosition({-10, 1, 0});  // placed, not flown: no sweep across the field
    world.step(kStep);
    flyTo(a, {10, 1, 0}, 0.4f);
    int hit = 0;
    for (Recorder* r : soldiers) {
        float z = r->object().position().z;
        EXPECT_EQ(r->entries.size(), std::abs(z) < 1e-3f ? 1u : 0u);
        hit += int(r->entries.size());
    }
    EXPECT_EQ(hit, 10);
}

// A volley: more arrows than a trigger scans one by one, listened for by a row of soldiers on their
// layer only, while a marker at the first soldier's feet listens for everything. Each soldier hears
// the two arrows over it, lower first as they were made, and nothing that passes between; the
// marker hears the soldier standing on it and no arrow, which flies above it.
TEST_F(ContactTest, AVolleyHitsEachSoldierOnlyByTheArrowsOverItAndAMarkerHearsItsSoldier) {
    constexpr int kSoldiers = 12;
    constexpr int kArrowLayer = 3;
    std::vector<Recorder*> row;
    for (int i = 0; i < kSoldiers; ++i) {
        Recorder* r = soldier("s", {float(i) * 1.5f, 0, 0});
        r->object().getComponent<CapsuleCollider>()->contactLayers = Collider::layerBit(kArrowLayer);
        row.push_back(r);
    }
    SceneObject* marker = world.createObject("marker");
    auto* pad = marker->addComponent<BoxCollider>();
    pad->size = {0.9f, 0.04f, 0.9f};
    pad->isTrigger = true;
    Recorder* underfoot = marker->addComponent<Recorder>();

    std::vector<SceneObject*> volley;
    auto shoot = [&](const char* name, float x, float y) {
        SceneObject* a = arrow(name, {x, y, -4});
        auto* c = a->getComponent<BoxCollider>();
        c->layer = kArrowLayer;
        c->contactLayers = 0;
        volley.push_back(a);
    };
    for (int i = 0; i < kSoldiers; ++i) {
        shoot("low", float(i) * 1.5f, 0.5f);
        shoot("high", float(i) * 1.5f, 1.5f);
        if (i + 1 < kSoldiers) shoot("between", float(i) * 1.5f + 0.75f, 1);  // 0.25 clear of both
    }
    ASSERT_GT(volley.size(), 32u);
    world.step(kStep);
    for (int k = 0; k < 20; ++k) {
        for (SceneObject* a : volley) a->setPosition(a->position() + Vec3{0, 0, 0.4f});
        world.step(kStep);
    }
    for (int i = 0; i < kSoldiers; ++i)
        EXPECT_EQ(row[size_t(i)]->entries, (std::vector<std::string>{"low", "high"})) << "soldier " << i;
    EXPECT_EQ(underfoot->entries, std::vector<std::string>{"s"});
}

}  // namespace
