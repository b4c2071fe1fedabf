/*
 * Stores each cell's list under a number: lists_[i] belongs to the cell in keys_[i], and the
 * window and the table hold only that i. A new cell inside the window is written there, any other
 * goes to the table and raises farAdded_. The next clearLists() then tries to lay one window over
 * every key, which empties the table. Numbers outlast growing and refitting, until reset().
 */
#include "engine/physics/cell_grid.h"

#include <algorithm>

namespace engine::physics {

namespace {

// The window holds at most this many cells, or four times the cells in use when that is more.
constexpr size_t kMinWindow = 4096;

// The casts bring negative cells back: -1 is packed as 0xFFFFFFFF and returns as -1.
int cellX(uint64_t k) {
    return int(uint32_t(k >> 32));
}
int cellZ(uint64_t k) {
    return int(uint32_t(k));
}

}  // namespace

size_t CellGrid::home(uint64_t k) const {
    // Fibonacci hashing: neighbouring cells spread over the table.
    return size_t((k * 0x9E3779B97F4A7C15ull) >> shift_);
}

CellGrid::List* CellGrid::findFar(int cx, int cz) {
    if (table_.empty()) return nullptr;
    const uint64_t k = key(cx, cz);
    const size_t mask = table_.size() - 1;
    // Ends at a free slot at the latest, since placeFar() keeps the table at most half full.
    for (size_t i = home(k);; i = (i + 1) & mask) {
        const Slot& s = table_[i];
        if (s.list == kEmpty) return nullptr;
        if (s.key == k) return &lists_[s.list];
    }
}

CellGrid::List& CellGrid::add(int cx, int cz) {
    const uint32_t n = uint32_t(lists_.size());
    const uint64_t k = key(cx, cz);
    if (long(cx) - x0_ < long(w_) && cx >= x0_ && long(cz) - z0_ < long(h_) && cz >= z0_) {
        window_[size_t(cx - x0_) * h_ + size_t(cz - z0_)] = n;
    } else {
        placeFar(k, n);
        ++farAdded_;
    }
    keys_.push_back(k);
    // May move lists_, so a List reference or pointer taken earlier is invalid after a new cell is
    // added.
    return lists_.emplace_back();
}

void CellGrid::placeFar(uint64_t k, uint32_t list) {
    // With 64 slots the 33rd cell gives 66 > 64 and doubles the table; an empty table grows before
    // home() needs a valid shift_.
    if ((farCount_ + 1) * 2 > table_.size()) grow();
    const size_t mask = table_.size() - 1;
    size_t i = home(k);
    while (table_[i].list != kEmpty) i = (i + 1) & mask;
    table_[i] = {k, list};
    ++farCount_;
}

void CellGrid::grow() {
    size_t n = table_.empty() ? 64 : table_.size() * 2;
    int shift = 64;
    // 64 slots give a shift of 58, so home() keeps the top 6 bits.
    for (size_t m = n; m > 1; m >>= 1) --shift;
    std::vector<Slot> old;
    old.swap(table_);
    table_.assign(n, Slot{});
    shift_ = shift;
    const size_t mask = n - 1;
    for (const Slot& s : old) {
        if (s.list == kEmpty) continue;
        size_t i = home(s.key);
        while (table_[i].list != kEmpty) i = (i + 1) & mask;
        table_[i] = s;
    }
}

void CellGrid::refit() {
    // Cleared even if the fit is refused below, so the next try waits for another far cell.
    farAdded_ = 0;
    if (keys_.empty()) return;
    long x0 = cellX(keys_[0]), x1 = x0, z0 = cellZ(keys_[0]), z1 = z0;
    for (uint64_t k : keys_) {
        x0 = std::min<long>(x0, cellX(k));
        x1 = std::max<long>(x1, cellX(k));
        z0 = std::min<long>(z0, cellZ(k));
        z1 = std::max<long>(z1, cellZ(k));
    }
    const long w = x1 - x0 + 1, h = z1 - z0 + 1;
    // Cells spread too far apart for one window: the far ones stay in the table.
    if (double(w) * double(h) > double(std::max(kMinWindow, 4 * keys_.size()))) return;
    x0_ = int(x0);
    z0_ = int(z0);
    w_ = uint32_t(w);
    h_ = uint32_t(h);
    window_.assign(size_t(w) * size_t(h), kEmpty);
    table_.clear();
    farCount_ = 0;
    shift_ = 64;
    for (uint32_t i = 0; i < keys_.size(); ++i)
        window_[size_t(cellX(keys_[i]) - x0_) * h_ + size_t(cellZ(keys_[i]) - z0_)] = i;
}

void CellGrid::clearLists() {
    for (List& l : lists_) l.clear();
    if (farAdded_ > 0) refit();
}

void CellGrid::reset() {
    x0_ = z0_ = 0;
    w_ = h_ = 0;
    window_.clear();
    table_.clear();
    farCount_ = farAdded_ = 0;
    lists_.clear();
    keys_.clear();
    shift_ = 64;
}

}  // namespace engine::physics
