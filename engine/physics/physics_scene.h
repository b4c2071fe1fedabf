#pragma once
// The physics state of one world: the table of colliders (weak references, in the order they were
// added), a uniform grid over x/z for broad phases, and the trigger contacts of the last frame.
// Internal to the engine's physics; game code goes through physics.h and the colliders.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/physics/cell_grid.h"
#include "engine/physics/shapes.h"
#include "engine/ref.h"

namespace engine {

class World;
class Collider;
class Component;
class SceneObject;

namespace physics {

class PhysicsScene {
public:
    // The scene of a world (its service), or null when no collider ever woke in it and install() was
    // not called.
    static PhysicsScene* find(const World& world);
    // The scene of a world, made on first use.
    static PhysicsScene& of(World& world);

    explicit PhysicsScene(World& world);
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    void add(Collider* collider);
    void disabled(Collider* collider);
    // A controller moved itself: keep its grid cells current for the moves after it this frame.
    void moved(Collider* collider);

    // Every collider taking part now, in the order they were added.
    std::vector<Collider*> live();
    struct Solid {
        Shape shape;
        Vec3 min, max;  // the shape's bounds
    };
    // The shapes of the solid colliders taking part whose bounds touch [min, max], not on `self`'s
    // object, in the grid's order. Shapes are those of the frame's grid build, kept current for
    // controllers as they move; something placed by other code mid-frame is seen where it was
    // until the next frame.
    void solidsNear(const SceneObject& self, const Vec3& min, const Vec3& max, std::vector<Solid>& out);

    // Finds the trigger entries of this frame and runs their hooks.
    void contactStep();

private:
    struct Entry {
        // Weak, so a freed collider is never touched; expired() is a plain load, cheap enough
        // for every candidate of every query.
        std::weak_ptr<Component> ref;
        Collider* raw = nullptr;              // valid only while ref has not expired
        const SceneObject* object = nullptr;  // the collider's, which never changes
        uint64_t serial = 0;                  // never reused: identifies the collider in contact lists
        // Grid cells covered at the last build; gridded false when not in the grid.
        bool gridded = false;
        int cx0 = 0, cz0 = 0, cx1 = 0, cz1 = 0;
        bool large = false;
        // The object's activity, as of the world's hierarchy version activeAt.
        uint64_t activeAt = 0;
        bool objectActive = false;
        // Contact step state.
        bool live = false;
        bool inContacts = false;  // in this frame's contact grid
        bool shaped = false;      // shape and sweep taken this contact step
        uint32_t layerBit = 0;    // the collider's layer, and the layers it notices as a trigger
        uint32_t listens = 0;
        Shape shape;
        Vec3 min, max;  // bounds of shape
        Vec3 sweptMin, sweptMax;
        Vec3 sweep;  // displacement since the last contact step
        bool hasPrev = false;
        Vec3 prevCenter;
        std::vector<uint64_t> touching;  // serials inside this trigger last frame, sorted
    };
    struct Event {
        Ref<Collider> trigger;
        Ref<Collider> other;
    };

    static Collider* alive(const Entry& e);
    // Drops dead entries; true when any went (the indices of the rest moved).
    bool compact();
    // Brings the grid of the moves (the solids) up to the colliders' present poses: each list as a
    // build from scratch would leave it (in table order), touching only what changed cells.
    void rebuild();
    void buildAfresh();
    // Fills the contact grid with the colliders some trigger notices, at their swept bounds.
    void contactBuild();
    void ensureGrid();
    // `sorted`: into its place in each list; else appended (a move within the frame).
    void insert(uint32_t index, const Vec3& min, const Vec3& max, bool sorted);
    void unlink(uint32_t index);
    // Candidates of the moves' grid (with the pending entries), or of the contact grid.
    void query(const Vec3& min, const Vec3& max, std::vector<uint32_t>& out, bool contacts);
    // Candidates of the contact grid, sorted: every list is in table order, so the lists merge.
    // False when the query is too wide to merge.
    bool mergedQuery(const Vec3& min, const Vec3& max, std::vector<uint32_t>& out);
    bool touches(const Entry& trigger, const Entry& other) const;
    int cell(float v) const;

    World* world_;
    std::vector<Entry> entries_;
    uint64_t nextSerial_ = 1;
    CellGrid grid_;
    std::vector<uint32_t> large_;    // too big to grid: tested by every query
    std::vector<uint32_t> pending_;  // added since the last build: tested by every query
    bool gridValid_ = false;
    bool compactDue_ = false;
    // Lists appended to out of table order since the last build, to sort before the next.
    std::vector<std::pair<int, int>> unsorted_;
    bool largeUnsorted_ = false;
    // Built afresh by each contact step from the few colliders triggers listen for.
    CellGrid contactGrid_;
    std::vector<uint32_t> contactLarge_;
    uint64_t gridFrame_ = 0;
    // Scratch reused by every query and contact step.
    std::vector<uint32_t> found_;
    std::vector<uint64_t> now_;
    std::vector<uint32_t> merged_;
    std::vector<const CellGrid::List*> lists_;
    std::vector<Event> events_;
    std::vector<uint32_t> stamp_;
    uint32_t stampNow_ = 0;
};

}  // namespace physics
}  // namespace engine
