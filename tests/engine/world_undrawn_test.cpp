// A world that nothing draws builds templates without their pure decoration, and keeps every id,
// name and reference the same as a drawn world would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/mesh_renderer.h"
#include "engine/world.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Takes a reference to a child in awake, as a battlefield keeping its spawn markers does.
struct Holder : Component {
    static constexpr const char* kTypeName = "Holder";
    ObjectRef held;
    void awake() override { held = object().findChild("held"); }
};

struct Ticker : Component {
    static constexpr const char* kTypeName = "Ticker";
    int* ticks = nullptr;
    void start() override {
        invokeRepeating([this] { ++*ticks; }, 0, 0.1f);
    }
};

const char* kBox = R"({"name": "box", "components": [{"type": "MeshRenderer"}, {"type": "Holder"}],
    "children": [
      {"name": "paint", "components": [{"type": "MeshRenderer"}]},
      {"name": "flag", "tag": "hong", "components": [{"type": "MeshRenderer"}]},
      {"name": "marker"},
      {"name": "held", "components": [{"type": "MeshRenderer"}]},
      {"name": "solid", "components": [{"type": "MeshRenderer"}, {"type": "Holder"}]},
      {"name": "arm", "children": [{"name": "sleeve", "components": [{"type": "MeshRenderer"}]},
                                   {"name": "hand", "components": [{"type": "MeshRenderer"}]}]},
      {"name": "plain", "components": [{"type": "MeshRenderer"}]}
    ]})";

// A type whose awake keeps to its own object, and one that, registered under its name, does not.
struct Keeper : Component {
    static constexpr const char* kTypeName = "Keeper";
    static constexpr bool kAwakeKeepsToItsObject = true;
};
struct Grabber : Component {
    static constexpr const char* kTypeName = "Grabber";
    ObjectRef held;
    void awake() override { held = object().findChild("head"); }
};

const char* kShot = R"({"name": "shot",
    "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "Keeper"}],
    "children": [{"name": "shaft", "components": [{"type": "MeshRenderer"}]},
                 {"name": "head", "components": [{"type": "MeshRenderer"}]}]})";

class UndrawnWorld : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        dir.write("Things/box.json", kBox);
        for (World* w : {&drawn, &undrawn}) w->registry().add<Holder>();
    }
    testing_support::TempDir dir;
    World drawn{{dir.path(), "", 1}};
    World undrawn{{dir.path(), "", 1, false}};
};

TEST_F(UndrawnWorld, OnlyUnreferencedUntaggedLeavesOfMeshRenderersGoAndIdsStayTaken) {
    SceneObject* a = drawn.instantiate("Things/box");
    SceneObject* b = undrawn.instantiate("Things/box");
    ASSERT_TRUE(a && b);
    auto names = [](SceneObject* o) {
        std::vector<std::string> out;
        for (SceneObject* ch : o->children()) out.push_back(ch->name());
        return out;
    };
    EXPECT_EQ(names(a),
              (std::vector<std::string>{"paint", "flag", "marker", "held", "solid", "arm", "plain"}));
    // The root stays whatever it carries; tagged, referenced, bare or doing more than looks: kept.
    EXPECT_EQ(names(b), (std::vector<std::string>{"flag", "marker", "held", "solid", "arm"}));
    ASSERT_NE(b->findChild("arm"), nullptr);
    EXPECT_EQ(b->findChild("arm")->childCount(), 0u);
    // Gone at once, not at the end of the frame.
    EXPECT_EQ(undrawn.objectCount(), drawn.objectCount() - 4);
    EXPECT_EQ(undrawn.objects().size(), undrawn.objectCount());
    EXPECT_EQ(undrawn.componentsOf<MeshRenderer>().size(), drawn.componentsOf<MeshRenderer>().size() - 4);

    // Every kept object has the id it has in the drawn world, and so does the next one made.
    for (const char* path : {"flag", "marker", "held", "solid", "arm"})
        EXPECT_EQ(b->findChild(path)->id(), a->findChild(path)->id()) << path;
    EXPECT_EQ(b->getComponent<Holder>()->held.get(), b->findChild("held"));
    EXPECT_EQ(undrawn.createObject("next")->id(), drawn.createObject("next")->id());

    for (int i = 0; i < 3; ++i) undrawn.step(1.0f / 60.0f);
    EXPECT_EQ(undrawn.objects().size(), undrawn.objectCount());
    EXPECT_FALSE(b->isDestroyed());
}

TEST_F(UndrawnWorld, TypesThatKeepToTheirObjectLeaveTheLeavesOutUntilAnotherTypeTakesTheirName) {
    dir.write("Things/shot.json", kShot);
    for (World* w : {&drawn, &undrawn}) w->registry().add<Keeper>();
    SceneObject* a = drawn.instantiate("Things/shot");
    SceneObject* b = undrawn.instantiate("Things/shot");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->childCount(), 2u);
    EXPECT_EQ(b->childCount(), 0u);
    EXPECT_EQ(undrawn.createObject("next")->id(), drawn.createObject("next")->id());

    // A type that reads a leaf in its awake, under the trusted name: the leaf it holds is made.
    undrawn.registry().add("Keeper", [] { return std::make_shared<Grabber>(); });
    SceneObject* c = undrawn.instantiate("Things/shot");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->childCount(), 1u);
    EXPECT_EQ(c->child(0)->name(), "head");
    auto* grabber = dynamic_cast<Grabber*>(c->components().back().get());
    ASSERT_NE(grabber, nullptr);
    EXPECT_EQ(grabber->held.get(), c->child(0));
}

TEST_F(UndrawnWorld, DestructionKeepsTheRestInCreationOrderAndTheirDelayedCalls) {
    int ticks[4] = {};
    std::vector<SceneObject*> made;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 8; ++i) {
        made.push_back(undrawn.createObject("o" + std::to_string(i)));
        if (i % 2 == 0) {
            auto* t = made.back()->addComponent<Ticker>();
            t->ticks = &ticks[i / 2];
            tickers.push_back(t);
        }
    }
    auto* extra = made[3]->addComponent<Holder>();
    for (int i = 0; i < 3; ++i) undrawn.step(1.0f / 60.0f);
    // Objects far apart, one with a ticking component, and a component of a live object.
    undrawn.destroy(made[0]);
    undrawn.destroy(made[5]);
    undrawn.destroy(made[6]);
    undrawn.destroy(extra);
    undrawn.step(1.0f / 60.0f);
    std::vector<std::string> left;
    for (const auto& o : undrawn.objects()) left.push_back(o->name());
    EXPECT_EQ(left, (std::vector<std::string>{"o1", "o2", "o3", "o4", "o7"}));
    EXPECT_EQ(made[3]->getComponent<Holder>(), nullptr);
    EXPECT_EQ(made[3]->components().size(), 0u);

    int before[4];
    std::copy(std::begin(ticks), std::end(ticks), before);
    for (int i = 0; i < 30; ++i) undrawn.step(1.0f / 60.0f);
    EXPECT_EQ(ticks[0], before[0]) << "the destroyed ticker's calls stop";
    EXPECT_EQ(ticks[3], before[3]);
    EXPECT_GT(ticks[1], before[1]) << "the survivors' calls go on";
    EXPECT_GT(ticks[2], before[2]);
}

}  // namespace
