/*
 * Checks a heap that hands out real memory while counting the bytes in use against a capacity the
 * tests can set. Allocation adds the requested size to the count, and release takes the same size
 * back, so a caller must remember how much it asked for. What is free is the capacity less that
 * count, kept between 0 and the largest 32-bit integer. Capacity and count are shared by the
 * tests, so each test releases its blocks and the fixture puts the capacity back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/memory.h"
#include "platform/heap_model.h"

namespace {

struct HeapModelTest : ::testing::Test {
  void TearDown() override { HeapSetCapacity(DefaultHeapCapacity); }
};

TEST_F(HeapModelTest, LargestFreeIsCapacityLessUseClampedTo32Bits) {
  // The largest free size equals the capacity here only because nothing is in use when the test
  // runs.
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
  // 4465 bytes are left. Releasing the first block brings that to 70000, the capacity less the
  // 30000 still held.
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
  // The limit is exact to the byte: 4097 is refused while 4096 fits.
  EXPECT_EQ(HeapAllocate(4097), nullptr);
  void* exact = HeapAllocate(4096);
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(HeapLargestFree(), 0);
  EXPECT_EQ(HeapAllocate(1), nullptr);
  HeapRelease(exact, 4096);
  // GetMem draws on the same count, so it succeeds only if the release gave back all 4096 bytes.
  void* again = GetMem(4096);
  EXPECT_NE(again, nullptr);
  FreeMem(again, 4096);
}

TEST_F(HeapModelTest, ShrinkingBelowUseLeavesNothingFree) {
  HeapSetCapacity(1000);
  void* block = HeapAllocate(800);
  ASSERT_NE(block, nullptr);
  HeapSetCapacity(500);
  // The capacity less use is 500 - 800 = -300, which must read as 0. The block itself stays valid
  // and is released as usual.
  EXPECT_EQ(HeapLargestFree(), 0);
  EXPECT_EQ(HeapAllocate(1), nullptr);
  HeapRelease(block, 800);
}

// More lines than one chunk of large blocks holds, so blocks come from several.
TEST_F(HeapModelTest, LargeBlocksHoldTheirBytesAcrossChunks) {
  constexpr uint16_t LineBytes = 64000;
  const int64_t before = HeapInUse();
  std::vector<uint8_t*> lines;
  for (int i = 0; i < 600; ++i) {
    lines.push_back(static_cast<uint8_t*>(HeapAllocate(LineBytes)));
    ASSERT_NE(lines.back(), nullptr);
    // The lines are all filled before any is compared, so a block overlapping a later one would
    // show the wrong byte.
    std::memset(lines.back(), i & 0xFF, LineBytes);
  }
  for (int i = 0; i < 600; ++i) {
    const std::vector<uint8_t> expected(LineBytes, static_cast<uint8_t>(i & 0xFF));
    ASSERT_EQ(std::memcmp(lines[static_cast<size_t>(i)], expected.data(), LineBytes), 0)
        << "line " << i;
  }
  EXPECT_EQ(HeapInUse() - before, 600 * LineBytes);
  for (uint8_t* line : lines) HeapRelease(line, LineBytes);
  EXPECT_EQ(HeapInUse(), before);
}

// Released large blocks serve later requests of their size, so a program that takes
// and releases blocks again and again keeps its memory.
TEST_F(HeapModelTest, ReleasedLargeBlocksAreHandedOutAgain) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizer builds keep every block in malloc";
#endif
  // 40000 is 625 steps of 64 bytes. The later request for 39970 rounds up to the same 625, which
  // is why it can take one of these blocks.
  void* first = HeapAllocate(40000);
  void* second = HeapAllocate(40000);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  HeapRelease(first, 40000);
  HeapRelease(second, 40000);
  // Any size of the same 64-byte step takes a released block, the last released first.
  void* again = HeapAllocate(40000 - 30);
  void* then = HeapAllocate(40000);
  // Both released blocks are taken again by now, so this one has to come from elsewhere.
  void* fresh = HeapAllocate(40000);
  EXPECT_EQ(again, second);
  EXPECT_EQ(then, first);
  EXPECT_NE(fresh, first);
  EXPECT_NE(fresh, second);
  // The size passed is the one requested, not the rounded one, so the count comes out even.
  HeapRelease(again, 40000 - 30);
  HeapRelease(then, 40000);
  HeapRelease(fresh, 40000);
}

}  // namespace
