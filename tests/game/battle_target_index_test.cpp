// The target index must give the literal scan's choice, float for float: on crafted layouts that
// sit on its edges (ties, the bar, the artillery narrowing, kept targets, soldiers changing within
// a frame or between frames, cell borders), in a team small enough to be walked whole and in a
// crowd it searches by grid, and over whole seeded battles.

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "game/battle/target_index.h"
#include "support/battle_fixture.h"

namespace battle_test {
namespace {

using game::People;
using game::TargetIndex;
using game::Targeting;

struct Choice {
    engine::SceneObject* target = nullptr;
    float distance = 0;
};

class TargetIndexTest : public BattleWorld {
public:
    using BattleWorld::step;
    using BattleWorld::world;
    People* shooter = nullptr;

    void destroy(engine::SceneObject* o) { world->destroy(o); }

    // Soldiers that stand still: their own frame hooks stay off.
    People* enemy(int type, const Vec3& at) {
        People* p = spawn("hong", type, at);
        p->setEnabled(false);
        return p;
    }
    void makeShooter(int type, const Vec3& at = {0, 0, 0}) {
        shooter = spawn("lan", type, at);
        step();  // its first frame sets the enemy tag
        shooter->setEnabled(false);
        manager->isFireGame = true;
    }
    // One call of the rule in the given mode, from the shooter's present state, which is kept.
    Choice choose(Targeting mode) {
        engine::ObjectRef kept = shooter->target;
        float bar = shooter->_distance;
        world->service<TargetIndex>().mode = mode;
        shooter->GetTarget();
        Choice c{shooter->target.get(), shooter->_distance};
        shooter->target = kept;
        shooter->_distance = bar;
        return c;
    }
    // Both modes agree bit for bit; returns their choice.
    Choice same(const std::string& what) {
        Choice literal = choose(Targeting::Literal), indexed = choose(Targeting::Indexed);
        EXPECT_EQ(literal.target, indexed.target) << what;
        EXPECT_EQ(std::memcmp(&literal.distance, &indexed.distance, sizeof(float)), 0)
            << what << ": " << literal.distance << " vs " << indexed.distance;
        return indexed;
    }
};

TEST_F(TargetIndexTest, CraftedLayoutsGiveTheLiteralChoice) {
    struct Case {
        const char* what;
        int shooterType;
        // Builds the enemies (and any state of the shooter); returns the expected target or null.
        std::function<engine::SceneObject*(TargetIndexTest&)> layout;
    };
    const Case cases[] = {
        {"eight at exactly the same distance: the first made, far from the search's first cell", 1,
         [](TargetIndexTest& t) {
             engine::SceneObject* first = &t.enemy(1, {-3, 0, -4})->object();
             for (Vec3 p : {Vec3{3, 0, 4}, Vec3{4, 0, 3}, Vec3{-4, 0, 3}, Vec3{4, 0, -3}, Vec3{-3, 0, 4},
                            Vec3{3, 0, -4}, Vec3{-4, 0, -3}})
                 t.enemy(2, p);
             t.enemy(3, {20, 0, 20});  // stretches the grid so the ring splits the ties across cells
             return first;
         }},
        {"two squares apart with the same float root: the first made, though his square is larger", 1,
         [](TargetIndexTest& t) {
             // 3*3 + z*z comes to 25 and 4 and 6 floats above it; both roots are the float after 5.
             float z = 4;
             for (int i = 0; i < 2; ++i) z = std::nextafter(z, 5.0f);
             const float nearer = z, farther = std::nextafter(z, 5.0f);
             EXPECT_LT(3 * 3 + nearer * nearer, 3 * 3 + farther * farther);
             EXPECT_EQ(std::sqrt(3 * 3 + nearer * nearer), std::sqrt(3 * 3 + farther * farther));
             engine::SceneObject* first = &t.enemy(1, {3, 0, farther})->object();
             t.enemy(1, {3, 0, nearer});
             return first;
         }},
        {"a square a few floats above the least, whose root is a float above, loses though made first", 1,
         [](TargetIndexTest& t) {
             // 3*3 + 4*4 is 25, root 5; three floats past 4 the square is six floats past 25 and its
             // root two floats past 5.
             float z = 4;
             for (int i = 0; i < 3; ++i) z = std::nextafter(z, 5.0f);
             float top = 25;
             for (int i = 0; i < 8; ++i) top = std::nextafter(top, 26.0f);
             EXPECT_LT(3 * 3 + z * z, top);
             EXPECT_NE(std::sqrt(3 * 3 + z * z), 5.0f);
             t.enemy(1, {3, 0, z});
             return &t.enemy(1, {3, 0, 4})->object();
         }},
        {"a candidate exactly at the stored bar does not replace the kept target", 1,
         [](TargetIndexTest& t) {
             engine::SceneObject* kept = &t.enemy(1, {0, 0, 9})->object();
             t.enemy(1, {3, 0, 4});  // distance 5, the bar
             t.shooter->target = kept;
             t.shooter->_distance = 5;
             return kept;
         }},
        {"just inside the bar it does", 1,
         [](TargetIndexTest& t) {
             engine::SceneObject* kept = &t.enemy(1, {0, 0, 9})->object();
             engine::SceneObject* nearer = &t.enemy(1, {3, 0, 3.999f})->object();
             t.shooter->target = kept;
             t.shooter->_distance = 5;
             return nearer;
         }},
        {"a kept target that walked away stays while nobody beats its old distance", 2,
         [](TargetIndexTest& t) {
             engine::SceneObject* kept = &t.enemy(1, {0, 0, 2})->object();
             t.enemy(3, {0, 0, 6});
             t.shooter->target = kept;
             t.shooter->_distance = 2;
             kept->setPosition({0, 0, 12});
             return kept;
         }},
        {"artillery: the nearest archer, past nearer infantry and artillery", 4,
         [](TargetIndexTest& t) {
             t.enemy(1, {0, 0, 1});
             t.enemy(4, {0, 0, 2});
             t.enemy(2, {0, 0, 9});
             return &t.enemy(2, {0, 0, 7})->object();
         }},
        {"artillery: without archers the nearest artillery", 4,
         [](TargetIndexTest& t) {
             t.enemy(1, {0, 0, 1});
             t.enemy(4, {5, 0, 5});
             return &t.enemy(4, {0, 0, 6})->object();
         }},
        {"artillery: without either the nearest of any type", 4,
         [](TargetIndexTest& t) {
             t.enemy(3, {0, 0, 4});
             return &t.enemy(1, {0, 0, 3})->object();
         }},
        {"a soldier destroyed this frame is still a candidate", 1,
         [](TargetIndexTest& t) {
             t.enemy(1, {0, 0, 6});
             People* dying = t.enemy(1, {0, 0, 2});
             t.choose(Targeting::Indexed);  // the index is built before he is destroyed
             t.destroy(&dying->object());
             return &dying->object();
         }},
        {"a soldier moved after the index was built, in the same frame, is found where he stands", 1,
         [](TargetIndexTest& t) {
             t.enemy(1, {0, 0, 6});
             People* runner = t.enemy(1, {30, 0, 30});
             t.choose(Targeting::Indexed);
             runner->object().setPosition({0.5f, 0, 0.5f});
             return &runner->object();
         }},
        {"a soldier moved after the frame's last search is found where he stands in the next", 1,
         [](TargetIndexTest& t) {
             t.enemy(1, {0, 0, 6});
             People* runner = t.enemy(1, {30, 0, 30});
             t.choose(Targeting::Indexed);
             runner->object().setPosition({0.5f, 0, 0.5f});
             t.step();
             return &runner->object();
         }},
        {"a soldier carried by his parent, this frame and the next, is found where he stands", 1,
         [](TargetIndexTest& t) {
             t.enemy(1, {0, 0, 6});
             engine::SceneObject* cart = t.world->createObject("cart");
             cart->setPosition({40, 0, 40});
             People* rider = t.enemy(1, {30, 0, 30});
             rider->object().setParent(cart);
             t.choose(Targeting::Indexed);
             cart->setPosition({10.5f, 0, 10});  // the rider to (0.5, 0, 0)
             EXPECT_EQ(t.same("carried this frame").target, &rider->object());
             cart->setPosition({40, 0, 40});
             t.choose(Targeting::Indexed);
             cart->setPosition({10, 0, 10.5f});
             t.step();
             return &rider->object();
         }},
        {"a soldier who lost his tag this frame is no candidate", 1,
         [](TargetIndexTest& t) {
             engine::SceneObject* far = &t.enemy(1, {0, 0, 6})->object();
             People* near = t.enemy(1, {0, 0, 2});
             t.choose(Targeting::Indexed);
             near->object().setTag("Untagged");
             return far;
         }},
        {"a soldier whose People was removed this frame is no candidate", 1,
         [](TargetIndexTest& t) {
             engine::SceneObject* far = &t.enemy(1, {0, 0, 6})->object();
             People* near = t.enemy(1, {0, 0, 2});
             t.choose(Targeting::Indexed);
             near->object().removeComponent(near);
             return far;
         }},
        {"a soldier made this frame is a candidate at once", 1,
         [](TargetIndexTest& t) {
             t.enemy(1, {0, 0, 6});
             t.choose(Targeting::Indexed);
             return &t.enemy(1, {1, 0, 1})->object();
         }},
        {"a soldier who fell in an earlier frame is no candidate", 1,
         [](TargetIndexTest& t) {
             engine::SceneObject* far = &t.enemy(1, {0, 0, 6})->object();
             People* near = t.enemy(1, {0, 0, 2});
             t.choose(Targeting::Indexed);
             t.destroy(&near->object());
             t.step();
             return far;
         }},
        {"arrows of the team tagged and let go of leave its soldiers as they are", 1,
         [](TargetIndexTest& t) {
             t.enemy(1, {0, 0, 6});
             People* runner = t.enemy(1, {30, 0, 30});
             t.choose(Targeting::Indexed);
             engine::SceneObject* arrow = t.world->createObject("arrow");
             arrow->setTag("hong");
             arrow->setPosition({0, 0, 1});
             t.step();
             t.choose(Targeting::Indexed);
             arrow->setTag("Untagged");
             t.destroy(arrow);
             t.step();
             runner->object().setPosition({0.5f, 0, 0.5f});
             return &runner->object();
         }},
        {"a soldier made in a later frame is a candidate", 1,
         [](TargetIndexTest& t) {
             t.enemy(1, {0, 0, 6});
             t.choose(Targeting::Indexed);
             t.step();
             return &t.enemy(3, {1, 0, 1})->object();
         }},
        {"a soldier deactivated is no candidate, and is one again once active", 1,
         [](TargetIndexTest& t) {
             t.enemy(1, {0, 0, 6});
             People* near = t.enemy(1, {0, 0, 2});
             People* nearest = t.enemy(1, {0, 0, 1});
             t.choose(Targeting::Indexed);
             near->object().setActive(false);
             nearest->object().setActive(false);
             t.step();
             t.choose(Targeting::Indexed);
             near->object().setActive(true);
             return &near->object();
         }},
        {"a soldier standing nowhere (NaN) is never chosen", 1,
         [](TargetIndexTest& t) {
             float nan = std::numeric_limits<float>::quiet_NaN();
             t.enemy(1, {nan, 0, nan});
             return &t.enemy(1, {0, 0, 8})->object();
         }},
    };
    for (bool crowd : {false, true})
        for (const Case& c : cases) {
            reset();
            makeShooter(c.shooterType);
            // Far behind, nobody's choice (no archers nor artillery, which the artillery would pick):
            // they make the team one the index searches by grid.
            if (crowd)
                for (int i = 0; i < 80; ++i)
                    enemy(i % 2 ? 1 : 3, {float(i % 20) - 10, 0, 300 + float(i / 20)});
            engine::SceneObject* expected = c.layout(*this);
            const std::string what = std::string(c.what) + (crowd ? " (in a crowd)" : "");
            Choice got = same(what);
            EXPECT_EQ(got.target, expected) << what;
        }
}

TEST_F(TargetIndexTest, LatticeOnCellBordersAndSearchPointsEverywhere) {
    makeShooter(1);
    // Enemies on every whole and half unit of a field, so many stand exactly on cell borders
    // whatever size the cells take; the search starts on borders, inside cells and off the field.
    for (int i = 0; i <= 12; ++i)
        for (int k = 0; k <= 8; ++k) enemy(1 + (i + k) % 4, {float(i) * 0.5f - 3, 0, float(k) * 0.5f + 1});
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> quarter(-40, 40);
    for (int n = 0; n < 400; ++n) {
        // Every other point is nudged off the quarters, where the nearest has no equal on the far
        // side of the search.
        const float nudge = n % 2 ? 0.1f : 0.0f;
        Vec3 at{float(quarter(rng)) * 0.25f + nudge, 0, float(quarter(rng)) * 0.25f + nudge};
        shooter->object().setPosition(at);
        // Now and then the stone thrower, who takes only archers while there are any.
        shooter->bing_type = n % 4 < 2 ? 1 : 4;
        shooter->target = nullptr;
        const float nearest = same("from " + std::to_string(at.x) + "," + std::to_string(at.z)).distance;
        // Again with a bar: the nearest is taken only when strictly nearer. A bar just past the
        // nearest (whose cell lies at the far edge of what the bar reaches), at it and a short one.
        for (float bar : {std::nextafter(nearest, 1e9f), nearest, 0.5f}) {
            shooter->_distance = bar;
            shooter->target = &shooter->object();
            same("with a bar of " + std::to_string(bar) + " from " + std::to_string(at.x) + "," +
                 std::to_string(at.z));
        }
    }
}

// Each simulated second: every soldier's target, blood and position; then the armies left.
size_t soldiers(engine::World& world, const char* tag) {
    size_t n = 0;
    for (engine::SceneObject* o : world.findWithTag(tag))
        if (o->getComponent<People>()) ++n;
    return n;
}

uint64_t battleHash(engine::World& world, game::GameManager& manager, int seconds) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    };
    for (int s = 0; s < seconds; ++s) {
        for (int f = 0; f < 60; ++f) world.step(1.0f / 60);
        for (const char* tag : {"lan", "hong"})
            for (engine::SceneObject* o : world.findWithTag(tag)) {
                People* p = o->getComponent<People>();
                if (!p) continue;
                engine::SceneObject* t = p->target.get();
                uint64_t ids[2] = {o->id(), t ? t->id() : 0};
                Vec3 at = o->position();
                mix(ids, sizeof ids);
                mix(&p->blood, sizeof p->blood);
                mix(&at, sizeof at);
            }
    }
    size_t left[2] = {soldiers(world, "lan"), soldiers(world, "hong")};
    mix(left, sizeof left);
    bool fighting = manager.isFireGame;
    mix(&fighting, sizeof fighting);
    return h;
}

TEST_F(TargetIndexTest, SeededBattlesEndAlikeInBothModes) {
    int decided = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        uint64_t hashes[2];
        for (int m = 0; m < 2; ++m) {
            reset();
            world->service<TargetIndex>().mode = m == 0 ? Targeting::Literal : Targeting::Indexed;
            std::mt19937 rng{uint32_t(seed)};
            std::uniform_int_distribution<int> count(1, 8), type(1, 4);
            std::uniform_real_distribution<float> x(-5, 5), depth(0, 3);
            int lan = count(rng), hong = count(rng);
            for (int i = 0; i < lan; ++i) spawn("lan", type(rng), {x(rng), 0, -depth(rng)}, 60, 20);
            for (int i = 0; i < hong; ++i) spawn("hong", type(rng), {x(rng), 0, 1 + depth(rng)}, 60, 20);
            step();
            manager->isFireGame = true;
            hashes[m] = battleHash(*world, *manager, 3);
            if (m == 1 && (soldiers(*world, "lan") == 0 || soldiers(*world, "hong") == 0)) ++decided;
        }
        EXPECT_EQ(hashes[0], hashes[1]) << "seed " << seed;
    }
    // The battles must really fight, or equal hashes prove little.
    EXPECT_GT(decided, 20);
}

}  // namespace
}  // namespace battle_test
