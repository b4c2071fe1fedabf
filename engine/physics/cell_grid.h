#pragma once
// Lists of indices by grid cell (x, z), found through a flat open-addressed table: the physics
// scene refills its grid every frame and every query looks up a few cells, so a look-up costs one
// or two probes instead of a walk through hash nodes. A cell, once used, stays (empty) until
// reset(): size() counts every cell used since then.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics {

class CellGrid {
public:
    using List = std::vector<uint32_t>;

    // The list of a cell, or null when the cell was not used since the last reset.
    List* find(int cx, int cz);
    // The list of a cell, made empty on first use.
    List& at(int cx, int cz);
    size_t size() const { return lists_.size(); }
    // Empties every list; the cells stay and keep their room.
    void clearLists();
    // Forgets every cell.
    void reset();

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static uint64_t key(int cx, int cz) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cz); }
    size_t home(uint64_t k) const;
    void grow();

    struct Slot {
        uint64_t key = 0;
        uint32_t list = kEmpty;
    };
    std::vector<Slot> table_;  // power-of-two size, at most half full
    std::vector<List> lists_;
    int shift_ = 64;
};

}  // namespace engine::physics
