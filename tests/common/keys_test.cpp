/*
 * Tests the queue of key presses and the reader on top of it. Pushed keys come out in order,
 * ReadKey turns one push into one or two return values, and an empty queue is met by the installed
 * waiter or by Esc. Queue and waiter outlive a single test, so the fixture clears them.
 */
#include <gtest/gtest.h>

#include "common/keys.h"
#include "platform/keyboard.h"

namespace {

struct KeyboardTest : ::testing::Test {
  void SetUp() override { Drain(); }
  void TearDown() override {
    // A waiter left installed would answer a later test's read of an empty queue, where Esc is
    // expected.
    KeyboardSetWaiter(nullptr);
    Drain();
  }
  static void Drain() {
    BiosKey key{};
    while (KeyboardPop(key)) {
    }
  }
};

int waits = 0;
void DeliverUpArrowAfterTwoWaits() {
  // The first call leaves the queue empty, so ReadKey has to call the waiter again.
  if (++waits == 2) KeyboardPush(BiosKey{0, ScanUp});
}

TEST_F(KeyboardTest, QueueIsFirstInFirstOut) {
  EXPECT_TRUE(KeyboardEmpty());
  KeyboardPush(BiosKey{'a', 30});
  KeyboardPush(BiosKey{'b', 48});
  BiosKey key{};
  ASSERT_TRUE(KeyboardPop(key));
  EXPECT_EQ(key.ascii, 'a');
  ASSERT_TRUE(KeyboardPop(key));
  EXPECT_EQ(key.ascii, 'b');
  EXPECT_FALSE(KeyboardPop(key));
}

TEST_F(KeyboardTest, ReadKeyGivesAsciiThenExtendedKeysAsZeroAndScanCode) {
  KeyboardPush(BiosKey{'x', 45});
  KeyboardPush(BiosKey{0, ScanDown});
  KeyboardPush(BiosKey{0, ScanLeft});
  KeyboardPush(BiosKey{13, 28});
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), ScanDown);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), ScanLeft);
  EXPECT_EQ(ReadKey(), 13);
}

TEST_F(KeyboardTest, WithoutAWaiterAnEmptyKeyboardGivesEsc) {
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_TRUE(KeyboardEmpty());
}

TEST_F(KeyboardTest, ReadKeyWaitsThroughTheInstalledWaiter) {
  waits = 0;
  KeyboardSetWaiter(DeliverUpArrowAfterTwoWaits);
  EXPECT_EQ(ReadKey(), 0);
  // The scan code is still owed from the first read, so this one does not wait and the count stays
  // at 2.
  EXPECT_EQ(ReadKey(), ScanUp);
  EXPECT_EQ(waits, 2);
}

TEST(UpCase, MapsOnlyLowercaseAscii) {
  for (int c = 0; c < 256; ++c) {
    auto byte = static_cast<uint8_t>(c);
    uint8_t expected = (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : byte;
    EXPECT_EQ(UpCase(byte), expected) << c;
  }
}

}  // namespace
