#include "game/battle/target_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

int clampCell(double c, int n) {
    if (!(c >= 0)) return 0;  // also NaN
    if (c >= double(n - 1)) return n - 1;
    return int(c);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
// Soldiers walk off the cells they were fitted to: the grids are fitted again now and then.
constexpr uint64_t kRefitFrames = 60;
// Up to this many a team is walked whole, in creation order, as the literal rule walks it.
constexpr size_t kWalkedWhole = 64;

}  // namespace

int TargetIndex::Grid::cellX(double x) const {
    return clampCell(std::floor((x - x0) / size), nx);
}

int TargetIndex::Grid::cellZ(double z) const {
    return clampCell(std::floor((z - z0) / size), nz);
}

uint32_t TargetIndex::Grid::cellOf(const Vec3& p) const {
    return uint32_t(cellX(p.x) * nz + cellZ(p.z));
}

// The distance along x from hx to column i (along z from hz to row k). The border cells reach out
// to infinity, as whoever walks past the grid's edge still belongs to them; every cell is cut to
// the bounds the soldiers have actually stood in, so a far border cell is not counted as near.
double TargetIndex::Grid::columnGap(int i, double hx) const {
    double lo = i == 0 ? -kInf : x0 + i * size, hi = i == nx - 1 ? kInf : x0 + (i + 1) * size;
    lo = std::max(lo, bx0);
    hi = std::min(hi, bx1);
    if (lo > hi) return kInf;
    return std::max({0.0, lo - hx, hx - hi});
}

double TargetIndex::Grid::rowGap(int k, double hz) const {
    double lo = k == 0 ? -kInf : z0 + k * size, hi = k == nz - 1 ? kInf : z0 + (k + 1) * size;
    lo = std::max(lo, bz0);
    hi = std::min(hi, bz1);
    if (lo > hi) return kInf;
    return std::max({0.0, lo - hz, hz - hi});
}

// A lower bound of the distance to every cell at least `r` rings out from (cx, cz).
double TargetIndex::Grid::ringBound(int r, int cx, int cz, double hx, double hz) const {
    const double gx = std::max({0.0, bx0 - hx, hx - bx1}), gz = std::max({0.0, bz0 - hz, hz - bz1});
    auto along = [](double gap, double across) {
        gap = std::max(gap, 0.0);
        return std::sqrt(gap * gap + across * across);
    };
    double bound = kInf;
    if (cx + r <= nx - 1) bound = std::min(bound, along(std::max(x0 + (cx + r) * size, bx0) - hx, gz));
    if (cx - r >= 0) bound = std::min(bound, along(hx - std::min(x0 + (cx - r + 1) * size, bx1), gz));
    if (cz + r <= nz - 1) bound = std::min(bound, along(std::max(z0 + (cz + r) * size, bz0) - hz, gx));
    if (cz - r >= 0) bound = std::min(bound, along(hz - std::min(z0 + (cz - r + 1) * size, bz1), gx));
    return bound;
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
            t.replace = t.built && t.gridded;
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
    Grid& g = t.grids[e.grid];
    --g.count;
    if (t.gridded) {
        std::vector<uint32_t>& cell = g.cells[e.cell];
        auto it = std::find(cell.begin(), cell.end(), index);
        if (it != cell.end()) {
            *it = cell.back();
            cell.pop_back();
        }
    }
    e.object = nullptr;
}

void TargetIndex::ready(Team& t) {
    if (!t.built) {
        rebuild(t);
        return;
    }
    if (!t.replace || !t.gridded) return;
    t.replace = false;
    for (uint32_t i = 0; i < t.entries.size(); ++i)
        if (t.entries[i].object) place(t, i, false);
}

void TargetIndex::follow(engine::SceneObject* moved) {
    for (Team& t : teams_) {
        if (!t.built || t.replace || !t.gridded || &moved->tag() != t.name) continue;
        auto it = std::lower_bound(t.entries.begin(), t.entries.end(), moved->id(),
                                   [](const Entry& e, uint64_t id) { return e.id < id; });
        if (it == t.entries.end() || it->object != moved) return;
        place(t, uint32_t(it - t.entries.begin()), false);
        return;
    }
}

void TargetIndex::place(Team& t, uint32_t index, bool fresh) {
    Entry& e = t.entries[index];
    Grid& g = t.grids[e.grid];
    const Vec3 p = e.object->position();
    if (std::isfinite(p.x) && std::isfinite(p.z)) {
        g.bx0 = std::min(g.bx0, double(p.x));
        g.bx1 = std::max(g.bx1, double(p.x));
        g.bz0 = std::min(g.bz0, double(p.z));
        g.bz1 = std::max(g.bz1, double(p.z));
    }
    uint32_t cell = g.cellOf(p);
    if (!fresh) {
        if (cell == e.cell) return;
        std::vector<uint32_t>& from = g.cells[e.cell];
        auto it = std::find(from.begin(), from.end(), index);
        if (it != from.end()) {
            *it = from.back();
            from.pop_back();
        }
    }
    e.cell = cell;
    g.cells[cell].push_back(index);
}

void TargetIndex::rebuild(Team& t) {
    t.entries.clear();
    for (engine::SceneObject* o : world_->findWithTag(t.tag)) {
        People* p = o->getComponent<People>();
        if (!p) continue;
        int grid = p->bing_type >= 1 && p->bing_type <= 4 ? p->bing_type - 1 : kGrids - 1;
        t.entries.push_back({o, o->id(), grid, 0, p->bing_type});
    }
    t.gridded = t.entries.size() > kWalkedWhole;
    t.built = true;
    t.replace = false;
    t.builtFrame = world_->time().frameCount;
    if (!t.gridded) {
        for (Grid& g : t.grids) g.count = 0;
        for (const Entry& e : t.entries) ++t.grids[e.grid].count;
        return;
    }
    // From now on every move of a soldier lands in the world's log.
    for (const Entry& e : t.entries) e.object->setReportMoves(true);

    for (int gi = 0; gi < kGrids; ++gi) {
        Grid& g = t.grids[gi];
        double minX = kInf, minZ = kInf, maxX = -kInf, maxZ = -kInf;
        size_t n = 0;
        for (const Entry& e : t.entries) {
            if (e.grid != gi) continue;
            ++n;
            Vec3 p = e.object->position();
            if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
            minX = std::min(minX, double(p.x));
            maxX = std::max(maxX, double(p.x));
            minZ = std::min(minZ, double(p.z));
            maxZ = std::max(maxZ, double(p.z));
        }
        g.count = n;
        g.bx0 = g.bz0 = kInf;
        g.bx1 = g.bz1 = -kInf;
        for (auto& cell : g.cells) cell.clear();
        if (n == 0) continue;
        if (minX > maxX) minX = maxX = minZ = maxZ = 0;  // nobody stands anywhere finite
        // About two soldiers a cell; a long thin line still gets a few hundred cells at most.
        double w = std::max(maxX - minX, 1e-3), h = std::max(maxZ - minZ, 1e-3);
        g.size = std::max({std::sqrt(w * h * 2 / double(n)), std::max(w, h) / 256, 0.5});
        g.x0 = minX;
        g.z0 = minZ;
        g.nx = int(w / g.size) + 1;
        g.nz = int(h / g.size) + 1;
        g.cells.resize(size_t(g.nx) * size_t(g.nz));
    }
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

TargetIndex::Pick TargetIndex::nearest(const std::string& tag, const Vec3& here, int only, float bar) {
    sync();
    Team& t = team(tag);
    ready(t);

    Pick best{nullptr, bar};
    uint64_t bestId = 0;
    // Squares past this are certainly farther than the best so far, as their roots would be: those
    // need no root.
    double farSquare = double(best.distance) * double(best.distance) * (1 + 1e-5);
    auto consider = [&](const Entry& e) {
        if (!e.object || (only != 0 && e.type != only)) return;
        const Vec3 gap = e.object->position() - here;
        const float square = gap.lengthSquared();
        if (double(square) > farSquare) return;
        float d = std::sqrt(square);  // Vec3::distance, float for float
        if (d < best.distance || (d == best.distance && best.object && e.id < bestId)) {
            best = {e.object, d};
            bestId = e.id;
            farSquare = double(d) * double(d) * (1 + 1e-5);
        }
    };

    // A small team, or nowhere to search from: walk them all, as the literal rule does.
    if (!t.gridded || !std::isfinite(here.x) || !std::isfinite(here.z)) {
        for (const Entry& e : t.entries) consider(e);
        return best;
    }

    const double hx = here.x, hz = here.z;
    for (int gi = 0; gi < kGrids; ++gi) {
        if (only >= 1 && only <= 4 && gi != only - 1) continue;
        if (only != 0 && (only < 1 || only > 4) && gi != kGrids - 1) continue;
        const Grid& g = t.grids[gi];
        if (g.count == 0) continue;
        auto visit = [&](int i, int k, double dx, double dz) {
            const std::vector<uint32_t>& cell = g.cells[size_t(i) * size_t(g.nz) + size_t(k)];
            if (cell.empty() || std::sqrt(dx * dx + dz * dz) > pruneLimit(best.distance)) return;
            for (uint32_t index : cell) consider(t.entries[index]);
        };
        // A row (column) of a ring wholly beyond the best so far is skipped without its cells.
        auto row = [&](int k, int i0, int i1) {
            if (k < 0 || k >= g.nz) return;
            double dz = g.rowGap(k, hz);
            if (dz > pruneLimit(best.distance)) return;
            for (int i = std::max(i0, 0); i <= std::min(i1, g.nx - 1); ++i)
                visit(i, k, g.columnGap(i, hx), dz);
        };
        auto column = [&](int i, int k0, int k1) {
            if (i < 0 || i >= g.nx) return;
            double dx = g.columnGap(i, hx);
            if (dx > pruneLimit(best.distance)) return;
            for (int k = std::max(k0, 0); k <= std::min(k1, g.nz - 1); ++k) visit(i, k, dx, g.rowGap(k, hz));
        };
        const int cx = g.cellX(hx), cz = g.cellZ(hz);
        const int rings = std::max({cx, g.nx - 1 - cx, cz, g.nz - 1 - cz});
        row(cz, cx, cx);
        for (int r = 1; r <= rings; ++r) {
            if (g.ringBound(r, cx, cz, hx, hz) > pruneLimit(best.distance)) break;
            row(cz - r, cx - r, cx + r);
            row(cz + r, cx - r, cx + r);
            column(cx - r, cz - r + 1, cz + r - 1);
            column(cx + r, cz - r + 1, cz + r - 1);
        }
    }
    return best;
}

}  // namespace game
