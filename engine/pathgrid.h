#pragma once
// A walkable grid over the ground and A* over it. scan() rebuilds the grid from the colliders: a
// cell is walkable when ground (a solid collider on an object tagged "Plane") lies under its
// centre and no other solid, static collider reaches into the cell's column (the cell grown by the
// agent's radius, between the two heights of heightRange above the grid's object). Moving bodies
// (character controllers, rigid bodies) are not scenery, and objects on their way out (destruction
// pending) are already gone.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class PathGrid : public Component {
public:
    static constexpr const char* kTypeName = "PathGrid";

    // Template properties. `center` is an x/z offset from the object's position; vectors hold
    // x in .x and z in .y.
    Vec2 center{0, 0};
    Vec2 size{20, 20};
    float cellSize = 0.5f;
    float agentRadius = 0.4f;
    float heightMin = 0.05f;
    float heightMax = 3;

    void load(const nlohmann::json& p) override;
    // A grid nobody scanned yet scans itself on its first frame.
    void start() override;

    // Rebuilds the grid from the colliders in the world now.
    void scan();
    bool scanned() const { return scanned_; }
    uint64_t scanCount() const { return scanCount_; }

    int cellsX() const { return nx_; }
    int cellsZ() const { return nz_; }
    int cellCount() const { return nx_ * nz_; }
    int walkableCount() const;
    // False outside the grid and before the first scan.
    bool walkable(float x, float z) const;
    bool cellWalkable(int ix, int iz) const;
    // The cell holding a world point; false when the point is outside the grid.
    bool cellAt(float x, float z, int& ix, int& iz) const;
    Vec3 cellCenter(int ix, int iz) const;

    // Whether a walker can get from one point to the other (both on walkable cells).
    bool connected(const Vec3& a, const Vec3& b) const;

private:
    void labelAreas();

    std::vector<uint8_t> blocked_;
    std::vector<int> area_;  // connected walkable regions, numbered from 1; 0 where blocked
    int nx_ = 0, nz_ = 0;
    float originX_ = 0, originZ_ = 0, baseY_ = 0;  // the grid's corner, fixed at the scan
    bool scanned_ = false;
    uint64_t scanCount_ = 0;
};

}  // namespace engine
