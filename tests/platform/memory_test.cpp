// The arena: first fit, merging of freed neighbours, and the free figures.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace kav::platform {
namespace {

TEST(ArenaTest, AllocatesUntilFullThenRefuses) {
  Arena arena(1000);
  std::vector<void*> blocks;
  for (int i = 0; i < 10; ++i) {
    void* p = arena.Allocate(100);
    ASSERT_NE(p, nullptr) << "block " << i;
    blocks.push_back(p);
  }
  EXPECT_EQ(arena.FreeMemory(), 0u);
  EXPECT_EQ(arena.LargestFree(), 0u);
  EXPECT_EQ(arena.Allocate(1), nullptr);
  // The blocks are distinct and lie inside one buffer without overlapping.
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    EXPECT_EQ(static_cast<char*>(blocks[i]) - static_cast<char*>(blocks[i - 1]), 100);
  }
  for (void* p : blocks) arena.Free(p, 100);
  EXPECT_EQ(arena.FreeMemory(), 1000u);
  EXPECT_EQ(arena.LargestFree(), 1000u);
}

TEST(ArenaTest, RefusesZeroAndOversizedBlocks) {
  Arena arena(200000);
  EXPECT_EQ(arena.Allocate(0), nullptr);
  EXPECT_EQ(arena.Allocate(kMaxBlock + 1), nullptr);
  EXPECT_EQ(arena.FreeMemory(), 200000u);
  void* p = arena.Allocate(kMaxBlock);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(arena.FreeMemory(), 200000u - kMaxBlock);
}

TEST(ArenaTest, FragmentationAndMerging) {
  Arena arena(600);
  void* b[6];
  for (auto& p : b) p = arena.Allocate(100);
  // Free every other block: 300 bytes free, but no hole larger than 100.
  arena.Free(b[0], 100);
  arena.Free(b[2], 100);
  arena.Free(b[4], 100);
  EXPECT_EQ(arena.FreeMemory(), 300u);
  EXPECT_EQ(arena.LargestFree(), 100u);
  EXPECT_EQ(arena.Allocate(101), nullptr);

  // Freeing b[3] joins the holes on both sides into one of 300 bytes at b[2].
  arena.Free(b[3], 100);
  EXPECT_EQ(arena.LargestFree(), 300u);
  void* big = arena.Allocate(300);
  EXPECT_EQ(big, b[2]);
  EXPECT_EQ(arena.LargestFree(), 100u);

  // First fit: a small block goes into the lowest hole that holds it.
  void* small = arena.Allocate(40);
  EXPECT_EQ(small, b[0]);
  EXPECT_EQ(arena.FreeMemory(), 60u);

  // Freeing in an order that joins a hole to its left only, then to its right only.
  arena.Free(big, 300);
  arena.Free(b[5], 100);
  EXPECT_EQ(arena.LargestFree(), 400u);
  arena.Free(b[1], 100);
  arena.Free(small, 40);
  EXPECT_EQ(arena.FreeMemory(), 600u);
  EXPECT_EQ(arena.LargestFree(), 600u);
  EXPECT_EQ(arena.Allocate(600), b[0]);
}

#ifndef NDEBUG
TEST(ArenaDeathTest, FreeOfForeignBlockAsserts) {
  Arena arena(100);
  char outside[16];
  EXPECT_DEATH(arena.Free(outside, 16), "");
  void* p = arena.Allocate(50);
  arena.Free(p, 50);
  EXPECT_DEATH(arena.Free(p, 50), "");  // freed twice
}
#endif

}  // namespace
}  // namespace kav::platform
