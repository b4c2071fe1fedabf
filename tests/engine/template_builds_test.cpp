// A template built again and again (an army of one soldier type) comes out as the JSON build makes
// it, drawn or not: the same ids, names, poses, components and their order, the same faults.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/content_error.h"
#include "engine/log.h"
#include "engine/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/world.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// A part that is only looks, included twice under other names, and an animator whose clip moves
// a leaf that is nothing but a mesh ("hand"), so that leaf must stand when the animator binds it.
const char* kSoldier = R"({"name": "soldier", "components": [{"type": "Animator", "controller": "Anim/ctl"}],
    "children": [
      {"template": "Parts/leg", "name": "leg_l", "position": [-0.2, 0.6, 0]},
      {"template": "Parts/leg", "name": "leg_r", "position": [0.2, 0.6, 0], "rotation": [0, 0, 5]},
      {"name": "arm", "rotation": [-40, 10, 0], "children": [
        {"name": "hand", "scale": [0.1, 0.1, 0.1], "components": [{"type": "MeshRenderer", "mesh": "sphere"}]},
        {"name": "sleeve", "components": [{"type": "MeshRenderer", "color": "#2f6fed"}]}]},
      {"name": "flag", "tag": "hong", "components": [{"type": "MeshRenderer", "mesh": "box"}]},
      {"name": "hidden", "active": false, "components": [{"type": "MeshRenderer"}]}
    ]})";
// Has no component on its root and no tag, so each include adds a bare joint with two mesh leaves
// under it.
const char* kLeg = R"({"name": "leg", "children": [
      {"name": "thigh", "position": [0, -0.25, 0], "components": [{"type": "MeshRenderer", "color": "#4b4036"}]},
      {"name": "boot", "position": [0, -0.53, 0.03], "components": [{"type": "MeshRenderer", "color": "#2e241b"}]}]})";
// The track path is spelled from the names in kSoldier, the Animator's object being the root it
// starts from; renaming "arm" or "hand" there means changing it here, or the animator has no such
// leaf to bind.
const char* kClip =
    R"({"length": 1, "loop": true, "tracks": [{"path": "arm/hand", "euler": [[0, 0, 0, 0]]}]})";
// "State" starts at 0, and CopiesOfOneLoadedComponentShareNothing relies on that when it looks for
// a write leaking from one soldier to another.
const char* kController =
    R"({"parameters": {"State": 0}, "default": "idle", "states": [{"name": "idle", "clip": "Anim/idle"}]})";
// A battlefield: a solid wall whose looks hang below it (one of them under a bare joint), a tagged
// flag and a fence that are only looks, and a post that is both.
const char* kField = R"({"name": "field", "children": [
      {"name": "wall", "components": [{"type": "BoxCollider", "size": [4, 1, 1]}], "children": [
        {"name": "brick", "components": [{"type": "MeshRenderer", "color": "#aa5533"}]},
        {"name": "cap", "position": [0, 0.6, 0], "children": [
          {"name": "stone", "components": [{"type": "MeshRenderer", "mesh": "cylinder"}]}]}]},
      {"name": "flag", "tag": "lan", "components": [{"type": "MeshRenderer"}]},
      {"name": "fence", "components": [{"type": "MeshRenderer"}]},
      {"name": "post", "components": [{"type": "MeshRenderer"}, {"type": "CapsuleCollider"}]}
    ]})";

// A snapshot by value of one object, so that builds from two worlds can be compared field by
// field. Component type names are kept in their order, which makes a swapped pair count as a
// difference.
struct Looks {
    uint64_t id;
    std::string name, tag;
    bool active;
    Vec3 position, scale;
    Quat rotation;
    std::vector<std::string> components;
    Color color;
};

// Appends to the list instead of replacing it, so one list gathers several builds in turn. The
// walk is depth first, with a parent before its children and siblings in order; equal trees
// therefore give equal lists, and a moved or missing object shifts the entries after it.
void collect(const SceneObject& o, std::vector<Looks>& out) {
    Looks l{o.id(), o.name(), o.tag(), o.activeSelf(), o.localPosition(), o.localScale(), o.localRotation(),
            {},     {}};
    for (const auto& c : o.components()) {
        l.components.push_back(c->typeName());
        // An object without a mesh renderer keeps the initial colour on both sides, so the colour
        // comparison still holds for it.
        if (auto* mesh = dynamic_cast<const MeshRenderer*>(c.get())) l.color = mesh->color;
    }
    out.push_back(l);
    for (const SceneObject* ch : o.children()) collect(*ch, out);
}

void expectSame(const std::vector<Looks>& a, const std::vector<Looks>& b) {
    // A fatal check leaves this function before the loop could index past the end of the shorter
    // list.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Ids agree only if both worlds hand them out in step, so a test must build the same
        // things in the same order in each world.
        EXPECT_EQ(a[i].id, b[i].id) << a[i].name;
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].tag, b[i].tag) << a[i].name;
        EXPECT_EQ(a[i].active, b[i].active) << a[i].name;
        // Poses are compared bit for bit, not within a tolerance: even 0 against -0, which ==
        // takes as equal, fails here. A copied pose must therefore be exactly what parsing the
        // JSON gives.
        EXPECT_EQ(std::memcmp(&a[i].position, &b[i].position, sizeof(Vec3)), 0) << a[i].name;
        EXPECT_EQ(std::memcmp(&a[i].scale, &b[i].scale, sizeof(Vec3)), 0) << a[i].name;
        EXPECT_EQ(std::memcmp(&a[i].rotation, &b[i].rotation, sizeof(Quat)), 0) << a[i].name;
        EXPECT_EQ(a[i].components, b[i].components) << a[i].name;
        EXPECT_EQ(std::memcmp(&a[i].color, &b[i].color, sizeof(Color)), 0) << a[i].name;
    }
}

// The parameter says whether the worlds draw. Each test gets its own fixture and so its own
// directory, which lets a test rewrite the files without touching its neighbours.
class TemplateBuilds : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Quiet still keeps the lines, as the Utf8 test shows by reading one back through
        // log::tail, so the log::count checks below remain meaningful.
        log::setQuiet(true);
        dir.write("Soldiers/one.json", kSoldier);
        dir.write("Parts/leg.json", kLeg);
        dir.write("Anim/idle.json", kClip);
        dir.write("Anim/ctl.json", kController);
        dir.write("Fields/one.json", kField);
    }
    testing_support::TempDir dir;
};

// Builds the same soldier side by side through instantiate and through the plain JSON path, in two
// worlds of equal configuration. Several rounds are needed because the first build of a template
// and the later ones may take different routes.
TEST_P(TemplateBuilds, EveryBuildOfATemplateIsTheJsonBuildIdsComponentsAndAll) {
    const bool drawn = GetParam();
    World built{{dir.path(), "", 1, drawn}}, reference{{dir.path(), "", 1, drawn}};
    std::vector<Looks> a, b;
    for (int i = 0; i < 4; ++i) {
        SceneObject* x = built.instantiate("Soldiers/one");
        SceneObject* y =
            reference.build(reference.resources().loadJson("Soldiers/one"), nullptr, "Soldiers/one");
        ASSERT_TRUE(x && y);
        collect(*x, a);
        collect(*y, b);
        // Checked straight after the build, with no step in between. In an undrawn world "hand" is
        // a mere mesh that could be left out, yet the clip's track needs it.
        ASSERT_TRUE(x->getComponent<Animator>()->ready()) << "the animated leaf was there to bind";
        EXPECT_TRUE(y->getComponent<Animator>()->ready());
    }
    expectSame(a, b);
    EXPECT_EQ(built.objectCount(), reference.objectCount());
    EXPECT_EQ(built.componentsOf<MeshRenderer>().size(), reference.componentsOf<MeshRenderer>().size());
    // One more object in each world shows that the id counters also ended level, which the
    // compared lists alone would not reveal if ids were used up after the last object.
    EXPECT_EQ(built.createObject("next")->id(), reference.createObject("next")->id());
    EXPECT_EQ(log::count("error: "), 0u);
}

TEST_P(TemplateBuilds, ABattlefieldOfCollidersAndLooksIsTheJsonBuild) {
    const bool drawn = GetParam();
    World built{{dir.path(), "", 1, drawn}}, reference{{dir.path(), "", 1, drawn}};
    std::vector<Looks> a, b;
    for (int i = 0; i < 3; ++i) {
        SceneObject* x = built.instantiate("Fields/one");
        SceneObject* y = reference.build(reference.resources().loadJson("Fields/one"), nullptr, "Fields/one");
        ASSERT_TRUE(x && y);
        collect(*x, a);
        collect(*y, b);
    }
    expectSame(a, b);
    // Each build has eight objects when drawn, so three give 24. Undrawn, brick, stone and fence
    // drop out, leaving five and 3 * 5 = 15. The flag is as much a mere mesh as the fence, but it
    // has a tag and stays.
    EXPECT_EQ(a.size(), drawn ? 24u : 15u)
        << "field, wall, the bare cap, flag and post stand where nothing draws";
    EXPECT_EQ(built.objectCount(), reference.objectCount());
    EXPECT_EQ(built.componentsOf<MeshRenderer>().size(), reference.componentsOf<MeshRenderer>().size());
    EXPECT_EQ(built.componentsOf<BoxCollider>().size(), 3u);
    EXPECT_EQ(built.createObject("next")->id(), reference.createObject("next")->id());
    EXPECT_EQ(log::count("error: "), 0u);
}

TEST_P(TemplateBuilds, CopiesOfOneLoadedComponentShareNothing) {
    World world{{dir.path(), "", 1, GetParam()}};
    SceneObject* first = world.instantiate("Soldiers/one");
    SceneObject* second = world.instantiate("Soldiers/one");
    auto* a = first->getComponent<Animator>();
    auto* b = second->getComponent<Animator>();
    ASSERT_TRUE(a && b && a != b);
    // Both soldiers exist before these writes, so the second could show 3 or 2 only by sharing
    // state with the first.
    a->setInteger("State", 3);
    a->speed = 2;
    EXPECT_EQ(b->getInteger("State"), 0);
    EXPECT_EQ(b->speed, 1);
    // The flag is used because its tag keeps it standing in the undrawn run too.
    MeshRenderer* flagA = first->findChild("flag")->getComponent<MeshRenderer>();
    MeshRenderer* flagB = second->findChild("flag")->getComponent<MeshRenderer>();
    ASSERT_TRUE(flagA && flagB && flagA != flagB);
    // A copied component must point at its own object, not at the one it was copied from.
    EXPECT_EQ(&flagA->object(), first->findChild("flag"));
    EXPECT_EQ(&flagB->object(), second->findChild("flag"));
}

// Resources read afresh (the files replaced meanwhile) and a type registered anew are built from
// as they are now, not from what the template's first build kept.
TEST_P(TemplateBuilds, AFreshReadOrANewTypeIsBuiltFromAsItIsNow) {
    World world{{dir.path(), "", 1, GetParam()}};
    ASSERT_TRUE(world.instantiate("Soldiers/one")->findChild("arm"));
    dir.write("Soldiers/one.json", R"({"name": "rider", "children": [{"name": "horse",
        "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}, {"name": "saddle", "tag": "lan",
        "components": [{"type": "MeshRenderer"}]}]})");
    // Assigned in place: the world keeps the same Resources object with new contents, so its
    // address alone cannot tell that the files must be read again.
    world.resources() = Resources(dir.path());
    SceneObject* rider = world.instantiate("Soldiers/one");
    ASSERT_TRUE(rider);
    EXPECT_EQ(rider->name(), "rider");
    // The saddle is tagged and so is found drawn or not; the untagged horse is only a mesh, so
    // nothing is asked about it.
    EXPECT_TRUE(rider->findChild("saddle"));
    EXPECT_FALSE(rider->findChild("arm"));
    // The new maker returns null, so a build still using the earlier maker or a kept component
    // would succeed and fail the next check.
    world.registry().add("MeshRenderer", [] { return std::shared_ptr<Component>(); });
    EXPECT_THROW(world.instantiate("Soldiers/one"), ContentError) << "no mesh renderer can be made now";
}

INSTANTIATE_TEST_SUITE_P(DrawnAndNot, TemplateBuilds, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "drawn" : "undrawn"; });

// A broken template is refused the same way however often it is built, and leaves nothing.
TEST(TemplateFaults, EachBuildReportsTheJsonBuildsFault) {
    // The worlds here do not draw, so the first case also shows that a bad mesh is refused on a
    // leaf that would be left out anyway.
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        {"a copied component",
         R"({"name": "t", "children": [{"name": "m", "components": [{"type": "MeshRenderer", "mesh": "blob"}]}]})"},
        {"a component loaded each time",
         R"({"name": "t", "children": [{"name": "c", "components": [{"type": "BoxCollider", "size": "big"}]}]})"},
        {"an unknown type", R"({"name": "t", "components": [{"type": "NoSuchThing"}]})"},
        {"a broken include", R"({"name": "t", "children": [{"template": "Things/missing"}]})"},
    };
    log::setQuiet(true);
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        dir.write("Things/t.json", c.text);
        World world{{dir.path(), "", 1, false}};
        // Turns a build into its fault's text, so that wording is compared too. Any exception
        // other than ContentError passes through and fails the test.
        auto fault = [&](const std::function<void()>& build) {
            try {
                build();
            } catch (const ContentError& e) {
                return std::string(e.what());
            }
            return std::string("no fault");
        };
        const std::string expected =
            fault([&] { world.build(world.resources().loadJson("Things/t"), nullptr, "Things/t"); });
        // Without this, two paths that both accepted the broken template would agree on "no fault"
        // and pass.
        EXPECT_NE(expected, "no fault") << c.what;
        // Repeated because a refused first build must not leave anything behind that changes the
        // later answers.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(fault([&] { world.instantiate("Things/t"); }), expected) << c.what;
        // Four builds have been refused by now, one from JSON and three by instantiate, and
        // objects made before the fault must be gone again.
        EXPECT_EQ(world.objectCount(), 0u) << c.what;
    }
}

}  // namespace
