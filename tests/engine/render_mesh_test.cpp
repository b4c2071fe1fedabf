/*
 * Checks the geometry of the built-in primitive meshes and how a MeshRenderer reads its JSON
 * fields. One parameterised test runs over a table of shapes and looks at bounds, normals, winding
 * and, for closed shapes, that no edge is left open. Separate tests fix the vertex and triangle
 * counts and the exact error texts for bad fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/content_error.h"
#include "engine/mesh_renderer.h"
#include "engine/render/mesh_data.h"

using engine::Primitive;
using engine::Vec3;
using engine::render::buildPrimitive;
using engine::render::MeshData;

namespace {

// Welds positions so that faces with their own vertices still share edges.
using Key = std::tuple<long, long, long>;
// Rounds to steps of 0.0001, so 0.5 becomes 5000. Whole numbers give the map exact keys: corners
// that differ by a tiny rounding error, or by 0.0 against -0.0, count as one point.
Key weld(const Vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// One shape with its expected bounding box. A shape that is not closed skips the outward and edge
// checks, as a flat plane has a border.
struct Case {
    Primitive primitive;
    bool closed;
    Vec3 min, max;
};

class PrimitiveMesh : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveMesh, IsWellFormed) {
    const Case& c = GetParam();
    MeshData m = buildPrimitive(c.primitive);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);

    // Starts inside out, so the first vertex replaces both corners.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto& v : m.vertices) {
        EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    EXPECT_NEAR(lo.x, c.min.x, 1e-4f);
    EXPECT_NEAR(lo.y, c.min.y, 1e-4f);
    EXPECT_NEAR(lo.z, c.min.z, 1e-4f);
    EXPECT_NEAR(hi.x, c.max.x, 1e-4f);
    EXPECT_NEAR(hi.y, c.max.y, 1e-4f);
    EXPECT_NEAR(hi.z, c.max.z, 1e-4f);

    // Directed edges: a closed, consistently wound surface uses every edge once each way.
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3& a = m.vertices[m.indices[t]].position;
        const Vec3& b = m.vertices[m.indices[t + 1]].position;
        const Vec3& d = m.vertices[m.indices[t + 2]].position;
        Vec3 n = m.vertices[m.indices[t]].normal;
        Vec3 face = Vec3::cross(b - a, d - a);
        // Has to come before the normal is compared: a triangle without area has no direction to
        // normalise.
        ASSERT_GT(face.length(), 1e-7f) << "degenerate triangle " << t / 3;
        // Winding agrees with the stored flat normal, and it points outwards.
        EXPECT_GT(Vec3::dot(face.normalized(), n), 0.999f) << "triangle " << t / 3;
        if (c.closed) {
            // The triangle's centre serves as the outward direction. That works because the closed
            // shapes are convex and centred on the origin.
            EXPECT_GT(Vec3::dot(n, (a + b + d) / 3.0f), 0.0f) << "triangle " << t / 3;
        }
        for (int e = 0; e < 3; ++e) {
            Key from = weld(m.vertices[m.indices[t + size_t(e)]].position);
            // The remainder closes the loop: for e = 2 the edge runs from the third corner back to
            // the first.
            Key to = weld(m.vertices[m.indices[t + size_t((e + 1) % 3)]].position);
            ++edges[{from, to}];
        }
    }
    if (c.closed) {
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1) << "edge used twice the same way";
            // The neighbouring triangle has to run along the same edge in the opposite direction.
            // A missing partner means a hole or a flipped face.
            auto back = edges.find({edge.second, edge.first});
            EXPECT_TRUE(back != edges.end() && back->second == 1) << "open edge";
        }
    }
}

// The shapes fit a unit box, except the capsule, which is 2 high, and the plane, which has no
// height. The lambda names each test after its primitive, so these names must be unique and valid
// in a gtest name.
INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveMesh,
    ::testing::Values(Case{Primitive::Box, true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      Case{Primitive::Sphere, true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      Case{Primitive::Capsule, true, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      Case{Primitive::Cylinder, true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      Case{Primitive::Cone, true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      Case{Primitive::Plane, false, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}}),
    [](const auto& info) { return std::string(engine::primitiveName(info.param.primitive)); });

TEST(PrimitiveMeshCounts, FlatFacesHaveTheirOwnVertices) {
    MeshData box = buildPrimitive(Primitive::Box);
    // Six faces with four corners each. Eight shared corners could not carry a separate flat
    // normal for each face.
    EXPECT_EQ(box.vertices.size(), 24u);
    EXPECT_EQ(box.triangleCount(), 12u);
    MeshData plane = buildPrimitive(Primitive::Plane);
    EXPECT_EQ(plane.vertices.size(), 4u);
    EXPECT_EQ(plane.triangleCount(), 2u);
    for (const auto& v : plane.vertices) EXPECT_EQ(v.normal, (Vec3{0, 1, 0}));
    // Cone: one side triangle and one base triangle per segment.
    MeshData cone = buildPrimitive(Primitive::Cone);
    EXPECT_EQ(cone.triangleCount(), size_t(2 * engine::render::kRoundSegments));
}

}  // namespace

// A mesh renderer reads its four fields; a bad one is named, the first in the order mesh, color,
// shadow, unlit.
TEST(MeshRendererLoad, ReadsItsFieldsAndNamesTheFirstBadOne) {
    engine::MeshRenderer all;
    all.load(nlohmann::json::parse(R"({"type": "MeshRenderer", "mesh": "cone", "color": "#ff0000",
                                       "shadow": true, "unlit": true})"));
    EXPECT_EQ(all.mesh, Primitive::Cone);
    EXPECT_EQ(all.color.r, 1.0f);
    EXPECT_EQ(all.color.g, 0.0f);
    EXPECT_TRUE(all.shadow);
    EXPECT_TRUE(all.unlit);
    engine::MeshRenderer none;
    // Fields that are absent keep their defaults and are not an error.
    none.load(nlohmann::json::parse(R"({"type": "MeshRenderer"})"));
    EXPECT_EQ(none.mesh, Primitive::Box);
    EXPECT_FALSE(none.shadow);
    EXPECT_FALSE(none.unlit);

    // The first entry has two faults and reports only the mesh. The third has unlit ahead of
    // shadow in the text and still reports shadow, so the order of checking is fixed and not that
    // of the text.
    const std::pair<const char*, const char*> faults[] = {
        {R"({"mesh": "blob", "shadow": 1})",
         "field 'mesh' must be box, sphere, capsule, cylinder, cone or plane, not \"blob\""},
        {R"({"mesh": 3})", "field 'mesh' must be box, sphere, capsule, cylinder, cone or plane, not 3"},
        {R"({"unlit": "yes", "shadow": 1})", "field 'shadow' has the wrong type"},
        {R"({"unlit": "yes"})", "field 'unlit' has the wrong type"},
    };
    for (const auto& [text, message] : faults) {
        // A fresh renderer for each text, so nothing read from one case carries over to the next.
        engine::MeshRenderer m;
        try {
            m.load(nlohmann::json::parse(text));
            ADD_FAILURE() << text << " was read";
        } catch (const engine::ContentError& e) {
            // Compares the whole message, so any change of wording in the loader must be made here
            // too.
            EXPECT_STREQ(e.what(), message) << text;
        }
    }
}
