/*
 * Builds a grid of walkable cells around its object from the world's colliders and answers
 * questions about it. scan() sizes the grid, blocks cells without ground, blocks those too close
 * to an obstacle, then has labelAreas() number the connected regions. The queries read the result
 * of the last scan, so colliders that change afterwards have no effect until scan() runs again.
 * Before the first scan no point counts as walkable or connected.
 */
#include "engine/pathgrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content_error.h"
#include "engine/json_util.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

namespace engine {

namespace {

// Keeps a mistyped size from asking for gigabytes.
constexpr long kMaxCells = 4'000'000;

// The pair lies in the ground plane: the second number is a z value, though it is held in the
// Vec2's y.
Vec2 vec2(const nlohmann::json& p, const char* field, Vec2 fallback) {
    auto it = p.find(field);
    if (it == p.end()) return fallback;
    const auto& v = *it;
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw ContentError(std::string("field '") + field + "' must be [x, z]");
    return {json_util::number<float>(v[0], field), json_util::number<float>(v[1], field)};
}

// floor(v) held inside [lo, hi] before it becomes an int: a huge or rotated obstacle reaches far
// past the grid, and NaN bounds fall to `lo`.
int cellIndex(float v, int lo, int hi) {
    // Clamping comes before the cast because converting an out-of-range float to int is undefined.
    // The negated test also catches NaN.
    float f = std::floor(v);
    if (!(f >= float(lo))) return lo;
    if (f > float(hi)) return hi;
    return int(f);
}

// An object counts as going when an ancestor is, so a scan leaves out colliders under a parent
// awaiting destruction.
bool goingAway(const SceneObject* o) {
    for (; o; o = o->parent())
        if (o->destroyPending() || o->isDestroyed()) return true;
    return false;
}

// Moving things would leave stale blocked cells behind. The Rigidbody is looked for on the
// collider's own object, not on its parents.
bool movingBody(const Collider& c) {
    return dynamic_cast<const CharacterController*>(&c) || c.object().getComponent<Rigidbody>();
}

}  // namespace

void PathGrid::load(const nlohmann::json& p) {
    center = vec2(p, "center", center);
    size = vec2(p, "size", size);
    cellSize = json_util::get<float>(p, "cellSize", cellSize);
    agentRadius = json_util::get<float>(p, "agentRadius", agentRadius);
    if (auto it = p.find("heightRange"); it != p.end()) {
        Vec2 h = vec2(p, "heightRange", {heightMin, heightMax});
        heightMin = h.x;
        heightMax = h.y;
        if (!(heightMin <= heightMax))
            throw ContentError("field 'heightRange' must be [low, high] with low <= high");
    }
    // Written as a negated comparison so that NaN is refused too.
    if (!(cellSize > 0) || !std::isfinite(cellSize))
        throw ContentError("field 'cellSize' must be greater than 0");
    if (!(size.x > 0 && size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
        throw ContentError("field 'size' must be two numbers greater than 0");
    if (!(agentRadius >= 0)) throw ContentError("field 'agentRadius' must be a number of at least 0");
    // Counted in double, before scan() turns the sizes into ints, so a huge product cannot
    // overflow. A 100 by 50 field with 0.5 cells makes 200 * 100 = 20000.
    double cells = std::ceil(double(size.x) / cellSize) * std::ceil(double(size.y) / cellSize);
    if (cells > double(kMaxCells))
        throw ContentError("fields 'size' and 'cellSize' make more than " + std::to_string(kMaxCells) +
                           " cells");
}

void PathGrid::start() {
    if (!scanned_) scan();
}

void PathGrid::scan() {
    Vec3 at = object().position();
    // The small allowance keeps rounding from adding a column: 10.00001 gives 10, while 10.3 gives
    // 11. The extra width is shared by both sides, as the origin is set from the rounded count.
    // The object's rotation plays no part.
    nx_ = std::max(1, int(std::ceil(size.x / cellSize - 1e-4f)));
    nz_ = std::max(1, int(std::ceil(size.y / cellSize - 1e-4f)));
    originX_ = at.x + center.x - nx_ * cellSize * 0.5f;
    originZ_ = at.z + center.y - nz_ * cellSize * 0.5f;
    baseY_ = at.y;
    blocked_.assign(size_t(nx_) * size_t(nz_), 0);

    const float low = baseY_ + heightMin, high = baseY_ + heightMax;
    // Half a cell plus the agent's radius, so a cell is free only if an agent fits anywhere in it:
    // cell size 1 and radius 0.5 give a half-width of 1.
    const float grow = cellSize * 0.5f + agentRadius;
    std::vector<physics::Shape> ground;
    struct Solid {
        physics::Shape shape;
        Vec3 min, max;
    };
    std::vector<Solid> solids;
    for (Collider* c : physics::colliders(world())) {
        if (c->isTrigger || goingAway(&c->object()) || movingBody(*c)) continue;
        // Colliders tagged "Plane" serve as ground and never as obstacles, whatever their height.
        if (c->object().compareTag("Plane")) {
            ground.push_back(c->worldShape());
            continue;
        }
        physics::Shape shape = c->worldShape();
        Vec3 mn, mx;
        shape.bounds(mn, mx);
        if (mx.y < low || mn.y > high) continue;
        solids.push_back({shape, mn, mx});
    }

    // Only cells with ground under them can be walked: past the field's edge there is nothing.
    for (int iz = 0; iz < nz_; ++iz)
        for (int ix = 0; ix < nx_; ++ix) {
            // Just the cell's centre is probed, so a cell across the field's edge counts by where
            // its centre lies. With no ground at all, every cell is blocked.
            Vec3 top = cellCenter(ix, iz);
            top.y = high;
            bool onGround = false;
            physics::RayHit hit;
            for (const auto& g : ground)
                if (physics::raycast(g, top, {0, -1, 0}, hit)) {
                    onGround = true;
                    break;
                }
            if (!onGround) blocked_[size_t(iz) * nx_ + ix] = 1;
        }

    physics::Obb column;
    column.center.y = (low + high) * 0.5f;
    column.half = {grow, (high - low) * 0.5f, grow};
    for (const Solid& solid : solids) {
        const physics::Shape& shape = solid.shape;
        const Vec3& mn = solid.min;
        const Vec3& mx = solid.max;
        // Widened bounds pick the candidate cells and overlap() decides. With origin 0, cell size
        // 1 and grow 1, a solid from x = 4 to 5 gives cells 3 to 6, of which 6 stays free, its
        // column starting at 5.5. The differing limits make the range empty for a solid outside
        // the grid: past the right edge x0 is nx_ and x1 is nx_ - 1.
        int x0 = cellIndex((mn.x - grow - originX_) / cellSize, 0, nx_);
        int x1 = cellIndex((mx.x + grow - originX_) / cellSize, -1, nx_ - 1);
        int z0 = cellIndex((mn.z - grow - originZ_) / cellSize, 0, nz_);
        int z1 = cellIndex((mx.z + grow - originZ_) / cellSize, -1, nz_ - 1);
        for (int iz = z0; iz <= z1; ++iz)
            for (int ix = x0; ix <= x1; ++ix) {
                uint8_t& cell = blocked_[size_t(iz) * nx_ + ix];
                if (cell) continue;
                Vec3 cc = cellCenter(ix, iz);
                column.center.x = cc.x;
                column.center.z = cc.z;
                if (physics::overlap(shape, physics::Shape::ofBox(column))) cell = 1;
            }
    }
    // Needs the finished blocked_, so it must follow both blocking passes.
    labelAreas();
    scanned_ = true;
    ++scanCount_;
}

void PathGrid::labelAreas() {
    // Diagonal steps need both side cells free, so four-way flood fills give the same regions.
    area_.assign(blocked_.size(), 0);
    const int count = nx_ * nz_;
    int next = 0;
    std::vector<int> stack;
    stack.reserve(size_t(count));
    // A cell is labelled when pushed, not when popped, so it enters the stack once and the
    // reserved space suffices. Label 0 means blocked; regions count from 1.
    const auto reach = [&](int i) {
        if (blocked_[size_t(i)] || area_[size_t(i)]) return;
        area_[size_t(i)] = next;
        stack.push_back(i);
    };
    for (int start = 0; start < count; ++start) {
        if (blocked_[size_t(start)] || area_[size_t(start)]) continue;
        ++next;
        area_[size_t(start)] = next;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            const int cx = c % nx_;
            // Right, left, up, down: the order the cells were always reached in.
            if (cx + 1 < nx_) reach(c + 1);
            if (cx > 0) reach(c - 1);
            if (c + nx_ < count) reach(c + nx_);
            if (c >= nx_) reach(c - nx_);
        }
    }
}

bool PathGrid::connected(const Vec3& a, const Vec3& b) const {
    int ax, az, bx, bz;
    if (!cellAt(a.x, a.z, ax, az) || !cellAt(b.x, b.z, bx, bz)) return false;
    int aa = area_[size_t(az) * nx_ + ax], ab = area_[size_t(bz) * nx_ + bx];
    // Blocked cells share label 0, so equal labels alone would call two of them connected.
    return aa != 0 && aa == ab;
}

int PathGrid::walkableCount() const {
    return int(std::count(blocked_.begin(), blocked_.end(), uint8_t(0)));
}

bool PathGrid::cellWalkable(int ix, int iz) const {
    if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_ || blocked_.empty()) return false;
    return blocked_[size_t(iz) * nx_ + ix] == 0;
}

bool PathGrid::cellAt(float x, float z, int& ix, int& iz) const {
    if (!scanned_) return false;
    float fx = std::floor((x - originX_) / cellSize), fz = std::floor((z - originZ_) / cellSize);
    // Compared as floats, which refuses NaN and huge values before the casts. The far edge is
    // already outside, and on failure ix and iz are left unset.
    if (!(fx >= 0 && fz >= 0 && fx < float(nx_) && fz < float(nz_))) return false;
    ix = int(fx);
    iz = int(fz);
    return true;
}

bool PathGrid::walkable(float x, float z) const {
    int ix, iz;
    return cellAt(x, z, ix, iz) && cellWalkable(ix, iz);
}

Vec3 PathGrid::cellCenter(int ix, int iz) const {
    // The height is the object's at the last scan, not that of the ground below.
    return {originX_ + (float(ix) + 0.5f) * cellSize, baseY_, originZ_ + (float(iz) + 0.5f) * cellSize};
}

}  // namespace engine
