/*
 * Checks the engine's world by building small scenes in code or from JSON written to a temporary
 * folder, stepping frames by hand and comparing what happened with what should have. Small
 * components stand in for game code: their hooks append strings such as "r.update" to a shared
 * event list, so the order of calls becomes a plain vector comparison. The fixture points that
 * list at its own storage before a test body runs and clears the pointer afterwards. Nothing moves
 * by itself: starts, updates, timers, tweens, queued work and destruction are seen after a test
 * steps the world.
 */
#include "engine/world.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/content_error.h"
#include "engine/log.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Not owned: it points at the running test's event vector. The hooks below write through it
// without a null check, so it has to be set before a Recorder is attached, since awake runs at
// once.
std::vector<std::string>* g_events = nullptr;

// Logs each hook as label, dot, hook name. A template can set the label, because load runs before
// awake; a label assigned after addComponent comes too late for the awake entry, which then reads
// "r.awake".
struct Recorder : Component {
    static constexpr const char* kTypeName = "Recorder";
    std::string label = "r";
    // A missing "label" key keeps the current label.
    void load(const nlohmann::json& p) override { label = p.value("label", label); }
    void awake() override { g_events->push_back(label + ".awake"); }
    void start() override { g_events->push_back(label + ".start"); }
    void update() override { g_events->push_back(label + ".update"); }
    void onDisable() override { g_events->push_back(label + ".disable"); }
};

// Fails in the middle of each update: no template of that name is written, so instantiate throws.
// The counter goes up first and so proves that update was entered, while the push after the call
// proves, by its absence, that the exception left the method.
struct Thrower : Component {
    static constexpr const char* kTypeName = "Thrower";
    int updates = 0;
    void update() override {
        ++updates;
        World::current()->instantiate("Missing/thing");
        g_events->push_back("not reached");
    }
};

struct Killer : Component {
    static constexpr const char* kTypeName = "Killer";
    ObjectRef victim;
    bool seenAliveAfterDestroy = false;
    void update() override {
        // Once the victim is gone the reference reads null and later updates do nothing, so the
        // flag keeps the answer from the frame that destroyed it.
        if (auto* v = victim.get()) {
            world().destroy(v);
            seenAliveAfterDestroy = victim.get() != nullptr;
        }
    }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events = &events;
        log::setQuiet(true);
        // Log counts start from zero here, so a test counts its own messages and not those of an
        // earlier one.
        log::clear();
        // Registration is what lets a template name the type in its "type" field.
        world.registry().add<Recorder>();
        world.registry().add<Thrower>();
    }
    void TearDown() override { g_events = nullptr; }
    void frame() { world.step(1.0f / 60.0f); }

    // Members are built in the order declared and destroyed in reverse. The folder must come
    // before the world, whose initializer reads its path, and the events outlive the world for the
    // same reason.
    testing_support::TempDir dir;
    std::vector<std::string> events;
    World world{{dir.path(), "", 7}};
};

TEST_F(WorldTest, LifecycleRunsAwakeAtOnceAndStartBeforeTheFirstUpdateOnTheNextFrame) {
    auto* o = world.createObject("a");
    auto* r = o->addComponent<Recorder>();
    EXPECT_EQ(events, (std::vector<std::string>{"r.awake"}));
    frame();
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"r.awake", "r.start", "r.update", "r.update"}));
    events.clear();
    // Disabling logs at once or within the frame, and the frame adds no update after it.
    r->setEnabled(false);
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"r.disable"}));
}

TEST_F(WorldTest, DestructionHappensAtTheEndOfTheFrameWithChildrenAndWeakReferencesReadNull) {
    auto* parent = world.createObject("parent");
    auto* child = world.createObject("child", parent);
    // The awake entry was already logged under "r"; the later disable entry carries "c", which is
    // what the count below looks for.
    child->addComponent<Recorder>()->label = "c";
    ObjectRef parentRef(parent), childRef(child);
    Ref<Recorder> rec(child->getComponent<Recorder>());
    frame();
    events.clear();

    auto* k = world.createObject("killer")->addComponent<Killer>();
    k->victim = parentRef;
    frame();  // the killer starts
    frame();  // and destroys
    EXPECT_TRUE(k->seenAliveAfterDestroy) << "still readable until the end of the frame";
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(rec);
    EXPECT_EQ(std::count(events.begin(), events.end(), "c.disable"), 1);
    EXPECT_EQ(world.find("child"), nullptr);
}

// Soldiers fall in any order, several in one frame, a part taken off the same frame its soldier
// falls: every survivor still updates and is still listed by type, in the order it was made.
struct Still : Component {
    static constexpr const char* kTypeName = "Still";
};

// Each plan is a list of frames. In the third, frame one takes the Still off 2 and 4, so six
// Recorders update while the Stills listed are 0, 1, 3 and 5. Frame two destroys object 2:
// Recorders 0, 1, 3, 4 and 5 update and the list of Stills is unchanged.
TEST_F(WorldTest, WhateverFallsAFrameTheRestUpdateAndAreListedInCreationOrder) {
    struct Fall {
        std::vector<int> objects;  // destroyed this frame
        std::vector<int> stills;   // their Still taken off this frame
    };
    const std::vector<std::vector<Fall>> plans = {
        {{{3}, {}}, {{0}, {}}, {{5}, {}}}, {{{5, 1, 3}, {}}},          {{{}, {2, 4}}, {{2}, {}}},
        {{{4}, {4, 0}}, {{0, 5}, {5}}},    {{{0, 1, 2, 3, 4, 5}, {}}},
    };
    for (size_t p = 0; p < plans.size(); ++p) {
        // A fresh world for each plan, with the fixture's own left empty. Both would log to the
        // same vector, so a Recorder in the other one would spoil the comparison.
        World w{{dir.path(), "", 7}};
        w.registry().add<Recorder>();
        std::vector<SceneObject*> objects;
        std::vector<Recorder*> recorders;
        std::vector<Still*> stills;
        for (int i = 0; i < 6; ++i) {
            SceneObject* o = w.createObject("s" + std::to_string(i));
            // Interleaved types, so each type's list and the update list hold different members.
            stills.push_back(o->addComponent<Still>());
            recorders.push_back(o->addComponent<Recorder>());
            recorders.back()->label = std::to_string(i);
            objects.push_back(o);
        }
        std::vector<bool> alive(6, true), stillOn(6, true);
        // Gets the start calls over with before the first fall.
        w.step(1.0f / 60.0f);
        for (const Fall& fall : plans[p]) {
            for (int i : fall.stills) {
                objects[size_t(i)]->removeComponent(stills[size_t(i)]);
                stillOn[size_t(i)] = false;
            }
            for (int i : fall.objects) {
                w.destroy(objects[size_t(i)]);
                alive[size_t(i)] = false;
            }
            // This step carries out the removals and may log disables. Clearing after it leaves
            // the next step's updates alone in the list.
            w.step(1.0f / 60.0f);
            events.clear();
            w.step(1.0f / 60.0f);
            std::vector<std::string> updates;
            std::vector<Recorder*> listed;
            std::vector<Still*> stillsListed;
            // Walking the indices upwards gives creation order, whatever order the plan names them
            // in. A Still counts only while its object lives too.
            for (int i = 0; i < 6; ++i)
                if (alive[size_t(i)]) {
                    updates.push_back(std::to_string(i) + ".update");
                    listed.push_back(recorders[size_t(i)]);
                    if (stillOn[size_t(i)]) stillsListed.push_back(stills[size_t(i)]);
                }
            EXPECT_EQ(events, updates) << "plan " << p;
            EXPECT_EQ(w.componentsOf<Recorder>(), listed) << "plan " << p;
            EXPECT_EQ(w.componentsOf<Still>(), stillsListed) << "plan " << p;
        }
    }
}

TEST_F(WorldTest, DelayedDestructionWaitsGameTime) {
    auto* o = world.createObject("later");
    ObjectRef ref(o);
    world.destroy(o, 0.5f);
    // 29 frames make about 0.483 s and 31 make about 0.517 s. The thirtieth is not checked,
    // because summed floats may land on either side of 0.5.
    for (int i = 0; i < 29; ++i) frame();
    EXPECT_TRUE(ref);
    for (int i = 0; i < 2; ++i) frame();
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, FindByTagReturnsActiveObjectsInCreationOrderWhateverTheOrderOfTagging) {
    auto* a = world.createObject("a");
    auto* b = world.createObject("b");
    auto* c = world.createObject("c");
    auto* d = world.createObject("d");
    // Tagged c, a, d on purpose, so a list kept in tagging order would return c before a.
    c->setTag("hong");
    a->setTag("hong");
    d->setTag("hong");
    b->setTag("lan");
    d->setActive(false);
    auto found = world.findWithTag("hong");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1], c);
    // Retagging must also take the object out of the old tag's results.
    a->setTag("Untagged");
    EXPECT_EQ(world.findWithTag("hong"), (std::vector<SceneObject*>{c}));
    EXPECT_EQ(world.findWithTag("Untagged").size(), 1u);  // d is inactive, b is "lan"
}

TEST_F(WorldTest, InvokesFollowGameTimeAndRealTimeCallsIgnoreTheTimeScale) {
    auto* r = world.createObject("o")->addComponent<Recorder>();
    int game = 0, repeating = 0, real = 0;
    r->invoke([&] { ++game; }, 1.0f);
    r->invokeRepeating([&] { ++repeating; }, 1.0f, 0.5f);
    world.delayedCall(
        1.0f, [&] { ++real; }, Clock::Real);
    // Set after the calls were scheduled, and it still slows them: the scale counts as time
    // passes, not when a call is made.
    world.time().timeScale = 0.5f;
    for (int i = 0; i < 61; ++i) frame();  // 1 s real, 0.5 s game
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    for (int i = 0; i < 120; ++i) frame();  // +1 s game: 1.5 s of game time in all
    EXPECT_EQ(game, 1);
    EXPECT_EQ(repeating, 2);  // at 1.0 and 1.5
    // A destroyed owner takes its calls with it.
    world.destroy(&r->object());
    frame();
    // 240 frames at half speed are 2 s of game time, enough for four more repeats if the calls had
    // outlived their owner.
    for (int i = 0; i < 240; ++i) frame();
    EXPECT_EQ(repeating, 2);
}

TEST_F(WorldTest, TweensReachTheirTargetOnRealTimeAndRunSideBySide) {
    auto* o = world.createObject("cam");
    world.time().timeScale = 0;  // paused game: tweens still run
    bool done = false;
    world.tweens().moveTo(*o, {0, 4.2f, -10.6f}, 1.0f);
    world.tweens().rotateLocalTo(*o, {22, 0, 0}, 1.0f);
    float fov = 50;
    // The tween reads and writes the local through these lambdas, so the variable has to live
    // until the tween ends.
    world.tweens().floatTo([&] { return fov; }, [&](float v) { fov = v; }, 60, 1.0f);
    world.tweens().add(
        0.5f, Ease::Linear, [](float) {}, {}, [&] { done = true; });
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_GT(o->position().y, 2.1f) << "ease-out is past half way at half time";
    EXPECT_LT(o->position().y, 4.2f);
    // 61 frames in all, about 1.017 s, which puts the one-second tweens past their end despite
    // rounding.
    for (int i = 0; i < 31; ++i) frame();
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(o->position().y, 4.2f);
    EXPECT_FLOAT_EQ(o->position().z, -10.6f);
    EXPECT_NEAR(o->localEulerAngles().x, 22, 1e-3);
    EXPECT_FLOAT_EQ(fov, 60);
    EXPECT_EQ(world.tweens().active(), 0u);
}

TEST_F(WorldTest, ShortestWayRotationTweenTurnsThroughTheSmallAngle) {
    auto* o = world.createObject("o");
    o->setLocalEulerAngles({0, 350, 0});
    world.tweens().rotateLocalTo(*o, {0, 10, 0}, 1.0f, Ease::Linear);
    // Half way from 350 to 10 by the short way is 0, reported near 0 or near 360, hence the two
    // ranges. The long way round would give 180.
    for (int i = 0; i < 30; ++i) frame();
    float y = o->localEulerAngles().y;
    EXPECT_TRUE(y > 355 || y < 5) << y;
}

TEST_F(WorldTest, TemplatesBuildTheTreeWithComponentsThenAwakeInTreeOrder) {
    dir.write("Things/box.json", R"({"name": "box", "tag": "hong", "position": [1, 2, 3],
        "components": [{"type": "Recorder", "label": "root"}],
        "children": [{"name": "lid", "rotation": [0, 90, 0], "components": [{"type": "Recorder", "label": "lid"}]},
                     {"template": "Things/knob", "name": "knob2", "position": [0, 1, 0]}]})");
    dir.write("Things/knob.json",
              R"({"name": "knob", "components": [{"type": "Recorder", "label": "knob"}]})");
    // The position passed here replaces the template's own (1, 2, 3). The nested knob keeps its
    // local (0, 1, 0) and so ends up at (5, 1, 0), under the name the including entry gives it.
    SceneObject* box = world.instantiate("Things/box", {5, 0, 0}, Quat{});
    EXPECT_EQ(events, (std::vector<std::string>{"root.awake", "lid.awake", "knob.awake"}));
    EXPECT_EQ(box->tag(), "hong");
    EXPECT_EQ(box->position(), (Vec3{5, 0, 0}));
    ASSERT_NE(box->findChild("knob2"), nullptr);
    EXPECT_EQ(box->findChild("knob2")->position(), (Vec3{5, 1, 0}));
    EXPECT_NEAR(box->findChild("lid")->localEulerAngles().y, 90, 1e-3);
}

TEST_F(WorldTest, AContentErrorStopsOnlyTheStepThatMetItAndIsLogged) {
    dir.write("Things/bad.json", R"({"name": "bad", "components": [{"type": "NoSuchThing"}]})");
    try {
        world.instantiate("Things/bad");
        // FAIL returns from the test at once, so the checks below run only if the error was
        // thrown.
        FAIL() << "expected a content error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchThing"), std::string::npos);
    }
    EXPECT_EQ(world.find("bad"), nullptr) << "nothing of a broken template stays";

    // Made before the Recorder, so it comes first in update order and the Recorder's updates show
    // that the frame went on past the exception.
    auto* t = world.createObject("t")->addComponent<Thrower>();
    auto* r = world.createObject("r")->addComponent<Recorder>();
    frame();
    frame();
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "not reached"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r.update"), 2) << "the frame loop goes on";
    EXPECT_GE(log::count("Missing/thing"), 2u);
    (void)r;
}

TEST_F(WorldTest, SceneLoadDiscardsAllButPersistentObjects) {
    dir.write("Scenes/Next.json", R"({"objects": [{"name": "fresh"}, {"name": "other"}]})");
    auto* keep = world.createObject("keep");
    keep->setPersistent(true);
    // Not marked persistent itself; it stays because its parent does.
    world.createObject("keepChild", keep);
    world.createObject("drop");
    world.loadScene("Next");
    frame();
    EXPECT_NE(world.find("keep"), nullptr);
    EXPECT_NE(world.find("keepChild"), nullptr);
    EXPECT_EQ(world.find("drop"), nullptr);
    EXPECT_NE(world.find("fresh"), nullptr);
    EXPECT_EQ(world.sceneName(), "Next");
}

TEST_F(WorldTest, ReparentingKeepsTheWorldPoseUnlessAskedOtherwise) {
    auto* p = world.createObject("p");
    p->setPosition({10, 0, 0});
    p->setLocalEulerAngles({0, 90, 0});
    auto* c = world.createObject("c");
    c->setPosition({10, 0, 5});
    c->setParent(p);
    EXPECT_NEAR(c->position().x, 10, 1e-4);
    EXPECT_NEAR(c->position().z, 5, 1e-4);
    auto* d = world.createObject("d");
    d->setLocalPosition({0, 0, 1});
    // With false the local position is kept and the world one changes: the parent's x of 10 plus
    // the turned offset of 1 gives 11.
    d->setParent(p, false);
    EXPECT_NEAR(d->position().x, 11, 1e-4) << "local (0,0,1) turned 90 degrees points along +x";
}

TEST_F(WorldTest, MainThreadQueueRunsWorkPostedFromAnotherThreadOnTheNextFrame) {
    int ran = 0;
    std::thread t([&] { world.mainQueue().post([&] { ++ran; }); });
    // Joining first means the post is finished and the counter can be read without a race. It is
    // still 0, so posting queues the work and does not run it.
    t.join();
    EXPECT_EQ(ran, 0);
    frame();
    EXPECT_EQ(ran, 1);
}

}  // namespace

TEST_F(WorldTest, IncludeCyclesAndAbsurdDepthsAreContentErrorsNotAStackOverflow) {
    dir.write("Things/self.json", R"({"template": "Things/self"})");
    dir.write("Things/ping.json", R"({"name": "ping", "children": [{"template": "Things/pong"}]})");
    dir.write("Things/pong.json", R"({"name": "pong", "children": [{"template": "Things/ping"}]})");
    std::string deep;
    // Builds 20000 objects, each the sole child of the one before, around an innermost empty one.
    for (int i = 0; i < 20000; ++i) deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    dir.write("Things/deep.json", deep);
    dir.write("Things/twice.json",
              R"({"children": [{"template": "Things/leaf"}, {"template": "Things/leaf"}]})");
    dir.write("Things/leaf.json", R"({"name": "leaf"})");
    struct Case {
        const char* resource;
        const char* says;
    } cases[] = {
        {"Things/self", "\"Things/self\" includes itself"},
        {"Things/ping", "\"Things/ping\" includes itself"},
        {"Things/deep", "objects nest deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        try {
            world.instantiate(c.resource);
            // Unlike FAIL, this records the failure and carries on, so the remaining cases still
            // run.
            ADD_FAILURE() << "expected a content error";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        // Zero is the right count because this test has made no objects of its own so far.
        EXPECT_EQ(world.objectCount(), 0u) << "nothing of the broken tree stays";
    }
    // The same template twice side by side is no cycle.
    SceneObject* twice = world.instantiate("Things/twice");
    EXPECT_EQ(twice->children().size(), 2u);
}
