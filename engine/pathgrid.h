#pragma once
// A walkable grid over the ground and A* over it. scan() rebuilds the grid from the scenery: a
// cell is blocked where a solid, static collider reaches into the cell's column (the cell grown
// by the agent's radius, between the two heights of heightRange above the grid's object). Ground
// (objects tagged "Plane") is walked on, moving bodies (character controllers, rigid bodies) are
// not scenery, and objects on their way out (destruction pending) are already gone.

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

    // The shortest 8-way path (no corner cutting) from the cell nearest `from` to the cell
    // nearest `to`, as the cell centres where it turns, both ends included. When an end's cell is
    // blocked the nearest walkable cell stands in for it. Empty when no path exists.
    std::vector<Vec3> findPath(const Vec3& from, const Vec3& to) const;

private:
    bool nearestWalkable(float x, float z, int& ix, int& iz) const;

    std::vector<uint8_t> blocked_;
    int nx_ = 0, nz_ = 0;
    float originX_ = 0, originZ_ = 0, baseY_ = 0;  // the grid's corner, fixed at the scan
    bool scanned_ = false;
    uint64_t scanCount_ = 0;
};

}  // namespace engine
