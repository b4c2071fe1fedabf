#pragma once
// Lists of indices by grid cell (x, z). The cells where things stand are a dense window found by
// plain indexing; cells outside it (something far off, a window not yet fitted) go through a
// flat open-addressed table. The physics scene refills its grid every frame and every query
// looks up a few cells, so a look-up must cost next to nothing. A cell, once used, stays (empty)
// until reset(): size() counts every cell used since then.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics {

// The cell holding the point at `x` cell widths from the origin: floor(x) held to +-1e9, and cell 0
// for a NaN (a broken position must not become an undefined cast). Without the float floor's work:
// a truncation steps down one for a negative fraction, and every float of magnitude 2^23 or more
// is a whole number that truncates to itself.
inline int cellOf(float x) {
    if (!(std::fabs(x) < 1.0e9f)) return x != x ? 0 : (x > 0 ? 1000000000 : -1000000000);
    const int t = int(x);
    return t - int(x < float(t));
}

class CellGrid {
public:
    using List = std::vector<uint32_t>;

    // The list of a cell, or null when the cell was not used since the last reset.
    List* find(int cx, int cz) {
        if (long(cx) - x0_ < long(w_) && cx >= x0_ && long(cz) - z0_ < long(h_) && cz >= z0_) {
            uint32_t l = window_[size_t(cx - x0_) * h_ + size_t(cz - z0_)];
            return l == kEmpty ? nullptr : &lists_[l];
        }
        return findFar(cx, cz);
    }
    // The list of a cell, made empty on first use.
    List& at(int cx, int cz) {
        if (List* l = find(cx, cz)) return *l;
        return add(cx, cz);
    }
    size_t size() const { return lists_.size(); }
    // False when cells outside the window were added since it was last fitted (clearLists fits).
    bool fitted() const { return farAdded_ == 0; }
    // Empties every list; the cells stay and keep their room. The window is fitted again to the
    // cells in use when cells outside it were added since.
    void clearLists();
    // Forgets every cell.
    void reset();

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    static uint64_t key(int cx, int cz) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cz); }
    List* findFar(int cx, int cz);
    List& add(int cx, int cz);
    size_t home(uint64_t k) const;
    void grow();
    void placeFar(uint64_t k, uint32_t list);
    void refit();

    struct Slot {
        uint64_t key = 0;
        uint32_t list = kEmpty;
    };
    int x0_ = 0, z0_ = 0;
    uint32_t w_ = 0, h_ = 0;
    std::vector<uint32_t> window_;  // w_ * h_ list numbers, x major
    std::vector<Slot> table_;       // power-of-two size, at most half full
    size_t farCount_ = 0;
    size_t farAdded_ = 0;  // cells put in the table since the last fit
    std::vector<List> lists_;
    std::vector<uint64_t> keys_;  // the cell of each list
    int shift_ = 64;
};

}  // namespace engine::physics
