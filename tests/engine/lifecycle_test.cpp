/*
 * Checks the order in which a world runs component hooks, systems, delayed calls and destruction
 * within a frame. Hooks and systems append a word to a shared log, world.step() drives the frames,
 * and take() returns what was logged since the previous take. The expected lists are compared
 * whole, so an extra or missing call fails as well as a wrong order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"

using namespace engine;

namespace {

// Points at the running test's log, since components and systems cannot reach the fixture. It is
// null outside SetUp to TearDown, so no hook may fire there.
std::vector<std::string>* g_log = nullptr;

struct Hooks : Component {
    static constexpr const char* kTypeName = "Hooks";
    void awake() override { g_log->push_back("awake"); }
    void onEnable() override { g_log->push_back("enable"); }
    void start() override { g_log->push_back("start"); }
    void update() override { g_log->push_back("update"); }
    void onDisable() override { g_log->push_back("disable"); }
};

// Throws from the hook chosen by its flags and counts updates, to show whether a broken component
// still takes part in frames.
struct ThrowsIn : Component {
    static constexpr const char* kTypeName = "ThrowsIn";
    bool inAwake = false, inStart = false;
    int updates = 0;
    void awake() override {
        if (inAwake) throw std::runtime_error("awake broke");
    }
    void start() override {
        if (inStart) throw std::runtime_error("start broke");
    }
    void update() override { ++updates; }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &log_;
        log::setQuiet(true);
        log::clear();
    }
    void TearDown() override { g_log = nullptr; }
    // Swapping leaves the log empty, so each call returns just the events since the last one.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log_);
        return out;
    }
    World world{{}};
    std::vector<std::string> log_;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(Lifecycle, EnableAndDisablePairUpAcrossDeactivationReactivationAndDestruction) {
    SceneObject* parent = world.createObject("parent");
    SceneObject* child = world.createObject("child", parent);
    Hooks* h = child->addComponent<Hooks>();
    EXPECT_EQ(take(), (Events{"awake", "enable"}));
    world.step(0.1f);
    EXPECT_EQ(take(), (Events{"start", "update"}));

    struct Case {
        const char* what;
        std::function<void()> act;
        Events expected;
    };
    // The cases share one object tree, and each starts from the state the one before it left, so
    // their order matters. An event is due only when the component's effective state flips, as
    // when both its own flag and every parent allow it.
    std::vector<Case> cases = {
        {"parent deactivated", [&] { parent->setActive(false); }, {"disable"}},
        {"child deactivated under an inactive parent", [&] { child->setActive(false); }, {}},
        {"parent back, child still off", [&] { parent->setActive(true); }, {}},
        {"child back", [&] { child->setActive(true); }, {"enable"}},
        {"enabled again while enabled", [&] { h->setEnabled(true); }, {}},
        {"component disabled", [&] { h->setEnabled(false); }, {"disable"}},
        {"object deactivated while the component is off", [&] { child->setActive(false); }, {}},
        {"component enabled on an inactive object", [&] { h->setEnabled(true); }, {}},
        {"object activated", [&] { child->setActive(true); }, {"enable"}},
        {"moved under an inactive parent",
         [&] {
             SceneObject* off = world.createObject("off");
             off->setActive(false);
             child->setParent(off);
         },
         {"disable"}},
        {"moved back to an active parent", [&] { child->setParent(parent); }, {"enable"}},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(take(), c.expected) << c.what;
    }
    world.destroy(parent);
    world.step(0.1f);
    // Destruction waits for the end of the frame, so the child still gets its update and is then
    // disabled along with its parent. Start ran in the first frame and does not come again.
    EXPECT_EQ(take(), (Events{"update", "disable"}));
}

TEST_F(Lifecycle, DestroyingAnInactiveObjectRunsNoDisable) {
    SceneObject* o = world.createObject("o");
    o->addComponent<Hooks>();
    o->setActive(false);
    // Drops the awake, enable and disable of the setup, so that only what destruction causes is
    // compared.
    take();
    world.destroy(o);
    world.step(0.1f);
    EXPECT_EQ(take(), Events{});
}

TEST_F(Lifecycle, AComponentCreatedInactiveIsEnabledWhenItsObjectWakes) {
    SceneObject* o = world.createObject("o");
    o->setActive(false);
    o->addComponent<Hooks>();
    // Awake runs on adding even under an inactive object; enable waits for activation and start
    // for the first frame after it.
    EXPECT_EQ(take(), Events{"awake"});
    world.step(0.1f);
    EXPECT_EQ(take(), Events{});
    o->setActive(true);
    world.step(0.1f);
    EXPECT_EQ(take(), (Events{"enable", "start", "update"}));
}

TEST_F(Lifecycle, AThrowingAwakeOrStartIsLoggedOnceAndDisablesItsComponent) {
    struct Case {
        bool inAwake, inStart;
        const char* logged;
    };
    for (Case c : {Case{true, false, "ThrowsIn.awake failed: awake broke"},
                   Case{false, true, "ThrowsIn.start failed: start broke"}}) {
        log::clear();
        SceneObject* o = world.createObject("o");
        // Built by hand because the flags must be set before addComponent, which is where awake
        // runs.
        auto broken = std::make_shared<ThrowsIn>();
        broken->inAwake = c.inAwake;
        broken->inStart = c.inStart;
        o->addComponent(broken, ThrowsIn::kTypeName);
        // Several frames, so that a start tried again after its failure would show up as a second
        // log line.
        for (int i = 0; i < 5; ++i) world.step(0.1f);
        EXPECT_FALSE(broken->enabled()) << c.logged;
        EXPECT_EQ(broken->updates, 0) << c.logged;
        EXPECT_EQ(log::count(c.logged), 1u) << c.logged;
    }
}

TEST_F(Lifecycle, OneFrameRunsInputThenStartsAndUpdatesThenSystemsThenCallsThenDestruction) {
    // Systems are added in the reverse of their running order, so the expected list can only come
    // from the phases.
    world.addSystem(Phase::LateUpdate, [](World&) { g_log->push_back("late"); });
    world.addSystem(Phase::AfterUpdate, [](World&) { g_log->push_back("after"); });
    world.addSystem(Phase::Input, [](World&) { g_log->push_back("input"); });
    SceneObject* o = world.createObject("o");
    o->addComponent<Hooks>();
    world.delayedCall(0, [] { g_log->push_back("delayed"); });
    world.mainQueue().post([] { g_log->push_back("queued"); });
    // Destroyed before its first frame, yet the object still starts and updates; its disable comes
    // last.
    world.destroy(o);
    take();
    world.step(0.1f);
    EXPECT_EQ(take(), (Events{"queued", "input", "start", "update", "after", "delayed", "late", "disable"}));
}

struct Reader : Component {
    static constexpr const char* kTypeName = "Reader";
    bool sawOverUI = false;
    void update() override { sawOverUI = world().input().pointerOverUI(); }
};

TEST_F(Lifecycle, TheInputPhaseSeesThePointerBeforeTheUpdates) {
    // Copies the held state into the over-UI flag. The reader sees true in the same step only if
    // this phase runs before the updates.
    world.addSystem(Phase::Input, [](World& w) { w.input().setPointerOverUI(w.input().pointerHeld()); });
    Reader* r = world.createObject("o")->addComponent<Reader>();
    world.input().pointerPress({10, 10});
    world.step(0.1f);
    EXPECT_TRUE(r->sawOverUI);
}

TEST_F(Lifecycle, SystemsOfAPhaseRunByOrderThenByAdding) {
    world.addSystem(Phase::Input, [](World&) { g_log->push_back("ui"); });
    world.addSystem(
        Phase::Input, [](World&) { g_log->push_back("overlay"); }, -10);
    world.addSystem(Phase::Input, [](World& w) {
        g_log->push_back("late ui");
        // Lets the system be added once: the first frame has logged 3 entries here, the second
        // already 4. Order -20 puts it ahead of "overlay", but being added in mid-phase it first
        // runs in the next frame.
        if (g_log->size() < 4)
            w.addSystem(
                Phase::Input, [](World&) { g_log->push_back("added"); }, -20);
    });
    world.step(0.1f);
    EXPECT_EQ(take(), (Events{"overlay", "ui", "late ui"}));
    world.step(0.1f);
    EXPECT_EQ(take(), (Events{"added", "overlay", "ui", "late ui"}));
}
