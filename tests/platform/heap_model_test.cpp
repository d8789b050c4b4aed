#include <gtest/gtest.h>

#include <cstring>

#include "common/memory.h"
#include "platform/heap_model.h"

namespace {

struct HeapModelTest : ::testing::Test {
  void TearDown() override { HeapSetCapacity(DefaultHeapCapacity); }
};

TEST_F(HeapModelTest, LargestFreeIsCapacityLessUseClampedTo32Bits) {
  const struct {
    int64_t capacity;
    int32_t largest_free;
  } cases[] = {
      {0, 0},
      {1000, 1000},
      {DefaultHeapCapacity, 1 << 30},
      {int64_t{INT32_MAX}, INT32_MAX},
      {int64_t{1} << 31, INT32_MAX},
      {int64_t{1} << 40, INT32_MAX},
  };
  for (const auto& c : cases) {
    HeapSetCapacity(c.capacity);
    EXPECT_EQ(HeapLargestFree(), c.largest_free) << c.capacity;
    EXPECT_EQ(MaxAvail(), c.largest_free) << c.capacity;
  }
}

TEST_F(HeapModelTest, BlocksAreCountedUntilReleased) {
  HeapSetCapacity(100000);
  const int64_t before = HeapInUse();
  void* a = HeapAllocate(65535);
  void* b = HeapAllocate(30000);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(HeapInUse() - before, 95535);
  EXPECT_EQ(HeapLargestFree(), 100000 - 95535);
  // The memory is real: the whole block can be written.
  std::memset(a, 0xAB, 65535);
  HeapRelease(a, 65535);
  EXPECT_EQ(HeapLargestFree(), 70000);
  HeapRelease(b, 30000);
  EXPECT_EQ(HeapInUse(), before);
}

TEST_F(HeapModelTest, RefusesABlockBeyondCapacityAndAcceptsAnExactFit) {
  HeapSetCapacity(4096);
  EXPECT_EQ(HeapAllocate(4097), nullptr);
  void* exact = HeapAllocate(4096);
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(HeapLargestFree(), 0);
  EXPECT_EQ(HeapAllocate(1), nullptr);
  HeapRelease(exact, 4096);
  void* again = GetMem(4096);
  EXPECT_NE(again, nullptr);
  FreeMem(again, 4096);
}

TEST_F(HeapModelTest, ShrinkingBelowUseLeavesNothingFree) {
  HeapSetCapacity(1000);
  void* block = HeapAllocate(800);
  ASSERT_NE(block, nullptr);
  HeapSetCapacity(500);
  EXPECT_EQ(HeapLargestFree(), 0);
  EXPECT_EQ(HeapAllocate(1), nullptr);
  HeapRelease(block, 800);
}

}  // namespace
