#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/physics/cell_grid.h"

using engine::physics::CellGrid;

namespace {

// Near cells (the window fits them), then far ones added after the fit (too spread for any
// window: they stay in the table): each list is found again with what was put in it, through
// refills and refits, and nothing is found where nothing was put.
TEST(PhysicsCellGrid, EveryCellKeepsItsListThroughRefits) {
    std::vector<std::pair<int, int>> cells = {{0, 0}, {1, 0}, {0, 1}, {-3, 7}, {12, -5}, {-1, -1}};
    const std::vector<std::pair<int, int>> far = {{100000000, 5}, {-1000000000, 1000000000}, {13, -5}};
    CellGrid grid;
    auto fill = [&] {
        for (size_t i = 0; i < cells.size(); ++i)
            grid.at(cells[i].first, cells[i].second).push_back(uint32_t(i));
    };
    auto check = [&](const char* when) {
        EXPECT_EQ(grid.size(), cells.size()) << when;
        for (size_t i = 0; i < cells.size(); ++i) {
            CellGrid::List* l = grid.find(cells[i].first, cells[i].second);
            ASSERT_NE(l, nullptr) << when << " cell " << i;
            EXPECT_EQ(*l, std::vector<uint32_t>{uint32_t(i)}) << when << " cell " << i;
        }
        for (auto [x, z] : {std::pair{2, 2}, std::pair{-4, 7}, std::pair{100000000, 4}, std::pair{12, -4}})
            EXPECT_EQ(grid.find(x, z), nullptr) << when;
    };
    auto refill = [&](const char* when) {
        grid.clearLists();
        for (auto [x, z] : cells) EXPECT_TRUE(grid.find(x, z)->empty()) << when;
        fill();
        check(when);
    };
    fill();
    check("first fill");
    refill("in the window");
    refill("in the window again");
    cells.insert(cells.end(), far.begin(), far.end());
    grid.at(far[0].first, far[0].second).push_back(6);
    grid.at(far[1].first, far[1].second).push_back(7);
    grid.at(far[2].first, far[2].second).push_back(8);
    check("far cells added");
    refill("window and table");
    refill("window and table again");

    grid.reset();
    EXPECT_EQ(grid.size(), 0u);
    EXPECT_EQ(grid.find(0, 0), nullptr);
    fill();
    check("after a reset");
}

}  // namespace
