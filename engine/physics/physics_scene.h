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
        const Shape* shape;  // the scene's own, good until the next move or build
        Vec3 min, max;       // the shape's bounds
        bool finite;         // the bounds are
        bool unturned;       // a box on the world's axes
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
        // The collider's shape serial that shape, min and max and the cells were last taken from.
        uint64_t gridShape = UINT64_MAX;
        // The object's activity, as of the world's hierarchy version activeAt.
        uint64_t activeAt = 0;
        bool objectActive = false;
        bool live = false;  // taking part, as of the last build
        // Contact step state.
        uint64_t shapedStep = 0;  // the step contactShape was last taken
        uint64_t sweptStep = 0;   // the step bounds and sweep were last taken from the shape
        uint32_t layerBit = 0;    // the collider's layer, and the layers it notices as a trigger
        uint32_t listens = 0;
        uint32_t pool = 0;                    // of a trigger: the pool of what it listens for
        const Shape* contactShape = nullptr;  // the collider's, taken this contact step
        uint64_t contactSerial = 0;           // its shape serial
        Vec3 center;                          // of contactShape, once swept
        // Swept with no sweep (see sweepOf). The steps an entry was last so as a candidate and as
        // a trigger that tested its candidates (0 when it moved), with its shape and layers then:
        // a pair unmoved since the last step, as both were, touches as it touched then.
        bool still = false;
        bool stillAsCandidate = false;  // so this step and the last
        uint64_t candidateStep = 0, candidateSerial = 0;
        uint32_t candidateLayer = 0;
        uint64_t triggerStep = 0, triggerSerial = 0;
        uint32_t triggerListens = 0;
        bool stillTrigger = false;  // so this step and the last, as a trigger
        Shape shape;
        Vec3 min, max;                          // bounds of shape
        bool finite = false, unturned = false;  // as a move's Solid tells them, kept with min and max
        Vec3 sweptMin, sweptMax;
        Vec3 sweep;  // displacement since the last contact step
        // The step that shaped the entry last, and the centre of its shape then: the sweep starts
        // there when that was the step before.
        uint64_t prevStep = 0;
        Vec3 prevCenter;
        std::vector<uint64_t> touching;  // serials inside this trigger last frame, sorted
        // A capsule trigger with nothing to meet at the step it was last shaped for was left
        // unshaped: its pose and size then, from which that step's centre is worked out when a
        // sweep starts from it.
        bool prevPosed = false;
        Mat4 prevPose;
        Quat prevRotation;
        Vec3 prevLocalCenter;
        float prevRadius = 0, prevHeight = 0;
    };
    struct Event {
        Ref<Collider> trigger;
        Ref<Collider> other;
    };

    static Collider* alive(const Entry& e);
    // Fills the entry's finite and unturned from its shape, min and max.
    static void describe(Entry& e);
    // Drops dead entries; true when any went (the indices of the rest moved).
    bool compact();
    // Brings the grid of the moves (the solids) up to the colliders' present poses: each list as a
    // build from scratch would leave it (in table order), touching only what changed cells.
    void rebuild();
    void buildAfresh();
    // Takes the shapes of this contact step and lists the colliders some trigger notices (the
    // candidates), with their cells at their swept bounds.
    void contactBuild();
    // One walk over the table taking the live triggers, and the shapes of them and of what lies on
    // the layers `guess` (the layers listened for last step). False when the layers listened for
    // now are others: the walk is then to be done again with those.
    bool contactWalk(uint32_t guess);
    // Bounds and sweep of a shaped entry, taken once a step and only when some candidate could meet it.
    void sweepOf(Entry& e);
    // Takes the collider's shape for this step.
    void shapeOf(Entry& e);
    struct Pool;
    // The pool of the triggers listening for `layers`, made on first use.
    uint32_t poolFor(uint32_t layers);
    // Pairs the triggers of a pool that scans with its candidates their swept bounds touch.
    void pairsOf(Pool& pool);
    // Fills a pool's grid with its candidates: done only when they are many and many listen.
    void fillGrid(Pool& pool);
    // The candidates a trigger's swept bounds may touch, in table order: as the cells of its
    // pool's grid and the large candidates would give them. (Of a pool that fills a grid.)
    void contactCandidates(const Entry& trigger, std::vector<uint32_t>& out);
    // Whether a pool's triggers each scan its few candidates instead of a grid being filled.
    static bool scans(const Pool& pool);
    void ensureGrid();
    // `sorted`: into its place in each list; else appended (a move within the frame).
    void insert(uint32_t index, const Vec3& min, const Vec3& max, bool sorted);
    void unlink(uint32_t index);
    // Candidates of a pool's grid, sorted (a query wider than the grid takes every candidate).
    void query(const Vec3& min, const Vec3& max, std::vector<uint32_t>& out, Pool& pool);
    // Candidates of a pool's grid, sorted: every list is in table order, so the lists merge.
    // False when the query is too wide to merge.
    bool mergedQuery(Pool& pool, const Vec3& min, const Vec3& max, std::vector<uint32_t>& out);
    bool touches(const Entry& trigger, const Entry& other) const;
    // The entries in the cells over [min, max] whose bounds touch it, not on `self`'s object, in
    // the grid's order and each where it is met (into met_), for a table too big for the nearest
    // caches: fetched ahead.
    [[gnu::noinline]] void nearFarApart(const SceneObject& self, const Vec3& min, const Vec3& max);
    int cell(float v) const;

    World* world_;
    std::vector<Entry> entries_;
    uint64_t nextSerial_ = 1;
    CellGrid grid_;
    std::vector<uint32_t> large_;    // too big to grid: tested by every query
    std::vector<uint32_t> pending_;  // added since the last build: tested by every query
    bool gridValid_ = false;
    bool farApart_ = false;  // the table at the last build was too big for the nearest caches
    bool compactDue_ = false;
    // Lists appended to out of table order since the last build, to sort before the next.
    std::vector<std::pair<int, int>> unsorted_;
    bool largeUnsorted_ = false;
    // The candidates of a contact step (what some trigger listens for), in table order, with the
    // cells of their swept bounds.
    struct Candidate {
        uint32_t index;
        int cx0, cz0, cx1, cz1;
        bool large;
        Vec3 sweptMin, sweptMax;
    };
    // The triggers listening for the same layers share the candidates on them: the soldiers,
    // listening for projectiles, look only at the projectiles, while a marker listening for
    // everything sees the soldiers too.
    struct Pool {
        uint32_t layers = 0;
        size_t triggers = 0;  // listening this step
        std::vector<Candidate> candidates;
        // For the scan: the triggers by the left edge of their swept bounds (the place of each in
        // the step's list of triggers), and the widest of them.
        struct Edge {
            float x;
            uint32_t trigger;
            float maxX, minZ, maxZ;  // the rest of its bounds across, to pass over most without its entry
        };
        std::vector<Edge> byX;
        float widest = 0;
        CellGrid grid;
        std::vector<uint32_t> large;
        bool filled = false;
    };
    std::vector<Pool> pools_;
    // This contact step's live triggers and the entries on a listened layer (the shaped are these),
    // in table order, and the shaped entries in the moves' grid.
    std::vector<uint32_t> triggers_;
    std::vector<uint32_t> listenedFor_;
    std::vector<uint32_t> gridCopies_;
    uint32_t listened_ = 0;  // the layers some trigger listened for at the last step
    // A scanning pool's trigger (its place in triggers_) and a candidate their bounds let meet.
    struct Pair {
        uint32_t trigger, candidate;
        bool operator<(const Pair& o) const {
            return trigger != o.trigger ? trigger < o.trigger : candidate < o.candidate;
        }
    };
    std::vector<Pair> pairs_;
    uint64_t contactSteps_ = 0;
    uint64_t gridFrame_ = 0;
    // Scratch reused by every query and contact step.
    std::vector<uint32_t> found_;
    std::vector<uint32_t> met_;  // the moves' solids search in a big table
    std::vector<uint64_t> now_;
    std::vector<uint32_t> merged_;
    std::vector<const CellGrid::List*> lists_;
    std::vector<Event> events_;
    std::vector<uint32_t> stamp_;
    uint32_t stampNow_ = 0;
};

}  // namespace physics
}  // namespace engine
