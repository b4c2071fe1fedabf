#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/shared_interface.h"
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

namespace {

// Steps another world from inside its own update, noting which world is current around that step.
struct StepsAnother : Component {
    static constexpr const char* kTypeName = "StepsAnother";
    World* other = nullptr;
    std::vector<World*> seen;
    void update() override {
        seen.push_back(World::current());
        other->step(0.1f);
        seen.push_back(World::current());
    }
};

struct NotesCurrent : Component {
    static constexpr const char* kTypeName = "NotesCurrent";
    World* seen = nullptr;
    void update() override { seen = World::current(); }
};

}  // namespace

// The stepping world is current within its step, the outer one again after a nested step; between
// steps the world used last, and when it goes the one used before it.
TEST(WorldServices, TheCurrentWorldIsTheOneAtWorkElseTheOneUsedLast) {
    auto a = std::make_unique<World>(WorldConfig{});
    auto b = std::make_unique<World>(WorldConfig{});
    EXPECT_EQ(World::current(), b.get()) << "the newest";
    auto* outer = a->createObject("outer")->addComponent<StepsAnother>();
    auto* inner = b->createObject("inner")->addComponent<NotesCurrent>();
    outer->other = b.get();
    a->step(0.1f);  // first-frame hooks
    outer->seen.clear();
    a->step(0.1f);
    EXPECT_EQ(outer->seen, (std::vector<World*>{a.get(), a.get()}));
    EXPECT_EQ(inner->seen, b.get());
    EXPECT_EQ(World::current(), a.get());
    b->step(0.1f);
    EXPECT_EQ(World::current(), b.get());
    b.reset();
    EXPECT_EQ(World::current(), a.get());
    a.reset();
    EXPECT_EQ(World::current(), nullptr);
}

namespace {

// An interface a lower layer would declare, and the component of a higher one that implements it.
struct Greets {
    virtual ~Greets() = default;
    virtual int greeting() const = 0;
};

struct Greeter : Component, Greets {
    static constexpr const char* kTypeName = "Greeter";
    int greeting() const override { return 5; }
};

struct NotAComponent : Greets {
    int greeting() const override { return 1; }
};

}  // namespace

// An interface registered by its component is that world's alone, and reads as null once the
// component has gone, as a Ref does; an implementation that is no component is never held.
TEST(WorldServices, ASharedInterfaceIsItsComponentsWorldsAndGoesWithIt) {
    SharedInterface<Greets> shared;
    auto a = std::make_unique<World>(WorldConfig{});
    Greeter* greeter = a->createObject("greeter")->addComponent<Greeter>();
    shared = greeter;
    InterfaceRef<Greets> weak(greeter);
    ASSERT_EQ(shared.get(), static_cast<Greets*>(greeter));
    EXPECT_EQ(weak->greeting(), 5);
    EXPECT_EQ(weak.owner(), static_cast<Component*>(greeter));

    auto b = std::make_unique<World>(WorldConfig{});
    EXPECT_EQ(World::current(), b.get());
    EXPECT_EQ(shared.get(), nullptr) << "another world sees none";
    b.reset();
    ASSERT_EQ(World::current(), a.get());

    NotAComponent plain;
    EXPECT_FALSE(InterfaceRef<Greets>(&plain));
    a->destroy(&greeter->object());
    a->step(0.1f);
    EXPECT_FALSE(weak);
    EXPECT_EQ(shared.get(), nullptr);
}
