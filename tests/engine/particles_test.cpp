/*
 * Runs particle systems in small worlds, stepping them a fixed 1/60 s at a time and then comparing
 * particle counts, velocities and object lifetimes with what the properties promise. Most tests
 * build an object from JSON, let it start by itself or call play(), and step the world, since
 * particles appear during a step and not inside play(). The later tests do the same with the
 * effect templates from the assets folder, and compare a drawn world with an undrawn one frame by
 * frame.
 */
#include "engine/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content_error.h"
#include "engine/world.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

class Particles : public ::testing::Test {
protected:
    // Through the template path, so properties are loaded before awake as in a real effect.
    ParticleSystem* make(nlohmann::json properties) {
        properties["type"] = "ParticleSystem";
        nlohmann::json description = {{"name", "fx"}, {"position", {2, 1, 3}}, {"components", {properties}}};
        SceneObject* o = world.build(description, nullptr, "test");
        return o->getComponent<ParticleSystem>();
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient just under a whole number
        // loses no frame: 0.45 s gives 27 steps.
        for (int i = 0, n = int(seconds / kStep + 0.5f); i < n; ++i) world.step(kStep);
    }
    World world{WorldConfig{}};
};

TEST_F(Particles, BurstLivesItsLifetimeThenTheSystemEnds) {
    auto* ps = make({{"burst", 25}, {"duration", 0.2}, {"lifetime", {0.5, 1.0}}, {"speed", {1, 2}}});
    ps->play();
    EXPECT_TRUE(ps->isPlaying());
    world.step(kStep);
    EXPECT_EQ(ps->particleCount(), 25u);
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.lifetime, 0.5f);
        EXPECT_LE(p.lifetime, 1.0f);
    }
    run(0.45f);
    EXPECT_EQ(ps->particleCount(), 25u);  // none dies before its minimum lifetime
    // 1 + 27 + 36 = 64 frames, about 1.07 s, which is past the longest lifetime of 1 s.
    run(0.6f);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, PlayingAgainRestartsInsteadOfAdding) {
    auto* ps = make({{"burst", 10}, {"lifetime", 2}});
    ps->play();
    world.step(kStep);
    // The first ten still have almost two seconds to live, so a play() that merely added would
    // leave 20.
    ps->play();
    world.step(kStep);
    EXPECT_EQ(ps->particleCount(), 10u);
    ps->stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0u);
    ps->play();  // and after its end too
    world.step(kStep);
    EXPECT_EQ(ps->particleCount(), 10u);
}

TEST_F(Particles, RateEmitsOverTheDurationAndLoopingKeepsGoing) {
    // playOnAwake is off so that both systems start at the play() calls below; the 5 s lifetime
    // outlasts the run, which makes the live count equal to the number emitted.
    auto* once = make({{"rate", 60}, {"duration", 0.5}, {"lifetime", 5}, {"playOnAwake", false}});
    auto* looping =
        make({{"burst", 4}, {"duration", 0.25}, {"loop", true}, {"lifetime", 5}, {"playOnAwake", false}});
    EXPECT_FALSE(once->isPlaying());
    once->play();
    looping->play();
    run(1.0f);
    // 60 per second over 0.5 s makes 30; the tolerance of one allows for rounding at the ends of
    // the duration.
    EXPECT_NEAR(double(once->particleCount()), 30.0, 1.0);
    // The first frame starts the cycle; bursts at 0, 0.25, 0.5 and 0.75 s of the following second.
    EXPECT_EQ(looping->particleCount(), 4u * 4u);
    EXPECT_TRUE(looping->isPlaying());
}

TEST_F(Particles, ShapeGravityAndColourOverLife) {
    auto* ps = make({{"burst", 200},
                     {"shape", "hemisphere"},
                     {"speed", 3},
                     {"gravity", 10},
                     {"lifetime", 3},
                     {"colors", {"#ff0000", "#0000ff00"}}});
    ps->play();
    world.step(kStep);
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.velocity.y, -1e-4f);  // upward half only
        // Gravity has not acted in the frame of birth: one step of it would add 10 / 60, about
        // 0.17, far beyond the tolerance.
        EXPECT_NEAR(p.velocity.length(), 3.0f, 1e-3f);
        // Nor have the particles moved yet; a step at speed 3 would carry them 0.05 away from the
        // object.
        EXPECT_NEAR(Vec3::distance(p.position, {2, 1, 3}), 0.0f, 1e-4f);
    }
    run(1.0f);
    // A second of gravity 10 takes the fastest upward start, 3, to about -7, and the 3 s lifetime
    // keeps the particles there to be checked.
    for (const Particle& p : ps->particles()) EXPECT_LT(p.velocity.y, -5.0f);  // gravity took over
    // Halfway from opaque red to blue with zero alpha, so red, blue and alpha are each at one
    // half.
    Color mid = ps->colorAt(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-3f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-3f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-3f);
}

TEST_F(Particles, ConeAxisIsUpOrForwardOfTheObject) {
    // An angle of 0 closes the cone to a line, so the whole speed of 2 lies along the axis.
    auto* up = make({{"burst", 5}, {"shape", "cone"}, {"angle", 0}, {"speed", 2}});
    auto* forward = make({{"burst", 5}, {"shape", "cone"}, {"angle", 0}, {"speed", 2}, {"axis", "forward"}});
    // Turned as the upgrade panel turns its sparkle: forward becomes up.
    forward->object().setLocalEulerAngles({-90, 0, 0});
    world.step(kStep);
    for (const Particle& p : up->particles()) EXPECT_NEAR(p.velocity.y, 2.0f, 1e-4f);
    for (const Particle& p : forward->particles()) EXPECT_NEAR(p.velocity.y, 2.0f, 1e-4f);
    forward->object().setLocalEulerAngles({0, 0, 0});
    // The direction is taken when a particle is emitted, so the new rotation needs a fresh burst
    // to show.
    forward->play();
    world.step(kStep);
    for (const Particle& p : forward->particles()) EXPECT_NEAR(p.velocity.z, 2.0f, 1e-4f);
}

TEST_F(Particles, SameSeedSameParticles) {
    auto first = [](uint64_t seed) {
        // A new world per call starts the generator from the seed again; with a shared world the
        // second call would continue the sequence and differ.
        World w{WorldConfig{{}, {}, seed}};
        auto* ps = w.createObject("fx")->addComponent<ParticleSystem>();
        ps->burst = 5;
        ps->speed = {1, 4};
        ps->play();
        w.step(kStep);
        return ps->particles()[3].velocity;
    };
    EXPECT_EQ(first(7), first(7));
    EXPECT_FALSE(first(7) == first(8));
}

TEST_F(Particles, DestroysItsObjectWhenDoneIfAsked) {
    auto* ps = make({{"burst", 3}, {"lifetime", 0.2}, {"duration", 0.1}, {"destroyWhenDone", true}});
    // The reference turns false when the object is destroyed, whereas ps would then point at a
    // dead component, so only fx is asked from here on.
    Ref<SceneObject> fx(&ps->object());
    run(0.1f);
    EXPECT_TRUE(fx);
    run(0.3f);
    EXPECT_FALSE(fx);
}

TEST_F(Particles, BadPropertiesAreContentErrorsNamingTheField) {
    const nlohmann::json bad[] = {
        {{"shape", "torus"}},
        {{"lifetime", {1, 0.5}}},
        {{"lifetime", 0}},
        {{"burst", -1}},
        {{"colors", nlohmann::json::array()}},
        {{"size", "big"}},
        {{"blend", 3}},
        {{"duration", 0}},
    };
    for (const auto& props : bad) {
        SCOPED_TRACE(props.dump());
        // A system without object or world is enough, as load() checks the values by itself.
        ParticleSystem ps;
        EXPECT_THROW(ps.load(props), ContentError);
    }
    ParticleSystem ps;
    // The loop has already shown that this input throws; here only the message matters.
    try {
        ps.load({{"shape", "torus"}});
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("'shape'"), std::string::npos);
    }
}

}  // namespace

namespace {

// The shipped effects: each bursts at once and is over before the game removes it (two seconds for
// deaths and explosions, three for the victory); the upgrade sparkle stays for its panel to replay.
TEST(EffectTemplates, BurstAndEndInTime) {
    // TF_ASSETS in the environment takes precedence over the built-in TF_SOURCE_ASSETS.
    const char* env = std::getenv("TF_ASSETS");
    World world{WorldConfig{env ? env : TF_SOURCE_ASSETS, {}, 3}};
    struct Case {
        const char* path;
        float seconds;
        bool removesItself;
    };
    for (const Case& c : {Case{"Effects/siwang_hong", 2, true}, Case{"Effects/siwang_lan", 2, true},
                          Case{"Effects/zhadan", 2, true}, Case{"Effects/shengli", 3, true},
                          Case{"Effects/shengji", 2, false}}) {
        SCOPED_TRACE(c.path);
        SceneObject* fx = world.instantiate(c.path, Vec3{1, 0, 2}, Quat{});
        ASSERT_NE(fx, nullptr);
        // The first 8 characters are "Effects/", so the object must carry the last part of its
        // template path.
        EXPECT_EQ(fx->name(), std::string(c.path).substr(8));
        Ref<SceneObject> alive(fx);
        std::vector<ParticleSystem*> systems;
        fx->getComponentsInChildren(systems);
        ASSERT_FALSE(systems.empty());
        world.step(kStep);
        world.step(kStep);
        size_t particles = 0;
        for (auto* ps : systems) particles += ps->particleCount();
        EXPECT_GT(particles, 10u);
        // Two steps are already done: for 2 s this adds 118 and stops at frame 120.
        for (int i = 0; i < int(c.seconds * 60) - 2; ++i) world.step(kStep);
        bool playing = false;
        // An effect that removed itself took its components along, so the raw pointers in systems
        // may be read only while alive holds.
        if (alive)
            for (auto* ps : systems) playing = playing || ps->isPlaying();
        EXPECT_FALSE(playing) << "still playing when the game removes it";
        world.step(kStep);
        EXPECT_EQ(bool(alive), !c.removesItself);
    }
}

TEST_F(Particles, PlayRestartsTheSystemsBelowAndScaleGrowsTheEffect) {
    nlohmann::json description = {
        {"name", "fx"},
        {"scale", {10, 10, 10}},
        {"components",
         {{{"type", "ParticleSystem"},
           {"burst", 2},
           {"speed", 1},
           {"size", 0.5},
           {"lifetime", 0.5},
           {"duration", 0.2}}}},
        {"children",
         {{{"name", "spark"},
           {"components",
            {{{"type", "ParticleSystem"}, {"burst", 3}, {"lifetime", 0.5}, {"duration", 0.2}}}}}}}};
    SceneObject* fx = world.build(description, nullptr, "test");
    auto* root = fx->getComponent<ParticleSystem>();
    auto* child = fx->findChild("spark")->getComponent<ParticleSystem>();
    // Lets the automatic first run end, so that the counts below come from root->play() alone.
    run(1.0f);
    EXPECT_FALSE(root->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    root->play();
    world.step(kStep);
    EXPECT_EQ(root->particleCount(), 2u);
    EXPECT_EQ(child->particleCount(), 3u);
    for (const Particle& p : root->particles()) {
        EXPECT_FLOAT_EQ(p.scale, 10.0f);
        // The object's scale of 10 multiplies the speed of 1.
        EXPECT_NEAR(p.velocity.length(), 10.0f, 1e-3f);
    }
    root->stop();
    EXPECT_FALSE(child->isPlaying());
}

// A world nothing draws keeps no particle's flight, but its effects must take the same numbers from
// the game's generator, live as long and end on the same frame as in a drawn one: the rest of the
// battle draws from that generator too.
TEST(ParticlesUndrawn, LiveAndDrawAsInADrawnWorld) {
    const char* env = std::getenv("TF_ASSETS");
    // What the two worlds are compared by: live particles after each frame, whether the object is
    // left at the end, and the next number of the world's generator.
    struct Trace {
        std::vector<size_t> counts;
        bool alive = false;
        float next = 0;
    };
    auto trace = [&](bool drawn, const nlohmann::json& effect) {
        // Both worlds get the same seed, 11, and differ in the drawn flag alone, which has to be
        // set before the world is constructed.
        WorldConfig config{env ? env : TF_SOURCE_ASSETS, {}, 11};
        config.drawn = drawn;
        World world{config};
        SceneObject* fx = effect.is_string()
                              ? world.instantiate(effect.get<std::string>(), Vec3{1, 0, 2}, Quat{})
                              : world.build(effect, nullptr, "test");
        Ref<SceneObject> alive(fx);
        std::vector<ParticleSystem*> systems;
        fx->getComponentsInChildren(systems);
        Trace t;
        for (int i = 0; i < 150; ++i) {
            world.step(kStep);
            size_t n = 0;
            if (alive)
                for (auto* ps : systems) n += ps->particleCount();
            t.counts.push_back(n);
        }
        t.alive = bool(alive);
        // Drawn after the last frame: if one world had taken a number more or fewer on the way,
        // its generator would stand elsewhere and this value would differ.
        t.next = world.random().value();
        return t;
    };
    auto system = [](nlohmann::json props) {
        props["type"] = "ParticleSystem";
        return nlohmann::json{{"name", "fx"}, {"components", {props}}};
    };
    // Strings are template paths, objects are built in place. The last entry would hold about 29
    // particles (90 per second living some 0.325 s on average), so its cap of 12 comes into play.
    const nlohmann::json effects[] = {
        "Effects/siwang_hong",
        "Effects/zhadan",
        "Effects/shengli",
        system({{"shape", "cone"}, {"burst", 6}, {"rate", 40}, {"loop", true}, {"lifetime", {0.2, 0.9}}}),
        // Three colours: a pick may be refused and drawn again.
        system({{"palette", {"#ff0000", "#00ff00", "#0000ff"}}, {"burst", 30}, {"lifetime", {0.1, 1.5}}}),
        system({{"maxParticles", 12},
                {"rate", 90},
                {"duration", 1.5},
                {"lifetime", {0.05, 0.6}},
                {"destroyWhenDone", true}}),
    };
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.dump());
        Trace drawn = trace(true, effect), undrawn = trace(false, effect);
        // Two runs without a single particle would also be equal, so the drawn one must have shown
        // some.
        EXPECT_GT(*std::max_element(drawn.counts.begin(), drawn.counts.end()), 0u);
        EXPECT_EQ(undrawn.counts, drawn.counts);
        EXPECT_EQ(undrawn.alive, drawn.alive);
        EXPECT_EQ(undrawn.next, drawn.next);
    }
}

}  // namespace
