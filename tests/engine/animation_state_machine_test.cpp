// The animator on small hand-written controllers and clips in a temporary asset folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/content_error.h"
#include "engine/log.h"
#include "engine/world.h"

namespace fs = std::filesystem;
using engine::Animator;
using nlohmann::json;

namespace {

// Consumes the command as the game's observer does, and remembers what was entered.
struct ConsumingObserver : engine::StateObserver {
    // One list shared by every observer in every world, because the animators create their
    // observers themselves and the test holds no pointer to them. SetUp has to clear it, or
    // entries would leak from one test into the next.
    static std::vector<int>& entered() {
        static std::vector<int> log;
        return log;
    }
    void onStateEnter(Animator& animator, int stateNameHash) override {
        entered().push_back(stateNameHash);
        animator.setInteger("State", -1);
    }
};

// Takes every event, whatever its name, and keeps name and world time in the order of arrival, so
// tests can check both how often and in which order events fired.
struct EventProbe : engine::Component, engine::AnimationEventReceiver {
    static constexpr const char* kTypeName = "EventProbe";
    std::vector<std::pair<std::string, double>> calls;
    bool onAnimationEvent(std::string_view function) override {
        calls.emplace_back(std::string(function), world().time().time);
        return true;
    }
    size_t count(const std::string& f) const {
        size_t n = 0;
        for (const auto& c : calls) n += c.first == f;
        return n;
    }
};

// Each test writes its controller and clips to a folder of its own, then calls build, which makes
// the world and reads them. The files must therefore be written before build is called.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        // The process id keeps test processes running side by side apart, and the serial keeps
        // apart the tests, and the repeated SetUp calls, within one process.
        dir_ = fs::temp_directory_path() /
               ("tf_anim_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::create_directories(dir_);
        ConsumingObserver::entered().clear();
        engine::log::setQuiet(true);
        engine::log::clear();
    }
    void TearDown() override {
        // The world goes first, so nothing that reads from the folder is alive when the folder is
        // removed.
        world_.reset();
        engine::log::setQuiet(false);
        fs::remove_all(dir_);
    }

    // Takes an asset path without its extension: "Anim/idle" becomes Anim/idle.json under the
    // test's folder.
    void write(const std::string& path, const json& j) {
        fs::path file = dir_ / (path + ".json");
        fs::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before build can read it.
        std::ofstream(file) << j.dump(1);
    }

    // idle / attack / walk on "State" 0 / 1 / 2, with the consuming observer on every state.
    void writeController(const json& attackClip, const json& extra = json::object()) {
        write("Anim/idle", {{"length", 1}, {"loop", true}, {"tracks", json::array()}});
        write("Anim/attack", attackClip);
        // Position keys are [t, x, y, z]: the arm's x goes from 0 at 0 s to 2 at 1 s, so x is
        // twice the time within the loop.
        write("Anim/walk", {{"length", 1},
                            {"loop", true},
                            {"tracks", {{{"path", "arm"}, {"position", {{0, 0, 0, 0}, {1, 2, 0, 0}}}}}}});
        json c = {{"parameters", {{"State", -1}}},
                  {"default", "idle"},
                  {"observers", {"TestConsume"}},
                  {"states",
                   {{{"name", "idle"}, {"clip", "Anim/idle"}, {"when", {{"State", 0}}}},
                    {{"name", "attack"}, {"clip", "Anim/attack"}, {"when", {{"State", 1}}}},
                    {{"name", "walk"}, {"clip", "Anim/walk"}, {"when", {{"State", 2}}}}}}};
        // Replaces whole top-level fields and does not merge inside them: an extra "states" drops
        // all three states above, which is why tests that change one state list the others again.
        c.update(extra);
        write("Anim/ctl", c);
    }

    // The default children hold both parts the clips drive, "arm" and "arm/hand"; a test passes
    // others to leave one out.
    engine::SceneObject* build(const json& children = json::array({{{"name", "arm"},
                                                                    {"children", {{{"name", "hand"}}}}}})) {
        // Replaces any earlier world, so pointers from a previous build are dead. It is set before
        // the template is built, so world_ can still be asked about when that build throws.
        world_ = std::make_unique<engine::World>(engine::WorldConfig{dir_, {}, 1});
        // The template names both the observer (through its controller) and EventProbe as text, so
        // the registry must know them before the build below.
        world_->registry().addStateObserver("TestConsume",
                                            [] { return std::make_unique<ConsumingObserver>(); });
        world_->registry().add<EventProbe>();
        json d = {
            {"name", "dummy"},
            {"components", {{{"type", "Animator"}, {"controller", "Anim/ctl"}}, {{"type", "EventProbe"}}}},
            {"children", children}};
        return world_->build(d, nullptr, "test");
    }

    void step(float seconds) { world_->step(seconds); }

    fs::path dir_;
    std::unique_ptr<engine::World> world_;
};

// The hand turns from 0 to 90 degrees about y in 0.5 s and stays there, since the clip does not
// loop; "OnHit" lies halfway, at 0.25 s.
const json kSwing = {{"length", 0.5},
                     {"loop", false},
                     {"tracks", {{{"path", "arm/hand"}, {"euler", {{0, 0, 0, 0}, {0.5, 0, 90, 0}}}}}},
                     {"events", {{{"time", 0.25}, {"function", "OnHit"}}}}};

TEST_F(AnimatorTest, EntersTheStateWhoseConditionHoldsAndTheObserverConsumesTheCommand) {
    writeController(kSwing);
    auto* o = build();
    auto* a = o->getComponent<Animator>();
    ASSERT_TRUE(a->ready());
    // The default state is entered during the build, before any step, and its observer has already
    // run.
    EXPECT_EQ(a->currentState(), "idle");
    EXPECT_EQ(a->getInteger("State"), -1);

    a->setInteger("State", 2);
    step(0.25f);
    EXPECT_EQ(a->currentState(), "walk");
    EXPECT_EQ(a->currentStateHash(), Animator::stringToHash("walk"));
    EXPECT_EQ(a->getInteger("State"), -1);
    step(0.25f);
    EXPECT_EQ(a->currentState(), "walk") << "a consumed command must not re-enter";
    // The step that enters a state leaves its time at 0, whatever the step's length; the second
    // step alone brings it to 0.25. A second entry would have put it back to 0.
    EXPECT_FLOAT_EQ(a->stateTime(), 0.25f);
    ASSERT_EQ(ConsumingObserver::entered().size(), 2u);  // the default state, then walk
    EXPECT_EQ(ConsumingObserver::entered()[0], Animator::stringToHash("idle"));
    EXPECT_EQ(ConsumingObserver::entered()[1], Animator::stringToHash("walk"));
}

TEST_F(AnimatorTest, WritingTheSameValueAgainReplaysTheStateAndItsEvents) {
    writeController(kSwing);
    auto* o = build();
    auto* a = o->getComponent<Animator>();
    auto* probe = o->getComponent<EventProbe>();
    // The three steps put the clip at 0, 0.25 and 0.5. The event fires on arriving at 0.25, and
    // the step that leaves from 0.25 must not fire it again.
    a->setInteger("State", 1);
    step(0.25f);
    EXPECT_EQ(a->currentState(), "attack");
    step(0.25f);  // passes 0.25: the event
    step(0.25f);
    EXPECT_EQ(probe->count("OnHit"), 1u);
    EXPECT_FLOAT_EQ(a->stateTime(), 0.5f);

    // The observer has put the parameter back to -1, so writing 1 makes the attack's condition
    // hold afresh although the attack is still the current state.
    a->setInteger("State", 1);
    step(0.25f);
    EXPECT_EQ(a->currentState(), "attack");
    EXPECT_FLOAT_EQ(a->stateTime(), 0.0f) << "re-entry restarts the clip";
    step(0.25f);
    EXPECT_EQ(probe->count("OnHit"), 2u) << "and its events";
}

// An event nobody on the object receives is the clip's fault, said once per world however many
// objects play it; a receiver switched off (a soldier in his victory pose) is no fault at all.
TEST_F(AnimatorTest, AnEventWithoutAReceiverIsSaidOncePerClipAndADisabledReceiverIsNone) {
    writeController(kSwing);
    auto* o = build();
    o->getComponent<EventProbe>()->setEnabled(false);
    // The same animator and parts without an EventProbe, so "OnHit" finds nobody to take it.
    json bare = {{"name", "bare"},
                 {"components", {{{"type", "Animator"}, {"controller", "Anim/ctl"}}}},
                 {"children", {{{"name", "arm"}, {"children", {{{"name", "hand"}}}}}}}};
    std::vector<Animator*> animators{o->getComponent<Animator>()};
    for (int i = 0; i < 3; ++i)
        animators.push_back(world_->build(bare, nullptr, "test")->getComponent<Animator>());
    for (int round = 0; round < 2; ++round) {
        for (Animator* a : animators) a->setInteger("State", 1);
        // Four steps: entry at 0, then 0.25, 0.5 and the held end. Every animator thus passes the
        // event once in each of the two rounds.
        for (int i = 0; i < 4; ++i) step(0.25f);
    }
    EXPECT_EQ(o->getComponent<EventProbe>()->count("OnHit"), 0u);
    // Three bare objects pass the event twice each, six times in all, and still one message is
    // logged.
    EXPECT_EQ(engine::log::count("Anim/attack: event 'OnHit' has no receiver on 'bare'"), 1u);
    EXPECT_EQ(engine::log::count("has no receiver on 'dummy'"), 0u);
}

TEST_F(AnimatorTest, StateHashIsStableAndIsTheParameterId) {
    EXPECT_EQ(Animator::stringToHash("State"), 502047894);  // FNV-1a: the same in every build
    EXPECT_NE(Animator::stringToHash("daiji"), Animator::stringToHash("gongji"));
    writeController(kSwing);
    auto* a = build()->getComponent<Animator>();
    // An id is the hash of the parameter's name, so what is written by id reads back by name, and
    // the other way round.
    a->setInteger(Animator::stringToHash("State"), 7);
    EXPECT_EQ(a->getInteger("State"), 7);
    a->setInteger("State", 9);
    EXPECT_EQ(a->getInteger(Animator::stringToHash("State")), 9);
}

TEST_F(AnimatorTest, KeyframesDriveChildTransforms) {
    writeController(kSwing);
    auto* o = build();
    auto* a = o->getComponent<Animator>();
    auto* arm = o->findChild("arm");
    auto* hand = o->findChild("arm/hand");

    a->setInteger("State", 2);  // walk: arm x from 0 to 2 over a 1 s loop
    step(0.25f);
    struct Case {
        float step;
        float armX;
    };
    // After entry at 0 the steps reach 0.25, 0.75 and 1.25; the last wraps to 0.25, so x is 0.5,
    // then 1.5, then 0.5 again.
    for (Case c : {Case{0.25f, 0.5f}, Case{0.5f, 1.5f}, Case{0.5f, 0.5f} /* 1.25 wraps to 0.25 */}) {
        step(c.step);
        EXPECT_NEAR(arm->localPosition().x, c.armX, 1e-4f) << "at state time " << a->stateTime();
    }

    a->setInteger("State", 1);  // attack: the hand turns to 90 degrees over 0.5 s, then holds
    step(0.25f);
    EXPECT_NEAR(arm->localPosition().x, 0.0f, 1e-6f) << "a part the clip does not drive returns to rest";
    step(0.125f);
    // A quarter of the swing: 0.125 s of 0.5 s gives 22.5 of the 90 degrees. The angle between the
    // rotations is compared, since two quaternions of opposite sign are the same turn.
    EXPECT_LT(engine::Quat::angle(hand->localRotation(), engine::Quat::euler({0, 22.5f, 0})), 0.01f);
    step(1.0f);
    EXPECT_LT(engine::Quat::angle(hand->localRotation(), engine::Quat::euler({0, 90, 0})), 0.01f);
}

TEST_F(AnimatorTest, APartHeldStillIsNotMovedAgainButAnOutsideChangeIsUndone) {
    writeController(kSwing);
    auto* o = build();
    auto* a = o->getComponent<Animator>();
    auto* hand = o->findChild("arm/hand");
    hand->setReportMoves(true);
    // Looks for the hand itself in the world's log of moved objects; a move of another part does
    // not count.
    auto moved = [&] {
        const auto& log = world_->movedLog();
        return std::find(log.begin(), log.end(), hand) != log.end();
    };

    a->setInteger("State", 1);  // the swing ends at 0.5 s and holds its last key
    step(0.25f);
    // Goes from 0 straight to the end at 0.5, so the hand is at its last key and further steps
    // have no new pose to give it.
    step(0.5f);
    const engine::Quat held = hand->localRotation();
    hand->position();  // read: a later change would be reported
    step(0.1f);
    EXPECT_FALSE(moved()) << "the held pose is not written again";

    // Plays the part of other code turning the hand while the clip holds it. The position is read
    // again afterwards so that the coming change is reported.
    hand->setLocalRotation({});
    hand->position();
    step(0.1f);
    EXPECT_TRUE(moved());
    // Exact equality: the same key is written back, so there is no rounding to allow for.
    EXPECT_EQ(hand->localRotation(), held) << "the clip's pose wins over a change made outside";
}

TEST_F(AnimatorTest, EventsFireOncePerPassAlsoWhenAStepJumpsOverThem) {
    json loopClip = {
        {"length", 1},
        {"loop", true},
        {"tracks", {{{"path", "arm"}, {"scale", {{0, 1, 1, 1}}}}}},
        {"events", {{{"time", 0}, {"function", "OnStart"}}, {{"time", 0.5}, {"function", "OnHit"}}}}};
    writeController(loopClip);
    auto* o = build();
    auto* a = o->getComponent<Animator>();
    auto* probe = o->getComponent<EventProbe>();
    a->setInteger("State", 1);
    step(0.25f);
    EXPECT_EQ(probe->count("OnStart"), 1u) << "an event at 0 fires on entry";
    EXPECT_EQ(probe->count("OnHit"), 0u);
    for (int i = 0; i < 3; ++i) step(0.25f);  // 0.75
    EXPECT_EQ(probe->count("OnHit"), 1u);
    // One step covers two and a half loops. Of the times passed, 1.5 and 2.5 bring "OnHit" from 1
    // to 3, and 1.0, 2.0 and 3.0 bring "OnStart" from 1 to 4.
    step(2.5f);  // 0.75 -> 3.25 passes 1.0, 1.5, 2.0, 2.5, 3.0
    EXPECT_EQ(probe->count("OnHit"), 3u);
    EXPECT_EQ(probe->count("OnStart"), 4u);
    ASSERT_GE(probe->calls.size(), 2u);
    // The last two passed are 2.5 and then 3.0, so "OnHit" must come before "OnStart"; firing
    // event by event instead of by time would break this.
    EXPECT_EQ(probe->calls[probe->calls.size() - 2].first, "OnHit") << "fired in time order";
    EXPECT_EQ(probe->calls.back().first, "OnStart");
}

TEST_F(AnimatorTest, ClampedClipFiresItsEventOnceEvenWhenOneStepCoversTheWholeClip) {
    writeController(kSwing);
    auto* o = build();
    auto* a = o->getComponent<Animator>();
    auto* probe = o->getComponent<EventProbe>();
    a->setInteger("State", 1);
    step(0.25f);
    // Runs from 0 far past the end at 0.5 and crosses 0.25 once; the step after it starts from the
    // held end and has nothing left to cross.
    step(5.0f);
    step(5.0f);
    EXPECT_EQ(probe->count("OnHit"), 1u);
}

TEST_F(AnimatorTest, ThenPreviousReturnsToTheInterruptedState) {
    writeController(
        kSwing,
        {{"states",
          {{{"name", "idle"}, {"clip", "Anim/idle"}, {"when", {{"State", 0}}}},
           {{"name", "attack"}, {"clip", "Anim/attack"}, {"when", {{"State", 1}}}, {"then", "previous"}},
           {{"name", "walk"}, {"clip", "Anim/walk"}, {"when", {{"State", 2}}}}}}});
    auto* a = build()->getComponent<Animator>();
    a->setInteger("State", 2);
    step(0.25f);
    a->setInteger("State", 1);
    step(0.25f);
    // The attack is now both the state being left and the one being entered. Were it remembered as
    // the previous state, the clip would end by returning to itself and the walk would be lost.
    a->setInteger("State", 1);  // replayed: still returns to walk, not to itself
    step(0.25f);
    EXPECT_EQ(a->currentState(), "attack");
    // The replay began at 0, so these two steps reach 0.25 and 0.5; on reaching the clip's end the
    // second one already returns to the walk.
    step(0.25f);
    step(0.25f);
    EXPECT_EQ(a->currentState(), "walk");
}

TEST_F(AnimatorTest, UninterruptibleStateKeepsACommandWaitingUntilItsClipEnds) {
    writeController(kSwing, {{"states",
                              {{{"name", "idle"}, {"clip", "Anim/idle"}, {"when", {{"State", 0}}}},
                               {{"name", "attack"},
                                {"clip", "Anim/attack"},
                                {"when", {{"State", 1}}},
                                {"then", "previous"},
                                {"interruptible", false}},
                               {{"name", "walk"}, {"clip", "Anim/walk"}, {"when", {{"State", 2}}}}}}});
    auto* o = build();
    auto* a = o->getComponent<Animator>();
    auto* probe = o->getComponent<EventProbe>();
    a->setInteger("State", 2);
    step(0.25f);
    a->setInteger("State", 1);
    step(0.25f);
    // Written while the attack stands at 0: idle's condition holds from now on, but an
    // uninterruptible state is not left before its clip has ended.
    a->setInteger("State", 0);  // stops walking before the release
    step(0.125f);
    EXPECT_EQ(a->currentState(), "attack");
    EXPECT_EQ(a->getInteger("State"), 0) << "the command waits, unconsumed";
    step(0.25f);  // 0.375: the release at 0.25 is not lost
    EXPECT_EQ(probe->count("OnHit"), 1u);
    // From 0.375 to 0.625, past the end at 0.5. Both the waiting 0 and "then previous" could
    // decide the next state here; the command does, and entering idle consumes it.
    step(0.25f);  // the clip ends: the waiting command wins over returning to walk
    EXPECT_EQ(a->currentState(), "idle");
    EXPECT_EQ(a->getInteger("State"), -1);
}

TEST_F(AnimatorTest, DesynchronisedLoopStartsAtAPhaseOfItsOwnAndStillPassesEachEventOncePerLoop) {
    json walk = {{"length", 1},
                 {"loop", true},
                 {"tracks", {{{"path", "arm"}, {"position", {{0, 0, 0, 0}, {1, 2, 0, 0}}}}}},
                 {"events", {{{"time", 0.5}, {"function", "OnStep"}}}}};
    // Leaves a single state, the default, with no condition, so both objects loop in it from the
    // moment they are built.
    writeController(kSwing, {{"states", {{{"name", "idle"}, {"clip", "Anim/walk"}, {"desync", true}}}}});
    // Has to follow writeController, which writes a walk clip without events to the same path.
    write("Anim/walk", walk);
    auto* first = build();
    json d = {{"name", "second"},
              {"components", {{{"type", "Animator"}, {"controller", "Anim/ctl"}}, {{"type", "EventProbe"}}}},
              {"children", {{{"name", "arm"}, {"children", {{{"name", "hand"}}}}}}}};
    // Built directly in the world that the first object lives in; calling build again would
    // replace that world and destroy the first.
    auto* second = world_->build(d, nullptr, "test");
    // Eight steps make 2 s, exactly two loops, so each object passes 0.5 twice whatever phase it
    // started at.
    for (int i = 0; i < 8; ++i) step(0.25f);  // two loops
    // The arm covers 2 units a loop, so a difference of 0.05 already shows that the two do not run
    // in phase.
    EXPECT_GT(
        std::abs(first->findChild("arm")->localPosition().x - second->findChild("arm")->localPosition().x),
        0.05f);
    EXPECT_EQ(first->getComponent<EventProbe>()->count("OnStep"), 2u);
    EXPECT_EQ(second->getComponent<EventProbe>()->count("OnStep"), 2u);
}

TEST_F(AnimatorTest, AddedByCodeAndOutlivingADestroyedPart) {
    writeController(kSwing);
    auto* o = build(json::array({{{"name", "arm"}, {"children", {{{"name", "hand"}}}}}}));
    // The object already has an animator from its template. This second one has no controller yet
    // and so is not ready until it is given one.
    auto* extra = o->addComponent<Animator>();
    EXPECT_FALSE(extra->ready());
    extra->setController("Anim/ctl");
    ASSERT_TRUE(extra->ready());
    EXPECT_EQ(extra->currentState(), "idle");

    // The animator was bound while the hand existed, and the attack clip drives it; the step lets
    // the world run on before that clip is played.
    world_->destroy(o->findChild("arm/hand"));
    step(0.25f);
    extra->setInteger("State", 1);  // drives a part that is gone: nothing to move, nothing to crash
    step(0.25f);
    step(0.25f);
    EXPECT_EQ(extra->currentState(), "attack");
}

TEST_F(AnimatorTest, MissingChildPathIsAContentErrorNamingThePath) {
    writeController(kSwing);
    auto* o = build(json::array({{{"name", "arm"}}}));  // no arm/hand
    auto* a = o->getComponent<Animator>();
    // A missing part does not fail the build: the object stands, its animator is not ready, and
    // one message names both the path and the clip.
    EXPECT_FALSE(a->ready());
    EXPECT_EQ(engine::log::count("has no child 'arm/hand'"), 1u);
    EXPECT_EQ(engine::log::count("Anim/attack"), 1u);
    a->setInteger("State", 1);
    step(0.25f);  // inert, not crashing
    // With nothing bound no state is ever entered, so the name stays empty and the command has no
    // effect.
    EXPECT_EQ(a->currentState(), "");
}

TEST_F(AnimatorTest, BrokenControllersAndClipsFailTheTemplateWithPathAndField) {
    struct Case {
        // Each case breaks either the controller, through fields laid over the normal one, or the
        // attack clip. An unused controllerExtra is json::object() and not {}, which would be null
        // and make update throw.
        const char* what;
        json controllerExtra;
        json attackClip;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"unknown observer",
         {{"observers", {"NoSuchObserver"}}},
         kSwing,
         "unknown state observer 'NoSuchObserver'"},
        {"condition on unknown parameter",
         {{"states", {{{"name", "idle"}, {"when", {{"Stat", 0}}}}}}, {"default", "idle"}},
         kSwing,
         "unknown parameter 'Stat'"},
        {"default names no state", {{"default", "sleep"}}, kSwing, "names no state: 'sleep'"},
        {"keys out of order",
         json::object(),
         {{"length", 1}, {"tracks", {{{"path", "arm"}, {"position", {{0.5, 0, 0, 0}, {0.2, 0, 0, 0}}}}}}},
         "Anim/attack: tracks[0] 'arm' position key 1: times must increase"},
        {"track without a path",
         json::object(),
         {{"length", 1}, {"tracks", {{{"euler", {{0, 0, 0, 0}}}}}}},
         "Anim/attack: tracks[0]: field 'path' must name a child"},
        {"track without keys",
         json::object(),
         {{"length", 1}, {"tracks", {{{"path", "arm"}}}}},
         "Anim/attack: tracks[0] 'arm': needs keys under 'position', 'euler' or 'scale'"},
        {"key of two numbers",
         json::object(),
         {{"length", 1}, {"tracks", {{{"path", "arm"}, {"euler", {{0, 1}}}}}}},
         "euler key 0: must be [t, x, y, z]"},
        {"event after the end",
         json::object(),
         {{"length", 0.5}, {"events", {{{"time", 0.8}, {"function", "OnHit"}}}}},
         "Anim/attack: events[0]: time 0.8 lies outside the clip"},
        {"no length", json::object(), {{"loop", true}}, "field 'length' must be a positive number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework calls these once per test, not per case, so they are called by hand:
        // every case gets an empty folder, a clear log and a new world. The first TearDown finds
        // no world yet, which reset allows.
        TearDown();
        SetUp();
        writeController(c.attackClip, c.controllerExtra);
        try {
            build();
            // Reached only if build returned normally, which means the broken content was
            // accepted.
            ADD_FAILURE() << "no content error";
        } catch (const engine::ContentError& e) {
            // The message must hold the case's own text, and the check after it wants an asset
            // path too, so that an author can find the file.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Anim/"), std::string::npos) << e.what();
        }
        // build sets world_ before the template is read, so the world outlives the exception and
        // can be checked for half-built objects.
        EXPECT_EQ(world_->objectCount(), 0u) << "nothing of a broken template stays";
    }
}

}  // namespace
