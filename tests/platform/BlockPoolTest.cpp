#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/BlockPool.h"

namespace {

// A block size of its own, so that no other code shares the pool.
constexpr std::size_t kSize = 200;
using CTestPool = CBlockPool<kSize>;

// Fills a block with one byte; whether it still holds only that byte.
void Fill(void* block, unsigned char mark)
{
    std::memset(block, mark, kSize);
}

bool Holds(const void* block, unsigned char mark)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    return std::all_of(bytes, bytes + kSize, [mark](unsigned char b) { return b == mark; });
}

} // namespace

TEST(BlockPool, BlocksAreAlignedAndDoNotOverlapAcrossSlabs)
{
    // Enough blocks for several slabs, each written whole and checked after all are.
    std::vector<void*> blocks;
    for (int i = 0; i < 2000; ++i) {
        void* block = CTestPool::Instance().Allocate();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        Fill(block, static_cast<unsigned char>(i));
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        ASSERT_TRUE(Holds(blocks[i], static_cast<unsigned char>(i))) << i;

    // Blocks given back serve again, still apart from those in use.
    for (std::size_t i = 0; i < blocks.size(); i += 2)
        CTestPool::Instance().Free(blocks[i]);
    for (std::size_t i = 0; i < blocks.size(); i += 2) {
        blocks[i] = CTestPool::Instance().Allocate();
        Fill(blocks[i], 0xEE);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        ASSERT_TRUE(Holds(blocks[i], i % 2 == 0 ? 0xEE : static_cast<unsigned char>(i))) << i;
    for (void* block : blocks)
        CTestPool::Instance().Free(block);
}

TEST(BlockPool, ThreadsGetBlocksOfTheirOwn)
{
    // Records are made and deleted on more than one thread (the window, the workers).
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            const auto mark = static_cast<unsigned char>(0x10 + t);
            for (int round = 0; round < 50; ++round) {
                std::vector<void*> mine;
                for (int i = 0; i < 200; ++i) {
                    mine.push_back(CTestPool::Instance().Allocate());
                    Fill(mine.back(), mark);
                }
                for (void* block : mine) {
                    if (!Holds(block, mark))
                        ++failures[static_cast<std::size_t>(t)];
                    CTestPool::Instance().Free(block);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << t;
}
