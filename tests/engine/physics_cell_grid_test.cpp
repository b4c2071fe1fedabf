#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "engine/physics/cell_grid.h"

using engine::physics::CellGrid;
using engine::physics::cellOf;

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

// The cell of a coordinate is the float floor's, held to +-1e9, NaN in cell 0: around zero and its
// signs, at whole numbers and just off them, where floats stop having fractions, at the clamp and
// past it, the infinities and the smallest floats, then float bit patterns spread over every
// exponent.
TEST(PhysicsCellGrid, CellOfIsTheClampedFloor) {
    auto floorCell = [](float x) {
        const float c = std::floor(x);
        return std::isnan(c) ? 0 : int(std::clamp(c, -1.0e9f, 1.0e9f));
    };
    using limits = std::numeric_limits<float>;
    const float inf = limits::infinity(), nan = limits::quiet_NaN(), tiny = limits::denorm_min(),
                least = limits::min(), belowOne = std::nextafter(1.0f, 0.0f),
                aboveMinusOne = std::nextafter(-1.0f, 0.0f), belowMinusTwo = std::nextafter(-2.0f, -3.0f);
    const std::vector<float> groups[] = {
        {0.0f, -0.0f, 0.5f, -0.5f, 1, -1, -1.5f, 2.5f},
        {belowOne, aboveMinusOne, belowMinusTwo},
        {8388607.5f, -8388607.5f, 8388608.0f, -8388609.0f, 16777218.0f, -16777218.0f},
        {999999936.0f, -999999936.0f, 1.0e9f, -1.0e9f, 1.5e9f, -3.0e9f, 3.0e38f, -3.0e38f},
        {inf, -inf, nan, -nan, tiny, -tiny, least, -least},
    };
    for (const auto& group : groups)
        for (float x : group) EXPECT_EQ(cellOf(x), floorCell(x)) << x;
    std::mt19937 bits(24);
    for (int i = 0; i < 1000000; ++i) {
        const float x = std::bit_cast<float>(uint32_t(bits()));
        ASSERT_EQ(cellOf(x), floorCell(x)) << x;
    }
}

}  // namespace
