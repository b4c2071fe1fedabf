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
// Stands for the list of large entries where a cell is named.
constexpr int kLargeCell = INT32_MIN;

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

Collider* PhysicsScene::alive(const Entry& e) {
    return !e.ref.expired() && !e.raw->isDestroyed() ? e.raw : nullptr;
}

int PhysicsScene::cell(float v) const {
    float c = std::floor(v / kCellSize);
    if (std::isnan(c)) return 0;  // a broken position must not become an undefined cast
    return int(std::clamp(c, -1.0e9f, 1.0e9f));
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
    Vec3 mn, mx;
    e.shape.bounds(mn, mx);
    e.min = mn;
    e.max = mx;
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
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!alive(e)) {
            ++dead;
            unlink(i);
            continue;
        }
        if (e.activeAt != hierarchy) {
            e.objectActive = e.object->activeInHierarchy();
            e.activeAt = hierarchy;
        }
        e.live = e.raw->enabled() && e.objectActive;
        if (!e.live || e.raw->isTrigger) {
            unlink(i);
            continue;
        }
        e.shape = e.raw->worldShape();
        Vec3 mn, mx;
        e.shape.bounds(mn, mx);
        e.min = mn;
        e.max = mx;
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
        Vec3 mn, mx;
        e.shape.bounds(mn, mx);
        e.min = mn;
        e.max = mx;
        insert(i, mn, mx, false);  // in table order: every list comes out sorted
    }
    gridValid_ = true;
    gridFrame_ = world_->time().frameCount;
}

void PhysicsScene::contactBuild() {
    contactGrid_.clearLists();
    if (contactGrid_.size() > 4096 + 8 * entries_.size()) contactGrid_.reset();
    contactLarge_.clear();

    const uint64_t hierarchy = world_->hierarchyVersion();
    uint32_t listened = 0;  // the layers some trigger notices
    for (Entry& e : entries_) {
        e.inContacts = false;
        e.shaped = false;
        e.live = false;
        if (!alive(e)) continue;
        if (e.activeAt != hierarchy) {
            e.objectActive = e.object->activeInHierarchy();
            e.activeAt = hierarchy;
        }
        e.live = e.raw->enabled() && e.objectActive;
        if (!e.live) {
            e.hasPrev = false;
            e.touching.clear();
            continue;
        }
        e.layerBit = Collider::layerBit(e.raw->layer & (Collider::kLayers - 1));
        e.listens = e.raw->isTrigger ? e.raw->contactLayers : 0;
        listened |= e.listens;
    }
    // Only what some trigger listens for is a candidate: a crowd of soldiers whose triggers wait
    // for projectiles puts only the projectiles in the grid, and their controllers need no shape.
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.live) continue;
        const bool candidate = (e.layerBit & listened) != 0;
        if (!candidate && e.listens == 0) {
            e.hasPrev = false;  // no sweep to measure from when it is listened for again
            continue;
        }
        e.shaped = true;
        e.shape = e.raw->worldShape();
        Vec3 mn, mx;
        e.shape.bounds(mn, mx);
        e.min = mn;
        e.max = mx;
        Vec3 c = e.shape.center();
        e.sweep = e.hasPrev ? c - e.prevCenter : Vec3{};
        if (e.sweep.length() > kTeleport) e.sweep = {};
        e.sweptMin = vmin(mn, mn - e.sweep);
        e.sweptMax = vmax(mx, mx - e.sweep);
        if (!candidate) continue;
        e.inContacts = true;
        const int cx0 = cell(e.sweptMin.x), cz0 = cell(e.sweptMin.z), cx1 = cell(e.sweptMax.x),
                  cz1 = cell(e.sweptMax.z);
        if (long(cx1 - cx0 + 1) * long(cz1 - cz0 + 1) > kMaxCells) {
            contactLarge_.push_back(i);
            continue;
        }
        for (int cx = cx0; cx <= cx1; ++cx)
            for (int cz = cz0; cz <= cz1; ++cz) contactGrid_.at(cx, cz).push_back(i);
    }
}

void PhysicsScene::ensureGrid() {
    if (!gridValid_ || gridFrame_ != world_->time().frameCount) rebuild();
}

void PhysicsScene::query(const Vec3& min, const Vec3& max, std::vector<uint32_t>& out, bool contacts) {
    out.clear();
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
    CellGrid& grid = contacts ? contactGrid_ : grid_;
    int cx0 = cell(min.x), cx1 = cell(max.x), cz0 = cell(min.z), cz1 = cell(max.z);
    if (long(cx1 - cx0 + 1) * long(cz1 - cz0 + 1) > long(grid.size()) + kMaxCells) {
        // A query wider than the grid itself: every gridded entry is a candidate.
        for (uint32_t i = 0; i < entries_.size(); ++i)
            if (contacts ? entries_[i].inContacts : entries_[i].gridded) take(i);
    } else {
        for (int cx = cx0; cx <= cx1; ++cx)
            for (int cz = cz0; cz <= cz1; ++cz)
                if (const CellGrid::List* list = grid.find(cx, cz))
                    for (uint32_t i : *list) take(i);
    }
    if (contacts) {
        for (uint32_t i : contactLarge_) take(i);
        std::sort(out.begin(), out.end());
        return;
    }
    for (uint32_t i : large_) take(i);
    for (uint32_t i : pending_) take(i);
}

bool PhysicsScene::mergedQuery(const Vec3& min, const Vec3& max, std::vector<uint32_t>& out) {
    constexpr long kMaxMerged = 16;
    int cx0 = cell(min.x), cx1 = cell(max.x), cz0 = cell(min.z), cz1 = cell(max.z);
    const long cells = long(cx1 - cx0 + 1) * long(cz1 - cz0 + 1);
    // Wider queries take the general way, which also decides when to scan the whole table.
    if (cells > kMaxMerged) return false;
    lists_.clear();
    for (int cx = cx0; cx <= cx1; ++cx)
        for (int cz = cz0; cz <= cz1; ++cz)
            if (const CellGrid::List* list = contactGrid_.find(cx, cz); list && !list->empty())
                lists_.push_back(list);
    if (!contactLarge_.empty()) lists_.push_back(&contactLarge_);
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

void PhysicsScene::solidsNear(const SceneObject& self, const Vec3& min, const Vec3& max,
                              std::vector<Solid>& out) {
    out.clear();
    ensureGrid();
    // Grid order is fixed by the frame's history, so moves replay exactly without a sort.
    query(min, max, found_, false);
    for (uint32_t i : found_) {
        const Entry& e = entries_[i];
        // The bounds kept with the entry first: most candidates end there.
        if (e.gridded && !boxesTouch(e.min, e.max, min, max)) continue;
        Collider* c = alive(e);
        if (!c || c->isTrigger || e.object == &self) continue;
        // Gridded entries leave the grid when disabled; the others are checked here.
        const Shape* shape = &e.shape;
        Vec3 smn = e.min, smx = e.max;
        if (!e.gridded) {
            if (!c->isActiveAndEnabled()) continue;
            shape = &c->worldShape();
            shape->bounds(smn, smx);
        } else if (e.large && !c->isActiveAndEnabled()) {
            continue;
        }
        if (boxesTouch(smn, smx, min, max)) out.push_back({*shape, smn, smx});
    }
}

bool PhysicsScene::touches(const Entry& t, const Entry& o) const {
    if (overlap(t.shape, o.shape)) return true;
    // Fast movers (arrows) may pass through a trigger between two frames: test the way between.
    int n = std::max(sweepSamples(t.shape, t.sweep), sweepSamples(o.shape, o.sweep));
    for (int k = 1; k < n; ++k) {
        float back = 1.0f - float(k) / float(n);
        if (overlap(t.shape.translated(t.sweep * -back), o.shape.translated(o.sweep * -back))) return true;
    }
    return false;
}

void PhysicsScene::contactStep() {
    contactBuild();
    // The hooks below may reach back into the physics: they get the list to themselves, and it
    // comes back afterwards to keep its room.
    std::vector<Event> events;
    events.swap(events_);
    events.clear();
    std::vector<uint32_t>& found = found_;
    std::vector<uint64_t>& now = now_;
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& t = entries_[i];
        if (!t.live || t.listens == 0) {
            t.touching.clear();
            continue;
        }
        const Vec3 tmin = t.sweptMin, tmax = t.sweptMax;
        if (!mergedQuery(tmin, tmax, found)) query(tmin, tmax, found, true);
        now.clear();
        const SceneObject* own = t.object;
        for (uint32_t j : found) {
            Entry& o = entries_[j];
            if (j == i || !(o.layerBit & t.listens) || !boxesTouch(tmin, tmax, o.sweptMin, o.sweptMax) ||
                o.object == own)
                continue;
            if (!touches(t, o)) continue;
            now.push_back(o.serial);
            if (!std::binary_search(t.touching.begin(), t.touching.end(), o.serial))
                events.push_back({Ref<Collider>(t.raw), Ref<Collider>(o.raw)});
        }
        // Candidates come in table order, which is serial order: the list stays sorted.
        t.touching.swap(now);
    }
    for (Entry& e : entries_) {
        e.hasPrev = e.shaped;
        if (e.shaped) e.prevCenter = e.shape.center();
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
