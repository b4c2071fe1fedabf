// The eight soldier templates of the game's assets: each builds, binds its animator, answers the
// four animation commands, and the ranged attacks release on time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/color.h"
#include "engine/log.h"
#include "engine/mesh_renderer.h"
#include "engine/world.h"

using engine::Animator;

namespace {

// Stands in for the game's observer of the same name: each command is consumed on entry.
struct ConsumeCommand : engine::StateObserver {
    // Without the reset the condition on "State" would go on holding after entry; -1 is none of
    // the commands 0 to 3 used here.
    void onStateEnter(Animator& animator, int) override { animator.setInteger("State", -1); }
};

// Notes the world time of each "OnGongJi" and answers true to claim it. Other events get false, so
// they are neither recorded nor claimed.
struct ReleaseProbe : engine::Component, engine::AnimationEventReceiver {
    static constexpr const char* kTypeName = "ReleaseProbe";
    std::vector<double> releases;
    bool onAnimationEvent(std::string_view function) override {
        if (function != "OnGongJi") return false;
        releases.push_back(world().time().time);
        return true;
    }
};

// A set TF_ASSETS wins over TF_SOURCE_ASSETS, which is fixed when the test is compiled. The null
// check must come first, because a std::string cannot be made from a null pointer.
std::string assetsDir() {
    const char* env = std::getenv("TF_ASSETS");
    return env ? env : TF_SOURCE_ASSETS;
}

struct Soldier {
    const char* path;
    bool ranged;  // archers and artillery release a projectile from the attack clip
    // Path from the template's root to the leg whose turning proves the walk; the two paobing
    // templates keep theirs one level down, under "crew".
    const char* legPath;
};

const std::vector<Soldier> kSoldiers = {
    {"Peoples/lan/bubing_lan", false, "leg_l"},      {"Peoples/hong/bubing_hong", false, "leg_l"},
    {"Peoples/lan/gongjianshou_lan", true, "leg_l"}, {"Peoples/hong/gongjianshou_hong", true, "leg_l"},
    {"Peoples/lan/dunpaibing_lan", false, "leg_l"},  {"Peoples/hong/dunpaibing_hong", false, "leg_l"},
    {"Peoples/lan/paobing_lan", true, "crew/leg_l"}, {"Peoples/hong/paobing_hong", true, "crew/leg_l"},
};

constexpr float kFrame = 1.0f / 60;

// Gives each test a world of its own over the real assets, with a quiet log that starts empty, so
// that an error count at the end covers this test alone.
class SoldierTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::clear();
        world_ = std::make_unique<engine::World>(engine::WorldConfig{assetsDir(), {}, 1});
        // Registered before anything is instantiated, because the templates' controllers look up
        // their observers by name while they are built.
        world_->registry().addStateObserver("AnimatorEvent",
                                            [] { return std::make_unique<ConsumeCommand>(); });
    }
    void TearDown() override {
        // The world goes while the log is still quiet, so whatever its destruction logs stays off
        // the output.
        world_.reset();
        engine::log::setQuiet(false);
    }
    void run(float seconds) {
        // The float sum of frames can end a hair below the wanted time; the 1e-4 margin keeps that
        // from adding a frame. For 0.45 s the loop makes 27 steps, not 28.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world_->step(kFrame);
    }
    std::unique_ptr<engine::World> world_;
};

// All eight soldiers pass one after another through the same world, so the error count at the end
// covers the whole run.
TEST_F(SoldierTemplates, EachAnswersTheFourCommandsAndRangedAttacksReleaseEarly) {
    for (const Soldier& s : kSoldiers) {
        SCOPED_TRACE(s.path);
        engine::SceneObject* o = world_->instantiate(s.path);
        ASSERT_NE(o, nullptr);
        auto* a = o->getComponent<Animator>();
        ASSERT_NE(a, nullptr) << "the animator sits on the root";
        ASSERT_TRUE(a->ready()) << "every path the clips name exists";
        // Counted before the probe is added below, which would make it two.
        EXPECT_EQ(o->components().size(), 1u) << "behaviour and colliders are the game's to add";
        EXPECT_EQ(a->currentState(), "daiji");
        auto* probe = o->addComponent<ReleaseProbe>();
        world_->step(kFrame);

        // Walking moves the legs.
        engine::SceneObject* leg = o->findChild(s.legPath);
        ASSERT_NE(leg, nullptr);
        a->setInteger("State", 2);
        world_->step(kFrame);
        EXPECT_EQ(a->currentState(), "zuo");
        EXPECT_EQ(a->getInteger("State"), -1);
        // Taken on the step that enters the walk, so the swing is measured from the clip's opening
        // pose. The largest angle over the next 60 frames counts, because the leg may be back near
        // that pose at the last one.
        engine::Quat rest = leg->localRotation();
        float widest = 0;
        for (int i = 0; i < 60; ++i) {
            world_->step(kFrame);
            widest = std::max(widest, engine::Quat::angle(rest, leg->localRotation()));
        }
        EXPECT_GT(widest, 15.0f);

        // The attack, twice, as attack ticks replay it; each pass releases once, early in the clip.
        for (int pass = 0; pass < 2; ++pass) {
            a->setInteger("State", 1);
            world_->step(kFrame);
            EXPECT_EQ(a->currentState(), "gongji");
            EXPECT_EQ(a->getInteger("State"), -1);
            // The clock is read after the step that enters the attack, so the release is measured
            // from entry and not from when the command was written.
            double entered = world_->time().time;
            run(0.45f);
            if (s.ranged) {
                // One more release than before, no fewer and no more: 1 after the first pass, 2
                // after the second. Checking the size first also keeps back() off an empty list.
                ASSERT_EQ(probe->releases.size(), size_t(pass + 1));
                double at = probe->releases.back() - entered;
                EXPECT_GE(at, 0.25 - 1e-3);
                EXPECT_LE(at, 0.4 + 1e-3);
            }
            run(0.45f);  // short enough for a 1-second attack period; then back to what it interrupted
            EXPECT_EQ(a->currentState(), "zuo");
        }
        // Unranged soldiers need not release at all; the bound only rules out more than one event
        // per pass over the two passes.
        if (!s.ranged) {
            EXPECT_LE(probe->releases.size(), 2u);
        }

        a->setInteger("State", 0);
        world_->step(kFrame);
        EXPECT_EQ(a->currentState(), "daiji");
        a->setInteger("State", 3);
        world_->step(kFrame);
        EXPECT_EQ(a->currentState(), "shengli");
        EXPECT_EQ(a->getInteger("State"), -1);
        run(2.5f);
        EXPECT_EQ(a->currentState(), "shengli") << "victory loops";
        // The step after the destroy takes the world through a frame without this soldier before
        // the next one is built, so errors logged there count below as well.
        world_->destroy(o);
        world_->step(kFrame);
    }
    EXPECT_EQ(engine::log::count("error"), 0u);
}

TEST_F(SoldierTemplates, TeamsWearTheirOwnColoursAndCastAShadow) {
    const engine::Color blue = engine::Color::hex("#2f6fed"), red = engine::Color::hex("#e0413a");
    for (const Soldier& s : kSoldiers) {
        SCOPED_TRACE(s.path);
        bool isBlue = std::string(s.path).find("/lan/") != std::string::npos;
        engine::SceneObject* o = world_->instantiate(s.path);
        std::vector<engine::MeshRenderer*> parts;
        o->getComponentsInChildren(parts);
        size_t own = 0, other = 0, shadows = 0;
        for (auto* r : parts) {
            // Each comparison adds 0 or 1. Colours must match exactly, so parts in a third colour,
            // such as skin or wood, count for neither team.
            own += r->color == (isBlue ? blue : red);
            other += r->color == (isBlue ? red : blue);
            shadows += r->shadow;
        }
        EXPECT_GE(own, 1u);
        EXPECT_EQ(other, 0u);
        EXPECT_GE(shadows, 1u);
        world_->destroy(o);
    }
}

}  // namespace

namespace {

// A soldier commanded the same way in a drawn and in an undrawn world: states, clip times and
// releases stay in step, while only the drawn one's parts move.
TEST(SoldierTemplatesUndrawn, KeepStatesAndReleasesOnTimeButHoldTheirPartsAtRest) {
    engine::log::setQuiet(true);
    // What one run leaves behind for comparison: state name and clip time after every frame, the
    // release times, and the leg's largest turn away from its pose at build.
    struct Trace {
        std::vector<std::string> states;
        std::vector<double> releases;
        float widest = 0;
    };
    // Plays one fixed script in a world of its own. Only the drawn flag differs between two calls,
    // so any difference in the traces comes from it.
    auto play = [](bool drawn) {
        engine::WorldConfig config{assetsDir(), {}, 1};
        config.drawn = drawn;
        engine::World world(config);
        world.registry().addStateObserver("AnimatorEvent", [] { return std::make_unique<ConsumeCommand>(); });
        engine::SceneObject* o = world.instantiate("Peoples/lan/gongjianshou_lan");
        auto* a = o->getComponent<Animator>();
        auto* probe = o->addComponent<ReleaseProbe>();
        engine::SceneObject* leg = o->findChild("leg_l");
        const engine::Quat rest = leg->localRotation();
        Trace trace;
        // Walk, attack, attack, idle, walk, victory, each for 50 frames or about 0.83 s. The two
        // attacks account for the two releases expected below.
        for (int command : {2, 1, 1, 0, 2, 3}) {
            a->setInteger("State", command);
            for (int i = 0; i < 50; ++i) {
                world.step(kFrame);
                trace.states.push_back(a->currentState() + "@" + std::to_string(a->stateTime()));
                trace.widest = std::max(trace.widest, engine::Quat::angle(rest, leg->localRotation()));
            }
        }
        trace.releases = probe->releases;
        return trace;
    };
    const Trace drawn = play(true), undrawn = play(false);
    EXPECT_EQ(undrawn.states, drawn.states);
    // Doubles are compared exactly, since both worlds add up the same steps. The count of two that
    // follows shows that the match is not between two empty lists.
    EXPECT_EQ(undrawn.releases, drawn.releases);
    EXPECT_EQ(drawn.releases.size(), 2u);
    EXPECT_GT(drawn.widest, 15.0f);
    // Exactly zero, with no tolerance: the undrawn leg must not have been turned at all, while its
    // states and events ran on.
    EXPECT_EQ(undrawn.widest, 0.0f);
    engine::log::setQuiet(false);
}

}  // namespace
