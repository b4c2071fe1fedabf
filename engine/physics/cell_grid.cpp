#include "engine/physics/cell_grid.h"

namespace engine::physics {

size_t CellGrid::home(uint64_t k) const {
    // Fibonacci hashing: neighbouring cells spread over the table.
    return size_t((k * 0x9E3779B97F4A7C15ull) >> shift_);
}

CellGrid::List* CellGrid::find(int cx, int cz) {
    if (table_.empty()) return nullptr;
    const uint64_t k = key(cx, cz);
    const size_t mask = table_.size() - 1;
    for (size_t i = home(k);; i = (i + 1) & mask) {
        const Slot& s = table_[i];
        if (s.list == kEmpty) return nullptr;
        if (s.key == k) return &lists_[s.list];
    }
}

CellGrid::List& CellGrid::at(int cx, int cz) {
    if ((lists_.size() + 1) * 2 > table_.size()) grow();
    const uint64_t k = key(cx, cz);
    const size_t mask = table_.size() - 1;
    size_t i = home(k);
    for (; table_[i].list != kEmpty; i = (i + 1) & mask)
        if (table_[i].key == k) return lists_[table_[i].list];
    table_[i] = {k, uint32_t(lists_.size())};
    return lists_.emplace_back();
}

void CellGrid::grow() {
    size_t n = table_.empty() ? 64 : table_.size() * 2;
    int shift = 64;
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

void CellGrid::clearLists() {
    for (List& l : lists_) l.clear();
}

void CellGrid::reset() {
    table_.clear();
    lists_.clear();
    shift_ = 64;
}

}  // namespace engine::physics
