#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"

using namespace engine;

namespace {

std::vector<std::string> g_gone;

struct Counter {
    int value = 0;
};

// Made with its world; records its going so the order can be checked.
struct Tracked {
    explicit Tracked(World& w) : world(&w) {}
    ~Tracked() { g_gone.push_back("tracked"); }
    World* world;
};

struct UsesTracked {
    explicit UsesTracked(World& w) : tracked(&w.service<Tracked>()) {}
    ~UsesTracked() { g_gone.push_back("uses"); }
    Tracked* tracked;
};

}  // namespace

TEST(WorldServices, TwoWorldsInOneProcessNeverShareAService) {
    World a({}), b({});
    a.service<Counter>().value = 7;
    EXPECT_EQ(b.findService<Counter>(), nullptr);
    EXPECT_EQ(b.service<Counter>().value, 0);
    b.service<Counter>().value = 3;
    EXPECT_EQ(a.service<Counter>().value, 7);
    EXPECT_EQ(&a.service<Counter>(), &a.service<Counter>());
}

TEST(WorldServices, MadeWithTheirWorldAndDestroyedNewestFirst) {
    g_gone.clear();
    {
        World w({});
        UsesTracked& u = w.service<UsesTracked>();
        EXPECT_EQ(u.tracked->world, &w);
    }
    EXPECT_EQ(g_gone, (std::vector<std::string>{"uses", "tracked"}));
}

TEST(WorldServices, AnInstalledServiceReplacesTheOneBefore) {
    World w({});
    w.service<Counter>().value = 1;
    auto mine = std::make_unique<Counter>();
    mine->value = 42;
    w.installService(std::move(mine));
    EXPECT_EQ(w.service<Counter>().value, 42);
}
