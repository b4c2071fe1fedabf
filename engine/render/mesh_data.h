#pragma once
// Geometry of the primitive meshes, built on the CPU. Flat shaded: every face has its own vertices
// carrying the face normal, which gives the faceted low-poly look without any shader tricks.

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/mesh_renderer.h"

namespace engine::render {

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside (right-hand rule)
    size_t triangleCount() const { return indices.size() / 3; }
};

// Box, sphere, cylinder and cone fill the unit cube centred on the origin; the capsule is 1 wide and
// 2 tall; the plane is 1 x 1 at y = 0 facing up.
MeshData buildPrimitive(Primitive primitive);

// Segments around the round primitives: few enough to read as low-poly, enough to read as round.
constexpr int kRoundSegments = 12;

}  // namespace engine::render
