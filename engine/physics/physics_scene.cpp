#include "engine/physics/physics_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/world.h"

namespace engine::physics {

namespace {

constexpr float kCellSize = 2.0f;
// A collider spanning more cells than this (the ground, a long wall) is kept out of the grid and
// tested by every query, so one big box does not fill thousands of cells.
constexpr long kMaxCells = 256;
// Between two contact steps a collider farther away than this was placed, not moved: no sweep.
constexpr float kTeleport = 8.0f;
constexpr int kMaxSweepSamples = 32;
// A table of more entries than this lies far outside the nearest caches (an entry is a few hundred
// bytes), and the neighbours a move meets in a crowd lie all over it.
constexpr size_t kFarApart = 2048;
// Stands for the list of large entries where a cell is named.
constexpr int kLargeCell = INT32_MIN;
// A trigger's query over at most this many cells merges their lists (or scans the candidates).
constexpr long kMaxMerged = 16;
// Up to this many candidates in a contact step are scanned by each trigger instead of gridded.
constexpr size_t kScanCandidates = 128;
// ... or when no more triggers than this listen for them.
constexpr size_t kScanTriggers = 8;

bool boxesTouch(const Vec3& amin, const Vec3& amax, const Vec3& bmin, const Vec3& bmax) {
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y && amin.z <= bmax.z &&
           bmin.z <= amax.z;
}

Vec3 vmin(const Vec3& a, const Vec3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 vmax(const Vec3& a, const Vec3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// How much rounding the exact tests may hold around points this far from the origin, with room
// to spare.
float slack(float extent) {
    return 1e-3f * (1 + extent);
}

bool finiteBounds(const Vec3& min, const Vec3& max) {
    return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(min.z) && std::isfinite(max.x) &&
           std::isfinite(max.y) && std::isfinite(max.z);
}

// A box on the world's axes (the ground, most scenery).
bool unturnedBox(const Shape& s) {
    if (s.kind != Shape::Kind::Box) return false;
    const Vec3 &x = s.box.axis[0], &y = s.box.axis[1], &z = s.box.axis[2];
    return x.x == 1 && x.y == 0 && x.z == 0 && y.x == 0 && y.y == 1 && y.z == 0 && z.x == 0 && z.y == 0 &&
           z.z == 1;
}

// A ball holding a whole shape, to tell pairs far apart without the exact test.
struct Sphere {
    Vec3 center;
    float radius = 0;
};

Sphere enclosing(const Shape& s) {
    if (s.kind == Shape::Kind::Capsule)
        return {(s.capsule.a + s.capsule.b) * 0.5f,
                (s.capsule.b - s.capsule.a).length() * 0.5f + std::fabs(s.capsule.radius)};
    return {s.box.center, s.box.half.length()};
}

// Whether the balls, the second moved by `offset`, lie so far apart that no rounding of the exact
// test could make their shapes meet. Anything not finite is left to the exact test.
bool apart(const Sphere& a, const Sphere& b, const Vec3& offset) {
    const Vec3 gap = b.center + offset - a.center;
    const float extent = std::max({std::fabs(a.center.x), std::fabs(a.center.y), std::fabs(a.center.z),
                                   std::fabs(b.center.x), std::fabs(b.center.y), std::fabs(b.center.z),
                                   std::fabs(offset.x), std::fabs(offset.y), std::fabs(offset.z)});
    const float reach = a.radius + b.radius + slack(extent);
    return std::isfinite(reach) && gap.lengthSquared() > reach * reach;
}

// Whether the shapes surely meet, by points of each well within reach of the other: the exact
// test could not tell otherwise. False when unsure.
bool surelyMeet(const Shape& a, const Shape& b) {
    using K = Shape::Kind;
    if (a.kind == K::Box && b.kind == K::Box) return false;
    if (a.kind == K::Capsule && b.kind == K::Capsule) {
        const Vec3 ma = (a.capsule.a + a.capsule.b) * 0.5f, mb = (b.capsule.a + b.capsule.b) * 0.5f;
        const float extent = std::max({std::fabs(ma.x), std::fabs(ma.y), std::fabs(ma.z), std::fabs(mb.x),
                                       std::fabs(mb.y), std::fabs(mb.z)});
        const float reach = a.capsule.radius + b.capsule.radius - slack(extent);
        return std::isfinite(reach) && reach > 0 && (ma - mb).lengthSquared() < reach * reach;
    }
    const Capsule& c = a.kind == K::Capsule ? a.capsule : b.capsule;
    const Obb& box = a.kind == K::Box ? a.box : b.box;
    // The point of the segment nearest the box's centre, and the point of the box nearest that.
    const Vec3 ab = c.b - c.a;
    const float len2 = ab.lengthSquared();
    Vec3 p = c.a;
    if (len2 > 1e-12f) p = c.a + ab * std::clamp(Vec3::dot(box.center - c.a, ab) / len2, 0.0f, 1.0f);
    const Vec3 d = p - box.center;
    const float h[3] = {std::fabs(box.half.x), std::fabs(box.half.y), std::fabs(box.half.z)};
    Vec3 q = box.center;
    for (int i = 0; i < 3; ++i) q += box.axis[i] * std::clamp(Vec3::dot(d, box.axis[i]), -h[i], h[i]);
    const float extent = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z), std::fabs(box.center.x),
                                   std::fabs(box.center.y), std::fabs(box.center.z)});
    const float reach = c.radius - slack(extent);
    return std::isfinite(reach) && reach > 0 && (p - q).lengthSquared() < reach * reach;
}

// Whether a capsule and a box are surely apart along one of the box's own axes: in the box's
// frame the capsule spans its segment's ends widened by the radius. False when unsure or not a
// capsule and a box.
bool surelyApart(const Shape& a, const Shape& b) {
    using K = Shape::Kind;
    if (a.kind == b.kind) return false;
    const Capsule& c = a.kind == K::Capsule ? a.capsule : b.capsule;
    const Obb& box = a.kind == K::Box ? a.box : b.box;
    const Vec3 da = c.a - box.center, db = c.b - box.center;
    const float extent = std::max({std::fabs(c.a.x), std::fabs(c.a.y), std::fabs(c.a.z), std::fabs(c.b.x),
                                   std::fabs(c.b.y), std::fabs(c.b.z), std::fabs(box.center.x),
                                   std::fabs(box.center.y), std::fabs(box.center.z)});
    const float margin = slack(extent);
    const float r = std::fabs(c.radius);
    const float h[3] = {std::fabs(box.half.x), std::fabs(box.half.y), std::fabs(box.half.z)};
    for (int i = 0; i < 3; ++i) {
        const float pa = Vec3::dot(da, box.axis[i]), pb = Vec3::dot(db, box.axis[i]);
        const float lo = std::min(pa, pb) - r, hi = std::max(pa, pb) + r;
        if (lo > h[i] + margin || hi < -h[i] - margin) return std::isfinite(margin);
    }
    return false;
}

int sweepSamples(const Shape& shape, const Vec3& sweep) {
    float d = sweep.length();
    if (d < 1e-6f) return 1;
    float step = std::max(shape.thickness() * 0.5f, 0.02f);
    return std::clamp(int(std::ceil(d / step)), 1, kMaxSweepSamples);
}

}  // namespace

PhysicsScene* PhysicsScene::find(const World& world) {
    return world.findService<PhysicsScene>();
}

PhysicsScene& PhysicsScene::of(World& world) {
    return world.service<PhysicsScene>();
}

PhysicsScene::PhysicsScene(World& world) : world_(&world) {
    // The scene is a service of its world and lives as long as it: the system may hold it plainly.
    world.addSystem(Phase::AfterUpdate, [this](World&) { contactStep(); });
}

void PhysicsScene::describe(Entry& e) {
    e.finite = finiteBounds(e.min, e.max);
    e.unturned = unturnedBox(e.shape);
}

Collider* PhysicsScene::alive(const Entry& e) {
    return !e.ref.expired() && !e.raw->isDestroyed() ? e.raw : nullptr;
}

int PhysicsScene::cell(float v) const {
    return cellOf(v / kCellSize);
}

void PhysicsScene::add(Collider* collider) {
    Entry e;
    e.ref = collider->weak_from_this();
    e.raw = collider;
    e.object = &collider->object();
    e.serial = nextSerial_++;
    collider->slot_ = uint32_t(entries_.size());
    entries_.push_back(std::move(e));
    // Moves look for solids only: a projectile made mid-frame is nothing every move need test. (A
    // collider made a trigger after it was added is still pending, and skipped where it is tested.)
    if (gridValid_ && !collider->isTrigger) pending_.push_back(collider->slot_);
}

void PhysicsScene::disabled(Collider* collider) {
    uint32_t i = collider->slot_;
    if (i >= entries_.size() || entries_[i].raw != collider) return;
    unlink(i);
    std::erase(pending_, i);
}

void PhysicsScene::insert(uint32_t index, const Vec3& min, const Vec3& max, bool sorted) {
    Entry& e = entries_[index];
    e.cx0 = cell(min.x);
    e.cz0 = cell(min.z);
    e.cx1 = cell(max.x);
    e.cz1 = cell(max.z);
    e.gridded = true;
    e.large = long(e.cx1 - e.cx0 + 1) * long(e.cz1 - e.cz0 + 1) > kMaxCells;
    // Sorted, each list stays in table order, as a build from scratch leaves it. A move within the
    // frame appends instead (the order the moves after it have always seen); the next build sorts.
    auto put = [&](CellGrid::List& list, int cx, int cz) {
        if (sorted) {
            list.insert(std::upper_bound(list.begin(), list.end(), index), index);
            return;
        }
        if (!list.empty() && list.back() > index) {
            if (cx == kLargeCell)
                largeUnsorted_ = true;
            else
                unsorted_.push_back({cx, cz});
        }
        list.push_back(index);
    };
    if (e.large) {
        put(large_, kLargeCell, 0);
        return;
    }
    for (int cx = e.cx0; cx <= e.cx1; ++cx)
        for (int cz = e.cz0; cz <= e.cz1; ++cz) put(grid_.at(cx, cz), cx, cz);
}

void PhysicsScene::unlink(uint32_t index) {
    Entry& e = entries_[index];
    if (!e.gridded) return;
    e.gridded = false;
    if (e.large) {
        std::erase(large_, index);
        return;
    }
    for (int cx = e.cx0; cx <= e.cx1; ++cx)
        for (int cz = e.cz0; cz <= e.cz1; ++cz)
            if (CellGrid::List* list = grid_.find(cx, cz)) std::erase(*list, index);
}

void PhysicsScene::moved(Collider* collider) {
    if (!gridValid_) return;
    uint32_t i = collider->slot_;
    if (i >= entries_.size() || entries_[i].raw != collider) return;
    Entry& e = entries_[i];
    if (!e.gridded) {
        if (std::find(pending_.begin(), pending_.end(), i) == pending_.end()) pending_.push_back(i);
        return;
    }
    e.shape = collider->worldShape();
    e.gridShape = collider->shapeSerial_;
    Vec3 mn, mx;
    if (e.shape.kind == Shape::Kind::Capsule) {
        // A controller's capsule, as Shape::bounds and describe() take it, without their calls.
        const Capsule& c = e.shape.capsule;
        mn = {std::min(c.a.x, c.b.x) - c.radius, std::min(c.a.y, c.b.y) - c.radius,
              std::min(c.a.z, c.b.z) - c.radius};
        mx = {std::max(c.a.x, c.b.x) + c.radius, std::max(c.a.y, c.b.y) + c.radius,
              std::max(c.a.z, c.b.z) + c.radius};
        e.min = mn;
        e.max = mx;
        e.finite = finiteBounds(mn, mx);
        e.unturned = false;
    } else {
        e.shape.bounds(mn, mx);
        e.min = mn;
        e.max = mx;
        describe(e);
    }
    if (!e.large && cell(mn.x) == e.cx0 && cell(mn.z) == e.cz0 && cell(mx.x) == e.cx1 && cell(mx.z) == e.cz1)
        return;
    unlink(i);
    insert(i, mn, mx, false);
}

bool PhysicsScene::compact() {
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!alive(entries_[i])) continue;
        if (kept != i) entries_[kept] = std::move(entries_[i]);
        entries_[kept].raw->slot_ = uint32_t(kept);
        ++kept;
    }
    const bool dropped = kept != entries_.size();
    entries_.resize(kept);
    return dropped;
}

void PhysicsScene::rebuild() {
    if (!gridValid_ || compactDue_ || !grid_.fitted()) {
        buildAfresh();
        return;
    }
    // Kept from the last frame: only what moved to other cells (or came, or went) is touched, so
    // the ground and the walls stay where they were put once.
    for (auto [cx, cz] : unsorted_)
        if (CellGrid::List* list = grid_.find(cx, cz)) std::sort(list->begin(), list->end());
    unsorted_.clear();
    if (largeUnsorted_) std::sort(large_.begin(), large_.end());
    largeUnsorted_ = false;
    pending_.clear();

    const uint64_t hierarchy = world_->hierarchyVersion();
    size_t dead = 0;
    // Nothing below adds or drops entries: the table stays where it is.
    Entry* const table = entries_.data();
    const uint32_t count = uint32_t(entries_.size());
    for (uint32_t i = 0; i < count; ++i) {
        Entry& e = table[i];
        if (!alive(e)) {
            ++dead;
            if (e.gridded) unlink(i);
            continue;
        }
        // Moves only look for solids; a trigger's activity waits for the contact step, which asks.
        if (e.raw->isTrigger) {
            if (e.gridded) unlink(i);
            continue;
        }
        if (e.activeAt != hierarchy) {
            e.objectActive = e.object->activeInHierarchy();
            e.activeAt = hierarchy;
        }
        e.live = e.raw->enabled() && e.objectActive;
        if (!e.live) {
            if (e.gridded) unlink(i);
            continue;
        }
        const Shape& shape = e.raw->worldShape();
        // Gridded with this very shape (anything that wrote the entry since wrote it again): its
        // bounds and cells stand.
        if (e.gridded && e.gridShape == e.raw->shapeSerial_) continue;
        e.shape = shape;
        e.gridShape = e.raw->shapeSerial_;
        Vec3 mn, mx;
        e.shape.bounds(mn, mx);
        e.min = mn;
        e.max = mx;
        describe(e);
        if (e.gridded) {
            const int cx0 = cell(mn.x), cz0 = cell(mn.z), cx1 = cell(mx.x), cz1 = cell(mx.z);
            const bool large = long(cx1 - cx0 + 1) * long(cz1 - cz0 + 1) > kMaxCells;
            if (large && e.large) continue;
            if (!large && !e.large && cx0 == e.cx0 && cz0 == e.cz0 && cx1 == e.cx1 && cz1 == e.cz1) continue;
            unlink(i);
        }
        insert(i, mn, mx, true);
    }
    // Dead entries wait in the table (their cells let go of them) until they are many.
    compactDue_ = dead > 64 && dead * 4 > entries_.size();
    gridFrame_ = world_->time().frameCount;
    farApart_ = entries_.size() > kFarApart;
}

void PhysicsScene::buildAfresh() {
    compact();
    compactDue_ = false;
    grid_.clearLists();
    // After a battlefield goes, its empty cells would linger forever: start the map afresh.
    if (grid_.size() > 4096 + 8 * entries_.size()) grid_.reset();
    large_.clear();
    pending_.clear();
    unsorted_.clear();
    largeUnsorted_ = false;

    // An object's activity changes only with the world's hierarchy version: asked again then.
    const uint64_t hierarchy = world_->hierarchyVersion();
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        e.gridded = false;
        if (e.activeAt != hierarchy) {
            e.objectActive = e.object->activeInHierarchy();
            e.activeAt = hierarchy;
        }
        e.live = e.raw->enabled() && e.objectActive;
        // Moves only look for solids.
        if (!e.live || e.raw->isTrigger) continue;
        e.shape = e.raw->worldShape();
        e.gridShape = e.raw->shapeSerial_;
        Vec3 mn, mx;
        e.shape.bounds(mn, mx);
        e.min = mn;
        e.max = mx;
        describe(e);
        insert(i, mn, mx, false);  // in table order: every list comes out sorted
    }
    gridValid_ = true;
    gridFrame_ = world_->time().frameCount;
    farApart_ = entries_.size() > kFarApart;
}

uint32_t PhysicsScene::poolFor(uint32_t layers) {
    for (uint32_t p = 0; p < pools_.size(); ++p)
        if (pools_[p].layers == layers) return p;
    pools_.emplace_back().layers = layers;
    return uint32_t(pools_.size() - 1);
}

bool PhysicsScene::contactWalk(uint32_t guess) {
    for (Pool& p : pools_) {
        p.triggers = 0;
        p.candidates.clear();
        p.filled = false;
    }
    triggers_.clear();
    listenedFor_.clear();
    gridCopies_.clear();

    const uint64_t hierarchy = world_->hierarchyVersion();
    uint32_t listened = 0;  // the layers some trigger notices
    uint32_t lastLayers = 0, lastPool = 0;
    // Nothing below adds or drops entries: the table stays where it is.
    Entry* const table = entries_.data();
    const uint32_t count = uint32_t(entries_.size());
    for (uint32_t i = 0; i < count; ++i) {
        Entry& e = table[i];
        if (!alive(e)) continue;
        if (e.activeAt != hierarchy) {
            e.objectActive = e.object->activeInHierarchy();
            e.activeAt = hierarchy;
        }
        const Collider& c = *e.raw;
        // Not taking part: nothing is inside it, and not shaped, it has no sweep to start from
        // when it takes part again.
        if (!c.enabled() || !e.objectActive) {
            if (!e.touching.empty()) e.touching.clear();
            continue;
        }
        e.layerBit = Collider::layerBit(c.layer & (Collider::kLayers - 1));
        e.listens = c.isTrigger ? c.contactLayers : 0;
        if (e.listens != 0) {
            if (pools_.empty() || e.listens != lastLayers) {
                lastLayers = e.listens;
                lastPool = poolFor(e.listens);
            }
            e.pool = lastPool;
            ++pools_[lastPool].triggers;
            triggers_.push_back(i);
            listened |= e.listens;
        } else if (!e.touching.empty()) {
            e.touching.clear();  // no longer a trigger: nothing is inside it
        }
        // Only what some trigger listens for is a candidate: a crowd of soldiers whose triggers wait
        // for projectiles lists only the projectiles, and their controllers need no shape. A trigger
        // takes its shape every step (the next step's sweep starts from it); its bounds and sweep
        // wait until some candidate is there to meet.
        const bool candidate = (e.layerBit & guess) != 0;
        // A trigger alone is shaped once its pool's candidates are known (with none, it keeps only
        // its pose).
        if (!candidate && (e.listens == 0 || !e.gridded)) continue;
        shapeOf(e);
        if (e.gridded) gridCopies_.push_back(i);
        if (candidate) listenedFor_.push_back(i);
    }
    return listened == guess;
}

void PhysicsScene::contactBuild() {
    // The layers listened for seldom change from one step to the next: the walk takes last step's
    // and is done again in the step they change. (A shape taken in the first walk is the collider's
    // kept one, the same for the second.)
    if (!contactWalk(listened_)) {
        uint32_t listened = 0;
        for (uint32_t i : triggers_) listened |= entries_[i].listens;
        listened_ = listened;
        contactWalk(listened);
    }
    // The moves read a gridded solid's copy: it stays as current as the step makes it.
    for (uint32_t i : gridCopies_) entries_[i].shape = *entries_[i].contactShape;
    for (uint32_t i : listenedFor_) {
        Entry& e = entries_[i];
        sweepOf(e);
        // Met by the same triggers as last step, unmoved then and now, a candidate meets them alike.
        e.stillAsCandidate = e.still && e.candidateStep + 1 == contactSteps_ &&
                             e.candidateSerial == e.contactSerial && e.candidateLayer == e.layerBit;
        e.candidateStep = e.still ? contactSteps_ : 0;
        e.candidateSerial = e.contactSerial;
        e.candidateLayer = e.layerBit;
        // Swept, it is where the next step's sweep starts.
        e.prevStep = contactSteps_;
        e.prevCenter = e.center;
        e.prevPosed = false;
        const int cx0 = cell(e.sweptMin.x), cz0 = cell(e.sweptMin.z), cx1 = cell(e.sweptMax.x),
                  cz1 = cell(e.sweptMax.z);
        const bool large = long(cx1 - cx0 + 1) * long(cz1 - cz0 + 1) > kMaxCells;
        for (Pool& p : pools_)
            if (p.triggers > 0 && (p.layers & e.layerBit))
                p.candidates.push_back({i, cx0, cz0, cx1, cz1, large, e.sweptMin, e.sweptMax});
    }
}

void PhysicsScene::shapeOf(Entry& e) {
    // The collider's own kept shape serves the step: nothing moves until the hooks run.
    e.contactShape = &e.raw->worldShape();
    e.contactSerial = e.raw->shapeSerial_;
    e.shapedStep = contactSteps_;
}

void PhysicsScene::sweepOf(Entry& e) {
    if (e.sweptStep == contactSteps_) return;
    e.sweptStep = contactSteps_;
    const Shape& shape = *e.contactShape;
    // A capsule's bounds and centre as Shape::bounds and Shape::center give them, in place.
    Vec3 mn, mx, c;
    if (shape.kind == Shape::Kind::Capsule) {
        const Capsule& k = shape.capsule;
        const Vec3 r{k.radius, k.radius, k.radius};
        mn = Vec3{std::min(k.a.x, k.b.x), std::min(k.a.y, k.b.y), std::min(k.a.z, k.b.z)} - r;
        mx = Vec3{std::max(k.a.x, k.b.x), std::max(k.a.y, k.b.y), std::max(k.a.z, k.b.z)} + r;
        c = (k.a + k.b) * 0.5f;
    } else {
        shape.bounds(mn, mx);
        c = shape.center();
    }
    if (e.gridded) {
        e.min = mn;
        e.max = mx;
        describe(e);
    }
    e.center = c;
    const bool fromLast = e.prevStep != 0 && e.prevStep + 1 == contactSteps_;
    if (fromLast && e.prevPosed)
        e.prevCenter = CapsuleCollider::shapeCentre(e.prevPose, e.prevRotation, e.prevLocalCenter,
                                                    e.prevRadius, e.prevHeight);
    e.sweep = fromLast ? c - e.prevCenter : Vec3{};
    // No longer than kTeleport when its square is no more (the root only grows with it).
    if (const float d2 = e.sweep.lengthSquared(); d2 > kTeleport * kTeleport && std::sqrt(d2) > kTeleport)
        e.sweep = {};
    e.sweptMin = vmin(mn, mn - e.sweep);
    e.sweptMax = vmax(mx, mx - e.sweep);
    // No sweep, and bounds whose cells hold them (the candidates of a trigger are then exactly
    // those whose bounds touch its own).
    e.still = e.sweep.x == 0 && e.sweep.y == 0 && e.sweep.z == 0 && e.sweptMin.x <= e.sweptMax.x &&
              e.sweptMin.z <= e.sweptMax.z;
}

void PhysicsScene::fillGrid(Pool& pool) {
    pool.filled = true;
    pool.grid.clearLists();
    if (pool.grid.size() > 4096 + 8 * entries_.size()) pool.grid.reset();
    pool.large.clear();
    for (const Candidate& k : pool.candidates) {
        if (k.large) {
            pool.large.push_back(k.index);
            continue;
        }
        for (int cx = k.cx0; cx <= k.cx1; ++cx)
            for (int cz = k.cz0; cz <= k.cz1; ++cz) pool.grid.at(cx, cz).push_back(k.index);
    }
}

bool PhysicsScene::scans(const Pool& pool) {
    return pool.candidates.size() <= kScanCandidates || pool.triggers <= kScanTriggers;
}

void PhysicsScene::pairsOf(Pool& pool) {
    // A few candidates, or a few listening: the triggers are sorted by their left edges and each
    // candidate finds those its swept bounds may touch, rather than a grid be filled. Only what the
    // bounds test after this keeps matters, so that test goes first here; the cells then drop what
    // the grid would not have given (bounds that touch share cells but when a box is turned inside
    // out).
    std::sort(pool.byX.begin(), pool.byX.end(),
              [](const Pool::Edge& a, const Pool::Edge& b) { return a.x < b.x; });
    const auto first = pool.byX.begin(), last = pool.byX.end();
    for (const Candidate& k : pool.candidates) {
        const Vec3 kmin = k.sweptMin, kmax = k.sweptMax;
        // Bounds that reach the candidate's left edge start no further left than the widest allows.
        const float from = kmin.x - pool.widest - slack(std::fabs(kmin.x) + pool.widest);
        auto it = first;
        if (from == from)
            it = std::lower_bound(first, last, from, [](const Pool::Edge& c, float x) { return c.x < x; });
        for (; it != last && it->x <= kmax.x; ++it) {
            // Apart across (so the bounds test below would say), as most of them are.
            if (it->maxX < kmin.x || it->minZ > kmax.z || it->maxZ < kmin.z) continue;
            const Entry& t = entries_[triggers_[it->trigger]];
            const Vec3 tmin = t.sweptMin, tmax = t.sweptMax;
            if (!boxesTouch(tmin, tmax, kmin, kmax)) continue;
            const int cx0 = cell(tmin.x), cx1 = cell(tmax.x), cz0 = cell(tmin.z), cz1 = cell(tmax.z);
            const bool wide = long(cx1 - cx0 + 1) * long(cz1 - cz0 + 1) > kMaxMerged;
            if (wide || k.large ||
                (std::max(cx0, k.cx0) <= std::min(cx1, k.cx1) &&
                 std::max(cz0, k.cz0) <= std::min(cz1, k.cz1)))
                pairs_.push_back({it->trigger, k.index});
        }
    }
}

void PhysicsScene::contactCandidates(const Entry& t, std::vector<uint32_t>& out) {
    Pool& pool = pools_[t.pool];
    out.clear();
    if (!pool.filled) fillGrid(pool);
    if (!mergedQuery(pool, t.sweptMin, t.sweptMax, out)) query(t.sweptMin, t.sweptMax, out, pool);
}

void PhysicsScene::ensureGrid() {
    if (!gridValid_ || gridFrame_ != world_->time().frameCount) rebuild();
}

void PhysicsScene::query(const Vec3& min, const Vec3& max, std::vector<uint32_t>& out, Pool& pool) {
    out.clear();
    int cx0 = cell(min.x), cx1 = cell(max.x), cz0 = cell(min.z), cz1 = cell(max.z);
    if (long(cx1 - cx0 + 1) * long(cz1 - cz0 + 1) > long(pool.grid.size()) + kMaxCells) {
        // A query wider than the grid itself: every candidate is one.
        for (const Candidate& k : pool.candidates) out.push_back(k.index);
        return;
    }
    if (stamp_.size() < entries_.size()) stamp_.resize(entries_.size(), 0);
    if (++stampNow_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        stampNow_ = 1;
    }
    auto take = [&](uint32_t i) {
        if (i < stamp_.size() && stamp_[i] != stampNow_) {
            stamp_[i] = stampNow_;
            out.push_back(i);
        }
    };
    for (int cx = cx0; cx <= cx1; ++cx)
        for (int cz = cz0; cz <= cz1; ++cz)
            if (const CellGrid::List* list = pool.grid.find(cx, cz))
                for (uint32_t i : *list) take(i);
    for (uint32_t i : pool.large) take(i);
    std::sort(out.begin(), out.end());
}

bool PhysicsScene::mergedQuery(Pool& pool, const Vec3& min, const Vec3& max, std::vector<uint32_t>& out) {
    int cx0 = cell(min.x), cx1 = cell(max.x), cz0 = cell(min.z), cz1 = cell(max.z);
    const long cells = long(cx1 - cx0 + 1) * long(cz1 - cz0 + 1);
    // Wider queries take the general way, which also decides when to scan the whole table.
    if (cells > kMaxMerged) return false;
    lists_.clear();
    for (int cx = cx0; cx <= cx1; ++cx)
        for (int cz = cz0; cz <= cz1; ++cz)
            if (const CellGrid::List* list = pool.grid.find(cx, cz); list && !list->empty())
                lists_.push_back(list);
    if (!pool.large.empty()) lists_.push_back(&pool.large);
    out.clear();
    if (lists_.empty()) return true;
    out.assign(lists_[0]->begin(), lists_[0]->end());
    for (size_t k = 1; k < lists_.size(); ++k) {
        merged_.resize(out.size() + lists_[k]->size());
        auto end =
            std::set_union(out.begin(), out.end(), lists_[k]->begin(), lists_[k]->end(), merged_.begin());
        merged_.resize(size_t(end - merged_.begin()));
        out.swap(merged_);
    }
    return true;
}

std::vector<Collider*> PhysicsScene::live() {
    std::vector<Collider*> out;
    out.reserve(entries_.size());
    for (Entry& e : entries_)
        if (Collider* c = alive(e); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void PhysicsScene::nearFarApart(const SceneObject& self, const Vec3& min, const Vec3& max) {
    // Fetched together, not one after another: first the entries met (what the bounds test reads),
    // then the colliders of those that pass it, which the search asks next.
    met_.clear();
    const int cx0 = cell(min.x), cx1 = cell(max.x), cz0 = cell(min.z), cz1 = cell(max.z);
    for (int cx = cx0; cx <= cx1; ++cx)
        for (int cz = cz0; cz <= cz1; ++cz)
            if (const CellGrid::List* list = grid_.find(cx, cz))
                for (uint32_t i : *list) {
                    const Entry& e = entries_[i];
                    __builtin_prefetch(&e.object);
                    __builtin_prefetch(&e.max);
                    met_.push_back(i);
                }
    size_t kept = 0;
    for (uint32_t i : met_) {
        const Entry& e = entries_[i];
        if (e.object == &self || !boxesTouch(e.min, e.max, min, max)) continue;
        // The collider's counts lie just before it (make_shared made it): a hint, which never
        // faults whatever the address.
        const uintptr_t at = reinterpret_cast<uintptr_t>(e.raw);
        __builtin_prefetch(reinterpret_cast<const void*>(at - 16));
        __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
        met_[kept++] = i;
    }
    met_.resize(kept);
}

void PhysicsScene::solidsNear(const SceneObject& self, const Vec3& min, const Vec3& max,
                              std::vector<Solid>& out) {
    out.clear();
    ensureGrid();
    // Grid order is fixed by the frame's history, so moves replay exactly without a sort: cell by
    // cell (x major), an entry where it is met first, then the large entries, then those added since
    // the build. A query wider than the grid takes every gridded entry in table order instead.
    const int cx0 = cell(min.x), cx1 = cell(max.x), cz0 = cell(min.z), cz1 = cell(max.z);
    const long cells = long(cx1 - cx0 + 1) * long(cz1 - cz0 + 1);
    const bool wide = cells > long(grid_.size()) + kMaxCells;
    // Only an entry spanning several of the cells is met twice; each list holds it once, and the
    // large and the pending entries are in no cell.
    const bool repeats = !wide && cells > 1;
    if (repeats) {
        if (stamp_.size() < entries_.size()) stamp_.resize(entries_.size(), 0);
        if (++stampNow_ == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0);
            stampNow_ = 1;
        }
    }
    // Everything in the cells and the large list is gridded: its bounds are kept with it, and it
    // leaves the grid when disabled.
    auto takeGridded = [&](uint32_t i) {
        const Entry& e = entries_[i];
        // The bounds kept with the entry first: most candidates end there.
        if (e.object == &self || !boxesTouch(e.min, e.max, min, max)) return;
        Collider* c = alive(e);
        if (!c || c->isTrigger) return;
        if (e.large && !c->isActiveAndEnabled()) return;
        if (repeats) {
            if (stamp_[i] == stampNow_) return;
            stamp_[i] = stampNow_;
        }
        out.push_back({&e.shape, e.min, e.max, e.finite, e.unturned});
    };
    if (wide) {
        for (uint32_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].gridded) takeGridded(i);
    } else if (!farApart_) [[likely]] {
        for (int cx = cx0; cx <= cx1; ++cx)
            for (int cz = cz0; cz <= cz1; ++cz)
                if (const CellGrid::List* list = grid_.find(cx, cz))
                    for (uint32_t i : *list) takeGridded(i);
        for (uint32_t i : large_) takeGridded(i);
    } else {
        nearFarApart(self, min, max);
        for (uint32_t i : met_) takeGridded(i);
        for (uint32_t i : large_) takeGridded(i);
    }
    // Added or moved since the build, not in the grid: checked and shaped here.
    for (uint32_t i : pending_) {
        const Entry& e = entries_[i];
        if (e.gridded) {
            takeGridded(i);
            continue;
        }
        if (e.object == &self) continue;
        Collider* c = alive(e);
        if (!c || c->isTrigger || !c->isActiveAndEnabled()) continue;
        const Shape* shape = &c->worldShape();
        Vec3 smn, smx;
        shape->bounds(smn, smx);
        if (boxesTouch(smn, smx, min, max))
            out.push_back({shape, smn, smx, finiteBounds(smn, smx), unturnedBox(*shape)});
    }
}

bool PhysicsScene::touches(const Entry& t, const Entry& o) const {
    // Most pairs are told apart, or together, by a few sure tests before the exact one.
    const Shape &tshape = *t.contactShape, &oshape = *o.contactShape;
    const Sphere ts = enclosing(tshape), os = enclosing(oshape);
    // Each sure test agrees with the exact one, so their order changes no answer: the one that
    // settles most pairs here (an arrow stuck in a soldier) goes first.
    if (!apart(ts, os, {}) &&
        (surelyMeet(tshape, oshape) || (!surelyApart(tshape, oshape) && overlap(tshape, oshape))))
        return true;
    // Fast movers (arrows) may pass through a trigger between two frames: test the way between.
    int n = std::max(sweepSamples(tshape, t.sweep), sweepSamples(oshape, o.sweep));
    for (int k = 1; k < n; ++k) {
        float back = 1.0f - float(k) / float(n);
        const Vec3 tBack = t.sweep * -back, oBack = o.sweep * -back;
        if (apart(ts, os, oBack - tBack)) continue;
        const Shape a = tshape.translated(tBack), b = oshape.translated(oBack);
        if (!surelyApart(a, b) && (surelyMeet(a, b) || overlap(a, b))) return true;
    }
    return false;
}

void PhysicsScene::contactStep() {
    ++contactSteps_;
    contactBuild();
    // The hooks below may reach back into the physics: they get the list to themselves, and it
    // comes back afterwards to keep its room.
    std::vector<Event> events;
    events.swap(events_);
    events.clear();
    std::vector<uint32_t>& found = found_;
    std::vector<uint64_t>& now = now_;
    // Every trigger with candidates to meet takes its bounds and sweep; a scanning pool's triggers
    // are then found from its candidates.
    bool scanning = false;
    for (Pool& p : pools_) {
        p.byX.clear();
        p.widest = 0;
    }
    for (uint32_t n = 0; n < triggers_.size(); ++n) {
        Entry& t = entries_[triggers_[n]];
        Pool& pool = pools_[t.pool];
        // Every trigger's shape is where its next sweep starts (a candidate's was taken as it was
        // swept): no sweep reads it again this step.
        if (pool.candidates.empty()) {
            t.prevStep = contactSteps_;
            if (t.shapedStep != contactSteps_ && t.raw->shapeKept_ &&
                t.raw->shape_.kind == Shape::Kind::Capsule) {
                // Nothing to meet: the pose is kept instead of the shape, the same numbers for a
                // sweep that starts from it.
                const auto& capsule = static_cast<const CapsuleCollider&>(*t.raw);
                t.prevPosed = true;
                t.prevPose = t.object->localToWorld();
                t.prevRotation = t.object->rotation();
                t.prevLocalCenter = capsule.center;
                t.prevRadius = capsule.radius;
                t.prevHeight = capsule.height;
                continue;
            }
            if (t.shapedStep != contactSteps_) shapeOf(t);
            t.prevCenter = t.sweptStep == contactSteps_ ? t.center : t.contactShape->center();
            t.prevPosed = false;
            continue;
        }
        if (t.shapedStep != contactSteps_) shapeOf(t);
        sweepOf(t);
        t.prevCenter = t.center;
        t.prevStep = contactSteps_;
        t.prevPosed = false;
        // Unmoved since a step that tested its candidates: a candidate unmoved as well touches it
        // as it did then, which its list of what is inside tells.
        t.stillTrigger = t.still && t.triggerStep + 1 == contactSteps_ &&
                         t.triggerSerial == t.contactSerial && t.triggerListens == t.listens;
        t.triggerStep = t.still ? contactSteps_ : 0;
        t.triggerSerial = t.contactSerial;
        t.triggerListens = t.listens;
        // Bounds with a NaN left edge touch nothing: they are left out.
        if (scans(pool) && t.sweptMin.x == t.sweptMin.x) {
            scanning = true;
            pool.byX.push_back({t.sweptMin.x, n, t.sweptMax.x, t.sweptMin.z, t.sweptMax.z});
            pool.widest = std::max(pool.widest, t.sweptMax.x - t.sweptMin.x);
        }
    }
    pairs_.clear();
    if (scanning)
        for (Pool& p : pools_)
            if (!p.byX.empty()) pairsOf(p);
    // By trigger, and each trigger's candidates in table order.
    std::sort(pairs_.begin(), pairs_.end());
    auto pair = pairs_.begin();
    // Triggers in table order, as their entries are heard.
    for (uint32_t n = 0; n < triggers_.size(); ++n) {
        const uint32_t i = triggers_[n];
        Entry& t = entries_[i];
        Pool& pool = pools_[t.pool];
        if (pool.candidates.empty()) {
            t.touching.clear();
            continue;
        }
        if (scans(pool)) {
            found.clear();
            for (; pair != pairs_.end() && pair->trigger == n; ++pair) found.push_back(pair->candidate);
            if (found.empty()) {
                t.touching.clear();
                continue;
            }
        } else {
            contactCandidates(t, found);
        }
        const bool stillTrigger = t.stillTrigger;
        const Vec3 tmin = t.sweptMin, tmax = t.sweptMax;
        now.clear();
        const SceneObject* own = t.object;
        for (uint32_t j : found) {
            Entry& o = entries_[j];
            if (j == i || !(o.layerBit & t.listens) || !boxesTouch(tmin, tmax, o.sweptMin, o.sweptMax) ||
                o.object == own)
                continue;
            const bool inside = std::binary_search(t.touching.begin(), t.touching.end(), o.serial);
            if (stillTrigger && o.stillAsCandidate ? !inside : !touches(t, o)) continue;
            now.push_back(o.serial);
            if (!inside) events.push_back({Ref<Collider>(t.raw), Ref<Collider>(o.raw)});
        }
        // Candidates come in table order, which is serial order: the list stays sorted.
        t.touching.swap(now);
    }
    for (const Event& ev : events) {
        Collider* trigger = ev.trigger.get();
        Collider* other = ev.other.get();
        if (!trigger || !other || !trigger->isActiveAndEnabled()) continue;
        // A hook may add components: walk a copy, which also keeps each one alive for its call.
        std::vector<std::shared_ptr<Component>> comps = trigger->object().components();
        for (const auto& c : comps) {
            if (!c->isActiveAndEnabled() || !ev.other.get()) continue;
            Component* raw = c.get();
            world_->runHook(*raw, "onTriggerEnter", [raw, other] { raw->onTriggerEnter(*other); });
        }
    }
    events.clear();
    if (events.capacity() > events_.capacity()) events_.swap(events);
}

}  // namespace engine::physics
