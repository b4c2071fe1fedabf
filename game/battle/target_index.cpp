#include "game/battle/target_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/object.h"
#include "engine/world.h"
#include "game/battle/people.h"

namespace game {

using engine::Vec3;

namespace {

// A cell is skipped only when everyone in it is certainly farther than the best so far: the bound
// is widened well past any rounding of the float distance, so pruning never changes a choice.
double pruneLimit(float best) {
    return double(best) * (1 + 1e-5) + 1e-5;
}

// The cell of a coordinate c cells from the grid's start: below the first cell (or NaN) is the first,
// past the last the last. In between truncation is the floor, so none need be taken.
int clampCell(double c, int n) {
    if (!(c >= 0)) return 0;  // also NaN
    if (c >= double(n - 1)) return n - 1;
    return int(c);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Bit for bit, so a soldier standing nowhere (NaN) who stays there counts as staying.
template <class S>
bool samePlace(const S& spot, const Vec3& p) {
    const float at[3] = {spot.x, spot.y, spot.z}, to[3] = {p.x, p.y, p.z};
    return std::memcmp(at, to, sizeof at) == 0;
}
// Soldiers walk off the cells they were fitted to: the grids are fitted again now and then.
constexpr uint64_t kRefitFrames = 60;
// Up to this many a team is walked whole, in creation order, as the literal rule walks it.
constexpr size_t kWalkedWhole = 64;

size_t lookupSlot(const engine::SceneObject* o, size_t mask) {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(o)) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
}

}  // namespace

// A point a rounding away from a border may land in either cell: the bounds below take each cell's
// borders as they are, and the searches widen them far past any rounding.
int TargetIndex::Grid::cellX(double x) const {
    return clampCell((x - x0) * inverse, nx);
}

int TargetIndex::Grid::cellZ(double z) const {
    return clampCell((z - z0) * inverse, nz);
}

uint32_t TargetIndex::Grid::cellOf(const Vec3& p) const {
    return uint32_t(cellX(p.x) * nz + cellZ(p.z));
}

void TargetIndex::Grid::stood(const Vec3& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) return;
    bx0 = std::min(bx0, double(p.x));
    bx1 = std::max(bx1, double(p.x));
    bz0 = std::min(bz0, double(p.z));
    bz1 = std::max(bz1, double(p.z));
}

void TargetIndex::Grid::drop(uint32_t index, uint32_t cell) {
    std::vector<uint32_t>& from = cells[cell];
    auto it = std::find(from.begin(), from.end(), index);
    if (it != from.end()) {
        *it = from.back();
        from.pop_back();
    }
}

uint32_t TargetIndex::Grid::move(uint32_t index, uint32_t from, const Vec3& p, bool fresh) {
    stood(p);
    const uint32_t cell = cellOf(p);
    if (!fresh) {
        if (cell == from) return cell;
        drop(index, from);
    }
    cells[cell].push_back(index);
    return cell;
}

// Cells for the soldiers standing at `at`: about four a cell, a long thin line still gets a few
// hundred cells at most.
void TargetIndex::Grid::fit(const std::vector<Vec3>& at) {
    double minX = kInf, minZ = kInf, maxX = -kInf, maxZ = -kInf;
    for (const Vec3& p : at) {
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
        minX = std::min(minX, double(p.x));
        maxX = std::max(maxX, double(p.x));
        minZ = std::min(minZ, double(p.z));
        maxZ = std::max(maxZ, double(p.z));
    }
    count = at.size();
    bx0 = bz0 = kInf;
    bx1 = bz1 = -kInf;
    for (auto& cell : cells) cell.clear();
    if (at.empty()) return;
    if (minX > maxX) minX = maxX = minZ = maxZ = 0;  // nobody stands anywhere finite
    double w = std::max(maxX - minX, 1e-3), h = std::max(maxZ - minZ, 1e-3);
    size = std::max({std::sqrt(w * h * 4 / double(at.size())), std::max(w, h) / 256, 0.5});
    inverse = 1 / size;
    x0 = minX;
    z0 = minZ;
    nx = int(w / size) + 1;
    nz = int(h / size) + 1;
    cells.resize(size_t(nx) * size_t(nz));
}

TargetIndex::Team& TargetIndex::team(const std::string& tag) {
    for (Team& t : teams_)
        if (t.tag == tag) return t;
    teams_.emplace_back();
    teams_.back().tag = tag;
    teams_.back().name = world_->intern(tag);
    return teams_.back();
}

void TargetIndex::sync() {
    const uint64_t frame = world_->time().frameCount;
    const std::vector<uint64_t>& members = world_->membershipLog();
    const uint64_t start = world_->membershipLogStart(), end = start + members.size();
    if (memberCursor_ < start) {
        // The changes since the last look are no longer told: gather every team afresh.
        for (Team& t : teams_) t.built = false;
        memberCursor_ = end;
    }
    for (; memberCursor_ < end; ++memberCursor_) noteMember(members[memberCursor_ - start]);
    const std::vector<engine::SceneObject*>& log = world_->movedLog();
    if (frame != frame_ || logCursor_ > log.size()) {
        // The same soldiers in a new frame: the log starts each frame empty, so whoever moved since
        // it was last read is not in it. Each takes his cell again; nobody need be gathered anew.
        frame_ = frame;
        logCursor_ = log.size();
        for (Team& t : teams_) {
            if (t.built && frame - t.builtFrame > kRefitFrames) t.built = false;
            t.replace = t.built;
        }
        return;
    }
    for (; logCursor_ < log.size(); ++logCursor_) follow(log[logCursor_]);
}

void TargetIndex::noteMember(uint64_t id) {
    for (Team& t : teams_) {
        if (!t.built) continue;
        if (id == 0) {
            t.built = false;
            continue;
        }
        engine::SceneObject* o = world_->findTagged(t.tag, id);
        People* p = o && !o->isDestroyed() && o->activeInHierarchy() ? o->getComponent<People>() : nullptr;
        auto it = std::lower_bound(t.entries.begin(), t.entries.end(), id,
                                   [](const Entry& e, uint64_t id) { return e.id < id; });
        const bool entered = it != t.entries.end() && it->id == id && it->object;
        if (entered && !p)
            leave(t, uint32_t(it - t.entries.begin()));
        else if (p && (!entered || p->bing_type != it->type))
            t.built = false;
    }
}

void TargetIndex::leave(Team& t, uint32_t index) {
    Entry& e = t.entries[index];
    // No distance to him compares below any bar: nobody walking the spots takes him.
    const float nowhere = std::numeric_limits<float>::quiet_NaN();
    t.spots[index] = {nowhere, nowhere, nowhere, e.type};
    if (!t.gridded) t.xs[index] = t.ys[index] = t.zs[index] = nowhere;
    --t.grids[e.grid].count;
    --t.grids[kAll].count;
    if (t.gridded) {
        t.grids[e.grid].drop(index, e.cell);
        t.grids[kAll].drop(index, e.wholeCell);
    }
    e.object = nullptr;
}

void TargetIndex::ready(Team& t) {
    if (!t.built) {
        rebuild(t);
        return;
    }
    if (!t.replace) return;
    t.replace = false;
    for (uint32_t i = 0; i < t.entries.size(); ++i) {
        const Entry& e = t.entries[i];
        // An unchanged version: nothing moved him since his place was read.
        if (e.object && e.object->transformVersion() != e.version) place(t, i, false);
    }
}

TargetIndex::Entry* TargetIndex::entryOf(Team& t, const engine::SceneObject* o) {
    const size_t mask = t.lookup.size() - 1;
    for (size_t k = lookupSlot(o, mask);; k = (k + 1) & mask) {
        const auto& [object, index] = t.lookup[k];
        if (!object) return nullptr;
        if (object == o) {
            // A soldier who left leaves his slot; another object made later at his address is not him.
            Entry& e = t.entries[index];
            return e.object == o ? &e : nullptr;
        }
    }
}

void TargetIndex::follow(engine::SceneObject* moved) {
    for (Team& t : teams_) {
        if (!t.built || t.replace || &moved->tag() != t.name) continue;
        Entry* e = entryOf(t, moved);
        // The same move may be reported twice before it is read (a turn, then a step).
        if (e && e->version != moved->transformVersion()) place(t, uint32_t(e - t.entries.data()), false);
        return;
    }
}

void TargetIndex::place(Team& t, uint32_t index, bool fresh) {
    Entry& e = t.entries[index];
    const Vec3 p = e.object->position();
    e.version = e.object->transformVersion();
    Spot& spot = t.spots[index];
    // A turn on the spot is logged as a move too.
    if (!fresh && samePlace(spot, p)) return;
    spot = {p.x, p.y, p.z, e.type};
    if (!t.gridded) {
        t.xs[index] = p.x;
        t.ys[index] = p.y;
        t.zs[index] = p.z;
        t.types[index] = e.type;
        return;
    }
    e.cell = t.grids[e.grid].move(index, e.cell, p, fresh);
    e.wholeCell = t.grids[kAll].move(index, e.wholeCell, p, fresh);
}

void TargetIndex::rebuild(Team& t) {
    t.entries.clear();
    for (engine::SceneObject* o : world_->findWithTag(t.tag)) {
        People* p = o->getComponent<People>();
        if (!p) continue;
        int grid = p->bing_type >= 1 && p->bing_type <= 4 ? p->bing_type - 1 : kTypeGrids - 1;
        t.entries.push_back({o, o->id(), grid, 0, 0, p->bing_type});
    }
    t.gridded = t.entries.size() > kWalkedWhole;
    t.built = true;
    t.replace = false;
    t.builtFrame = world_->time().frameCount;
    // From now on every move of a soldier lands in the world's log.
    for (const Entry& e : t.entries) e.object->setReportMoves(true);
    size_t slots = 16;
    while (slots < 2 * t.entries.size()) slots *= 2;
    t.lookup.assign(slots, {nullptr, 0});
    for (uint32_t i = 0; i < t.entries.size(); ++i) {
        size_t k = lookupSlot(t.entries[i].object, slots - 1);
        while (t.lookup[k].first) k = (k + 1) & (slots - 1);
        t.lookup[k] = {t.entries[i].object, i};
    }
    t.spots.assign(t.entries.size(), Spot{});
    if (!t.gridded) {
        for (Grid& g : t.grids) g.count = 0;
        for (const Entry& e : t.entries) ++t.grids[e.grid].count;
        t.grids[kAll].count = t.entries.size();
        const size_t steps = (t.entries.size() + 3) / 4 * 4;
        const float nowhere = std::numeric_limits<float>::quiet_NaN();
        for (auto* column : {&t.xs, &t.ys, &t.zs}) column->assign(steps, nowhere);
        t.types.assign(steps, 0);
        for (uint32_t i = 0; i < t.entries.size(); ++i) place(t, i, true);
        return;
    }

    std::vector<Vec3> at[kGrids];
    for (const Entry& e : t.entries) {
        const Vec3 p = e.object->position();
        at[e.grid].push_back(p);
        at[kAll].push_back(p);
    }
    for (int gi = 0; gi < kGrids; ++gi) t.grids[gi].fit(at[gi]);
    for (uint32_t i = 0; i < t.entries.size(); ++i) place(t, i, true);
}

bool TargetIndex::hasType(const std::string& tag, int type) {
    sync();
    Team& t = team(tag);
    ready(t);
    if (type >= 1 && type <= 4) return t.grids[type - 1].count > 0;
    for (const Entry& e : t.entries)
        if (e.object && e.type == type) return true;
    return false;
}

// The best so far: the entry (an index into the team's entries) and its float distance.
struct TargetIndex::Best {
    bool found = false;
    uint32_t index = 0;
    float distance = 0;
    // Squares past this are certainly farther than the best so far, as their roots would be: those
    // need no root. (Rounded to a float it may lose a part in 10^7 of the 10^5 it is widened by.)
    float farSquare = 0;
    // Cells whose squared gap passes this are certainly farther: skipped whole.
    double pruneSquare = 0;

    explicit Best(float bar) : distance(bar) { bound(); }
    void bound() {
        farSquare = float(double(distance) * double(distance) * (1 + 1e-5));
        const double limit = pruneLimit(distance);
        pruneSquare = limit * limit;
    }
    // Entry `index` at `square`: nearer than the best, or as near and made first.
    void offer(uint32_t i, float square) {
        if (square > farSquare) return;
        const float d = std::sqrt(square);  // Vec3::distance, float for float
        if (d < distance || (d == distance && found && i < index)) {
            found = true;
            index = i;
            distance = d;
            bound();
        }
    }
};

void TargetIndex::search(const Team& t, const Grid& g, const Vec3& here, int only, Best& best) const {
    if (g.count == 0) return;
    const Spot* spots = t.spots.data();
    const double hx = here.x, hz = here.z;
    // The distance along x from hx to column i (along z from hz to row k). The border cells reach
    // out to infinity, as whoever walks past the grid's edge still belongs to them; every cell is cut
    // to the bounds the soldiers have actually stood in, so a far border cell is not counted as near.
    const double x0 = g.x0, z0 = g.z0, size = g.size, bx0 = g.bx0, bx1 = g.bx1, bz0 = g.bz0, bz1 = g.bz1;
    const int nx = g.nx, nz = g.nz;
    // Cell i of n along one axis (origin o, bounds b0..b1) is this far from h.
    auto gap = [size](int i, int n, double o, double b0, double b1, double h) {
        double lo = i == 0 ? -kInf : o + i * size, hi = i == n - 1 ? kInf : o + (i + 1) * size;
        lo = std::max(lo, b0);
        hi = std::min(hi, b1);
        if (lo > hi) return kInf;
        return std::max({0.0, lo - h, h - hi});
    };
    auto columnGap = [&](int i) { return gap(i, nx, x0, bx0, bx1, hx); };
    auto rowGap = [&](int k) { return gap(k, nz, z0, bz0, bz1, hz); };
    // The squared gaps of the columns and rows the rings have reached, each taken once a search.
    if (columnSquares_.size() < size_t(nx)) columnSquares_.resize(size_t(nx));
    if (rowSquares_.size() < size_t(nz)) rowSquares_.resize(size_t(nz));
    double* const columnSquare = columnSquares_.data();
    double* const rowSquare = rowSquares_.data();
    const std::vector<uint32_t>* const cells = g.cells.data();
    auto visit = [&](int i, int k, double gap2) {
        const std::vector<uint32_t>& cell = cells[size_t(i) * size_t(nz) + size_t(k)];
        if (cell.empty() || gap2 > best.pruneSquare) return;
        for (uint32_t index : cell) {
            const Spot& s = spots[index];
            if (only != 0 && s.type != only) continue;
            best.offer(index, (s.at() - here).lengthSquared());
        }
    };
    // A row (column) of a ring wholly beyond the best so far is skipped without its cells.
    auto row = [&](int k, int i0, int i1) {
        if (k < 0 || k >= nz) return;
        const double dz2 = rowSquare[k];
        if (dz2 > best.pruneSquare) return;
        for (int i = std::max(i0, 0); i <= std::min(i1, nx - 1); ++i) visit(i, k, columnSquare[i] + dz2);
    };
    auto column = [&](int i, int k0, int k1) {
        if (i < 0 || i >= nx) return;
        const double dx2 = columnSquare[i];
        if (dx2 > best.pruneSquare) return;
        for (int k = std::max(k0, 0); k <= std::min(k1, nz - 1); ++k) visit(i, k, dx2 + rowSquare[k]);
    };
    const int cx = g.cellX(hx), cz = g.cellZ(hz);
    const int rings = std::max({cx, nx - 1 - cx, cz, nz - 1 - cz});
    const double gx = std::max({0.0, bx0 - hx, hx - bx1}), gz = std::max({0.0, bz0 - hz, hz - bz1});
    const double gx2 = gx * gx, gz2 = gz * gz;
    auto square = [](double gap) { return gap > 0 ? gap * gap : 0.0; };
    auto reachColumn = [&](int i) {
        if (i < 0 || i >= nx) return;
        const double dx = columnGap(i);
        columnSquare[i] = dx * dx;
    };
    auto reachRow = [&](int k) {
        if (k < 0 || k >= nz) return;
        const double dz = rowGap(k);
        rowSquare[k] = dz * dz;
    };
    reachColumn(cx);
    reachRow(cz);
    row(cz, cx, cx);
    for (int r = 1; r <= rings; ++r) {
        // A lower bound of the squared distance to every cell at least r rings out from (cx, cz).
        double bound = kInf;
        if (cx + r <= nx - 1) bound = std::min(bound, square(std::max(x0 + (cx + r) * size, bx0) - hx) + gz2);
        if (cx - r >= 0) bound = std::min(bound, square(hx - std::min(x0 + (cx - r + 1) * size, bx1)) + gz2);
        if (cz + r <= nz - 1) bound = std::min(bound, square(std::max(z0 + (cz + r) * size, bz0) - hz) + gx2);
        if (cz - r >= 0) bound = std::min(bound, square(hz - std::min(z0 + (cz - r + 1) * size, bz1)) + gx2);
        if (bound > best.pruneSquare) break;
        reachColumn(cx - r);
        reachColumn(cx + r);
        reachRow(cz - r);
        reachRow(cz + r);
        row(cz - r, cx - r, cx + r);
        row(cz + r, cx - r, cx + r);
        column(cx - r, cz - r + 1, cz + r - 1);
        column(cx + r, cz - r + 1, cz + r - 1);
    }
}

// Four soldiers a step, lane for lane the very float operations of Vec3::distance (the lanes are
// GCC's and Clang's vector types, plain IEEE arithmetic).
bool TargetIndex::walk(const Team& t, const Vec3& here, int only, float bar, uint32_t& index,
                       float& distance) {
    using Lanes = float __attribute__((vector_size(16)));
    using Mask = int32_t __attribute__((vector_size(16)));
    const size_t n = t.xs.size();
    if (squares_.size() < n) squares_.resize(n);
    // In locals: the stores of the squares below could otherwise be the columns' own pointers.
    const float* const xs = t.xs.data();
    const float* const ys = t.ys.data();
    const float* const zs = t.zs.data();
    const int32_t* const types = t.types.data();
    float* const squares = squares_.data();
    const float inf = std::numeric_limits<float>::infinity();
    const Lanes hx = {here.x, here.x, here.x, here.x}, hy = {here.y, here.y, here.y, here.y},
                hz = {here.z, here.z, here.z, here.z}, none = {inf, inf, inf, inf};
    const Mask wanted = {only, only, only, only};
    // The least square of each lane: a lane takes a square only when it is less (never a NaN).
    auto take = [](Lanes least, Lanes square) {
#if defined(__SSE__)
        return (Lanes)_mm_min_ps((__m128)square, (__m128)least);  // square < least ? square : least
#else
        const Mask less = square < least;
        return (Lanes)(((Mask)square & less) | ((Mask)least & ~less));
#endif
    };
    Lanes least = none;
    auto square = [&](size_t i) {
        Lanes x, y, z;
        std::memcpy(&x, xs + i, sizeof x);
        std::memcpy(&y, ys + i, sizeof y);
        std::memcpy(&z, zs + i, sizeof z);
        const Lanes dx = x - hx, dy = y - hy, dz = z - hz;
        return dx * dx + dy * dy + dz * dz;
    };
    if (only == 0) {
        for (size_t i = 0; i < n; i += 4) {
            const Lanes sq = square(i);
            std::memcpy(squares + i, &sq, sizeof sq);
            least = take(least, sq);
        }
    } else {
        for (size_t i = 0; i < n; i += 4) {
            Mask type;
            std::memcpy(&type, types + i, sizeof type);
            const Mask keep = type == wanted;
            const Lanes sq = (Lanes)(((Mask)square(i) & keep) | ((Mask)none & ~keep));
            std::memcpy(squares + i, &sq, sizeof sq);
            least = take(least, sq);
        }
    }
    float m = least[0];
    for (int k = 1; k < 4; ++k)
        if (least[k] < m) m = least[k];
    const float d = std::sqrt(m);
    if (!(d < bar)) return false;
    // Every square whose float root is d lies from m up to less than m (1 + 2^-22): a root rounds
    // to d only within half a step of it, a step being a part in 2^23 of d. The bound is taken
    // twice as wide, and each square inside it is tried by its root.
    const float near = m * (1 + 0x1p-21f);
    const Lanes nears = {near, near, near, near};
    for (size_t i = 0; i < n; i += 4) {
        Lanes sq;
        std::memcpy(&sq, squares + i, sizeof sq);
        const Mask inside = sq <= nears;
        uint64_t any[2];
        std::memcpy(any, &inside, sizeof any);
        if (!(any[0] | any[1])) continue;
        for (size_t k = i; k < i + 4; ++k)
            if (squares[k] <= near && std::sqrt(squares[k]) == d) {
                index = uint32_t(k);
                distance = d;
                return true;
            }
    }
    return false;
}

TargetIndex::Pick TargetIndex::nearest(const std::string& tag, const Vec3& here, int only, float bar) {
    sync();
    Team& t = team(tag);
    ready(t);

    if (!t.gridded) {
        uint32_t index = 0;
        float distance = 0;
        if (!walk(t, here, only, bar, index, distance)) return {nullptr, bar};
        return {t.entries[index].object, distance};
    }
    Best best(bar);
    // Nowhere to search from: walk them all, as the literal rule does.
    if (!std::isfinite(here.x) || !std::isfinite(here.z)) {
        const Spot* spots = t.spots.data();
        const uint32_t n = uint32_t(t.spots.size());
        if (only == 0)
            for (uint32_t i = 0; i < n; ++i) best.offer(i, (spots[i].at() - here).lengthSquared());
        else
            for (uint32_t i = 0; i < n; ++i)
                if (spots[i].type == only) best.offer(i, (spots[i].at() - here).lengthSquared());
    } else if (only == 0) {
        search(t, t.grids[kAll], here, 0, best);
    } else {
        search(t, t.grids[only >= 1 && only <= 4 ? only - 1 : kTypeGrids - 1], here, only, best);
    }
    if (!best.found) return {nullptr, bar};
    return {t.entries[best.index].object, best.distance};
}

}  // namespace game
