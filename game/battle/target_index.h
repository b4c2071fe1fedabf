#pragma once
// The soldiers' target search at battle size. Every soldier of a team stands in a uniform grid of
// the whole team and in one of his unit type; a search walks the cells of one grid outward from the
// asking soldier and stops once no cell left can hold anyone nearer. It gives the very choice of the
// literal walk over the whole team: the same float distances, strictly below the bar, ties to the
// soldier made first.
//
// A team is gathered afresh when a soldier joins it (and fitted again every second); one who leaves
// is let go of in place, and the world's other changes of tagged objects (arrows tagged with their
// team as they fly and land) are passed over. Where each soldier stands is copied into the team's
// own array, so a search reads no scene object: within a frame the world's move log keeps every copy
// (and every soldier's cell) up to date as soldiers walk, and a new frame reads again the place of
// each soldier whose object's transform version moved on since. A team of a few dozen is walked
// whole: at that size the walk beats the grid.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {

// How `People::GetTarget` finds its candidates: the literal scan over every enemy (the reference)
// or this index. One switch for the whole world.
enum class Targeting { Literal, Indexed };

class TargetIndex {
public:
    explicit TargetIndex(engine::World& world) : world_(&world) {}

    Targeting mode = Targeting::Indexed;

    struct Pick {
        engine::SceneObject* object = nullptr;  // null when no candidate beats the bar
        float distance = 0;
    };

    // The candidate the literal walk would end on: among the active objects tagged `tag` that carry
    // a soldier (of unit type `only`, or of any type when it is 0), the nearest to `here` strictly
    // nearer than `bar`, the first made on a tie.
    Pick nearest(const std::string& tag, const engine::Vec3& here, int only, float bar);
    // Whether any soldier tagged `tag` is of unit type `type`.
    bool hasType(const std::string& tag, int type);

private:
    // Unit types 1 to 4 have a grid each; any other type shares the fifth. The last grid holds the
    // whole team, for the searches that take any type.
    static constexpr int kTypeGrids = 5;
    static constexpr int kAll = kTypeGrids;
    static constexpr int kGrids = kTypeGrids + 1;

    struct Entry {
        engine::SceneObject* object = nullptr;  // null once the soldier left the team
        uint64_t id = 0;
        int grid = 0;            // his type's grid
        uint32_t cell = 0;       // his cell there
        uint32_t wholeCell = 0;  // and in the whole team's grid
        int type = 0;
        uint64_t version = 0;  // his object's transform version when his place was last read
    };

    // What a search reads of a soldier, kept together and in creation order: where he stands (as
    // his object says, copied whenever he moves) and his unit type.
    struct Spot {
        float x = 0, y = 0, z = 0;
        int type = 0;
        engine::Vec3 at() const { return {x, y, z}; }
    };

    struct Grid {
        double x0 = 0, z0 = 0, size = 1, inverse = 1;
        // Where the grid's soldiers have stood since it was built (finite positions only).
        double bx0 = 0, bx1 = 0, bz0 = 0, bz1 = 0;
        int nx = 0, nz = 0;
        size_t count = 0;
        std::vector<std::vector<uint32_t>> cells;  // entry indices, x major

        int cellX(double x) const;
        int cellZ(double z) const;
        uint32_t cellOf(const engine::Vec3& p) const;
        void fit(const std::vector<engine::Vec3>& at);
        void stood(const engine::Vec3& p);
        // Moves entry `index` from cell `from` (none when `fresh`) to the cell of `p`; returns it.
        uint32_t move(uint32_t index, uint32_t from, const engine::Vec3& p, bool fresh);
        void drop(uint32_t index, uint32_t cell);
    };

    struct Team {
        std::string tag;
        const std::string* name = nullptr;  // the world's interned tag, to tell objects' tags quickly
        bool built = false;
        bool gridded = false;  // large enough for the grids; else walked whole
        bool replace = false;  // a new frame: each soldier to his present cell first
        uint64_t builtFrame = 0;
        std::vector<Entry> entries;  // creation order
        // Each soldier's entry by his object's address (open addressing, a power of two long, at
        // most half full), for the moves the world reports.
        std::vector<std::pair<const engine::SceneObject*, uint32_t>> lookup;
        std::vector<Spot> spots;  // entry for entry
        // A team walked whole keeps its places in columns too, four soldiers a step, the last step
        // filled up with nobody (NaN).
        std::vector<float> xs, ys, zs;
        std::vector<int32_t> types;
        Grid grids[kGrids];
    };

    struct Best;
    void search(const Team& t, const Grid& g, const engine::Vec3& here, int only, Best& best) const;
    // The literal walk over a team walked whole, four at a time: the least square first, then the
    // first soldier whose float distance is its root.
    bool walk(const Team& t, const engine::Vec3& here, int only, float bar, uint32_t& index, float& distance);

    Team& team(const std::string& tag);
    // The entry of the soldier `o` in `t`, or none.
    Entry* entryOf(Team& t, const engine::SceneObject* o);
    void sync();
    void ready(Team& t);
    void rebuild(Team& t);
    void place(Team& t, uint32_t index, bool fresh);
    void follow(engine::SceneObject* moved);
    // One object's membership may have changed: a soldier gone is let go of, a newcomer has his
    // team gathered again; anyone else (an arrow) changes nothing.
    void noteMember(uint64_t id);
    void leave(Team& t, uint32_t index);

    engine::World* world_;
    std::vector<Team> teams_;
    uint64_t frame_ = ~uint64_t(0);
    uint64_t memberCursor_ = 0;  // the world's membership changes read so far
    size_t logCursor_ = 0;
    std::vector<float> squares_;  // the walk's squares, soldier for soldier
    // A grid search's squared gaps to the columns and rows it reached.
    mutable std::vector<double> columnSquares_, rowSquares_;
};

}  // namespace game
