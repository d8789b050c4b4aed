// The viewer's register layer against the access log and the adapter's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/access_log.h"
#include "pc/bios/video_bios.h"
#include "pc/pc.h"
#include "pc/vga/adapter.h"
#include "picture/vga_ops.h"
#include "support/pc_test_util.h"

namespace {

// Takes a plain function without arguments; tests whose operation needs some start and stop the
// log themselves. The log is returned by value, so it survives a later recording.
std::vector<PcAccess> Logged(void (*operation)()) {
  AccessLogStart();
  operation();
  AccessLogStop();
  return AccessLog();
}

class VgaOpsTest : public ::testing::Test {
 protected:
  void SetUp() override { BiosSetVideoMode(3); }
};

// Map B fills bits 0, 1 and 4 and map A bits 2, 3 and 5. For maps 5 and 6, B gives 01h + 10h and A
// gives 08h + 20h, together 39h. Only three bits of a map number count, so 12 and 8 act as 4 and
// 0.
TEST_F(VgaOpsTest, SelectCharMapsWritesTheCombinedMapNumbers) {
  struct Case {
    uint8_t map_b, map_a;
    uint16_t value;
  };
  for (const Case c :
       {Case{0, 4, 0x20}, Case{1, 2, 0x09}, Case{5, 6, 0x39}, Case{8 + 4, 8, 0x10}}) {
    AccessLogStart();
    SelectCharMaps(c.map_b, c.map_a);
    AccessLogStop();
    ASSERT_EQ(AccessLog().size(), 1u);
    EXPECT_EQ(AccessLog()[0].kind, PcAccess::Out16);
    EXPECT_EQ(AccessLog()[0].port, 0x3C4);
    // A 16-bit write to the index port carries the index in the low byte and the data in the high
    // byte: 2003h puts 20h into register 3.
    EXPECT_EQ(AccessLog()[0].value, static_cast<uint16_t>(0x03 | (c.value << 8)))
        << int(c.map_b) << "," << int(c.map_a);
    EXPECT_EQ(ReadSeq(0x03), c.value);
  }
}

TEST_F(VgaOpsTest, SetCharHeightKeepsTheHighBitsOfMaxScanLine) {
  struct Case {
    uint8_t height, before, after;
  };
  // Height 32 is the largest that fits: 31 fills the five low bits, so 4Fh becomes 5Fh. Height 1
  // stores 0.
  for (const Case c : {Case{8, 0x4F, 0x47}, Case{32, 0x4F, 0x5F}, Case{1, 0xEF, 0xE0}}) {
    // The starting value is set before recording, so it stays out of the log. Register 09h is
    // outside the range 0 to 7 that CRTC write protection covers.
    out16(0x3D4, static_cast<uint16_t>(0x09 | (c.before << 8)));
    AccessLogStart();
    SetCharHeight(c.height);
    AccessLogStop();
    const std::vector<PcAccess> log = AccessLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, PcAccess::Out8);
    EXPECT_EQ(log[0].port, 0x3D4);
    EXPECT_EQ(log[0].value, 0x09);
    EXPECT_EQ(log[1].kind, PcAccess::In8);
    EXPECT_EQ(log[1].port, 0x3D5);
    EXPECT_EQ(log[2].port, 0x3D5);
    EXPECT_EQ(log[2].value, c.after) << int(c.height);
    EXPECT_EQ(ReadCrtc(0x09), c.after);
  }
}

TEST_F(VgaOpsTest, SetBlinkSetsOrClearsBitThreeOfModeControl) {
  struct Case {
    uint8_t enable, before, after;
  };
  // The value 2 switches blinking off just as 0 does, so a nonzero argument is not enough to
  // enable it.
  for (const Case c : {Case{0, 0x0C, 0x04}, Case{1, 0x04, 0x0C}, Case{2, 0x0C, 0x04}}) {
    // The read resets the port to expect an index; without it, 30h could be taken as data.
    in8(0x3DA);
    out8(0x3C0, 0x30);
    out8(0x3C0, c.before);
    AccessLogStart();
    SetBlink(c.enable);
    AccessLogStop();
    const std::vector<PcAccess> log = AccessLog();
    ASSERT_EQ(log.size(), 4u);
    // The operation has to do the same reset itself, since it cannot know which half of a pair the
    // port expects.
    EXPECT_EQ(log[0].kind, PcAccess::In8);
    EXPECT_EQ(log[0].port, 0x3DA);
    EXPECT_EQ(log[1].value, 0x30);
    EXPECT_EQ(log[2].kind, PcAccess::In8);
    EXPECT_EQ(log[2].port, 0x3C1);
    // Reading 3C1h does not flip the port between index and data, so the write that follows still
    // lands in register 10h.
    EXPECT_EQ(log[2].value, c.before);
    EXPECT_EQ(log[3].port, 0x3C0);
    EXPECT_EQ(log[3].value, c.after);
    EXPECT_EQ(ReadAttr(0x10), c.after);
    EXPECT_TRUE(Vga().attr.index & 0x20) << "display left blanked";
  }
}

TEST_F(VgaOpsTest, SetAttrPaletteIdentityLoadsSixteenPairsThenRestoresTheDisplay) {
  const std::vector<PcAccess> log = Logged(SetAttrPaletteIdentity);
  // One status read, sixteen index and data pairs, and one final index write make 34.
  ASSERT_EQ(log.size(), 34u);
  EXPECT_EQ(log[0].kind, PcAccess::In8);
  EXPECT_EQ(log[0].port, 0x3DA);
  for (size_t i = 1; i < log.size(); ++i) {
    EXPECT_EQ(log[i].kind, PcAccess::Out8);
    EXPECT_EQ(log[i].port, 0x3C0);
  }
  for (uint16_t i = 0; i < 16; ++i) {
    // These indexes have bit 5 clear, which gives the CPU access to the palette registers but
    // blanks the screen. The closing 20h ends that.
    EXPECT_EQ(log[1 + 2 * i].value, i);
    EXPECT_EQ(log[2 + 2 * i].value, i);
  }
  EXPECT_EQ(log[33].value, 0x20);
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(ReadAttr(i), i);
}

TEST_F(VgaOpsTest, SetDacColoursWritesIndexThenTheBytesInOrder) {
  const uint8_t data[6] = {1, 2, 3, 63, 62, 61};
  AccessLogStart();
  // A count of 0 still writes the index, but no data byte.
  SetDacColours(0, 0, data);
  AccessLogStop();
  ASSERT_EQ(AccessLog().size(), 1u);
  EXPECT_EQ(AccessLog()[0].port, 0x3C8);

  AccessLogStart();
  // Entries 254 and 255 are the top of the table. The DAC moves to the next entry after each third
  // byte, so one index write serves both.
  SetDacColours(254, 2, data);
  AccessLogStop();
  ASSERT_EQ(AccessLog().size(), 7u);
  EXPECT_EQ(AccessLog()[0].value, 254);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(AccessLog()[1 + i].port, 0x3C9);
    EXPECT_EQ(AccessLog()[1 + i].value, data[i]);
  }
  uint8_t rgb[3];
  ReadDac(254, rgb);
  EXPECT_EQ(rgb[2], 3);
  ReadDac(255, rgb);
  EXPECT_EQ(rgb[0], 63);
  EXPECT_EQ(rgb[2], 61);
}

TEST_F(VgaOpsTest, LoadFontFillsSlotsInPlaneTwoAndLeavesTheirTails) {
  std::vector<uint8_t> font(512 * 16);
  for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>(i * 7 + 1);
  uint8_t* plane2 = Vga().memory.planes[2];
  // Glyph 256 starts at 256 * 32 = 2000h and fills 16 of its 32 bytes. The marked bytes are the
  // rest of its slot, which the load must not touch.
  for (uint32_t i = 0x2010; i < 0x2020; ++i) plane2[i] = 0xA5;

  AccessLogStart();
  LoadFont(0, 512, 16, 0, font.data());
  AccessLogStop();

  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(plane2[0x2000 + i], font[256 * 16 + i]);
  for (uint32_t i = 0x2010; i < 0x2020; ++i) EXPECT_EQ(plane2[i], 0xA5);
  EXPECT_EQ(plane2[65 * 32 + 3], font[65 * 16 + 3]);

  // Interrupts fence the two register switches; the copy runs between them.
  const PcAccess mask{PcAccess::Mask, 0, 0};
  const PcAccess unmask{PcAccess::Unmask, 0, 0};
  auto seq = [](uint16_t v) { return PcAccess{PcAccess::Out16, 0x3C4, v}; };
  auto gc = [](uint16_t v) { return PcAccess{PcAccess::Out16, 0x3CE, v}; };
  // The first group opens plane 2 for writing, with sequential addressing and the window at
  // A0000h. The second returns to planes 0 and 1, odd/even addressing and B8000h. In each, the
  // sequencer is held in reset (0100h) until 0300h releases it. The glyph bytes do not appear in
  // the log.
  const std::vector<PcAccess> expected = {
      mask,        seq(0x0100), seq(0x0402), seq(0x0704), seq(0x0300), gc(0x0204),
      gc(0x0005),  gc(0x0006),  unmask,      mask,        seq(0x0100), seq(0x0302),
      seq(0x0304), seq(0x0300), gc(0x0004),  gc(0x1005),  gc(0x0E06),  unmask};
  const std::vector<PcAccess> log = AccessLog();
  ASSERT_EQ(log.size(), expected.size());
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].kind, expected[i].kind) << i;
    EXPECT_EQ(log[i].port, expected[i].port) << i;
    EXPECT_EQ(log[i].value, expected[i].value) << i;
  }
}

TEST_F(VgaOpsTest, LoadFontWithNoGlyphsOnlySwitchesRegisters) {
  // The whole plane is compared, so a stray byte anywhere in it would show, not just one in the
  // first slot.
  const uint8_t* plane2 = Vga().memory.planes[2];
  const std::vector<uint8_t> before(plane2, plane2 + PlaneSize);
  const uint8_t none[1] = {0xFF};
  AccessLogStart();
  LoadFont(0, 0, 16, 0, none);
  AccessLogStop();
  EXPECT_EQ(AccessLog().size(), 18u);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), plane2));
}

TEST_F(VgaOpsTest, SetEightDotCharsClearsTheClockSelectThenSetsEightDotClocking) {
  const std::vector<PcAccess> log = Logged(SetEightDotChars);
  // The miscellaneous register is read at 3CCh but written at 3C2h. 67h becomes 63h, which clears
  // the clock select and keeps the other bits. The clocking mode changes only while the sequencer
  // is in reset, and is read first so that only bit 0 is added.
  const std::vector<PcAccess> expected = {
      {PcAccess::In8, 0x3CC, 0x67},  {PcAccess::Out8, 0x3C2, 0x63},
      {PcAccess::Mask, 0, 0},        {PcAccess::Out16, 0x3C4, 0x0100},
      {PcAccess::Out8, 0x3C4, 0x01}, {PcAccess::In8, 0x3C5, 0x00},
      {PcAccess::Out8, 0x3C5, 0x01}, {PcAccess::Out16, 0x3C4, 0x0300},
      {PcAccess::Unmask, 0, 0}};
  ASSERT_EQ(log.size(), expected.size());
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].kind, expected[i].kind) << i;
    EXPECT_EQ(log[i].port, expected[i].port) << i;
    EXPECT_EQ(log[i].value, expected[i].value) << i;
  }
  EXPECT_EQ(ReadSeq(0x01) & 0x01, 0x01);
  EXPECT_EQ(in8(0x3CC) & 0x0C, 0x00);
}

}  // namespace
