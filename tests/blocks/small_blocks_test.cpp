// The desktop program's allocator, which this binary links in place of the C library's new and
// delete: every size gets an aligned block of its own, a freed block is handed out again, and
// threads freeing each other's blocks keep their contents apart.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

bool aligned(const void* p, size_t to) {
    return reinterpret_cast<uintptr_t>(p) % to == 0;
}

// Each block filled whole with its own byte, checked once all of them stand.
TEST(SmallBlocks, EverySizeIsAlignedWholeAndApart) {
    // clang-format off
    const size_t sizes[] = {0, 1, 15, 16, 17, 255, 256, 257, 300, 511, 512, 513, 4096, 4097, 65535, 65536,
                            65537, 70000, 100000, (1u << 20) - 1, 1u << 20, (1u << 20) + 1, 3u << 20};
    // clang-format on
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (int round = 0; round < 3; ++round)
        for (size_t n : sizes) {
            auto* p = static_cast<unsigned char*>(::operator new(n));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(aligned(p, __STDCPP_DEFAULT_NEW_ALIGNMENT__)) << n;
            std::memset(p, int(blocks.size() & 0xff), n);
            blocks.emplace_back(p, n);
        }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto [p, n] = blocks[i];
        for (size_t k = 0; k < n; ++k)
            if (p[k] != (i & 0xff)) FAIL() << "block " << i << " of " << n << " bytes overwritten at " << k;
    }
    for (const auto& [p, n] : blocks) ::operator delete(p, n);
}

TEST(SmallBlocks, AFreedBlockIsTheNextOfItsSize) {
    for (size_t n : {size_t(1), size_t(48), size_t(256), size_t(300), size_t(40000), size_t(1) << 20}) {
        void* first = ::operator new(n);
        ::operator delete(first);
        void* again = ::operator new(n);
        EXPECT_EQ(again, first) << n;
        void* other = ::operator new(n);
        EXPECT_NE(other, again) << n;
        ::operator delete(other);
        ::operator delete(again);
    }
}

TEST(SmallBlocks, OverAlignedBlocksKeepTheirAlignment) {
    struct alignas(256) Wide {
        char bytes[512];
    };
    std::vector<std::unique_ptr<Wide>> wide;
    for (int i = 0; i < 8; ++i) {
        wide.push_back(std::make_unique<Wide>());
        EXPECT_TRUE(aligned(wide.back().get(), 256));
    }
}

// Each thread makes blocks, hands half to the other to free, and keeps writing its own: a block
// on two threads' lists at once would show up as another thread's bytes.
TEST(SmallBlocks, ThreadsFreeingEachOthersBlocksKeepThemApart) {
    constexpr int kThreads = 4, kRounds = 200, kBlocks = 64;
    std::vector<std::vector<unsigned char*>> handed(kThreads);
    std::vector<std::thread> threads;
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &faults] {
            for (int round = 0; round < kRounds; ++round) {
                std::vector<unsigned char*> mine;
                for (int i = 0; i < kBlocks; ++i) {
                    auto* p = new unsigned char[24 + 40 * (i % 8)];
                    std::memset(p, t + 1, 24);
                    mine.push_back(p);
                }
                std::thread stranger([&mine] {
                    for (size_t i = 0; i < mine.size(); i += 2) delete[] mine[i];
                });
                stranger.join();
                for (size_t i = 1; i < mine.size(); i += 2) {
                    for (int k = 0; k < 24; ++k)
                        if (mine[i][k] != t + 1) ++faults[t];
                    delete[] mine[i];
                }
            }
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
}

}  // namespace
