// BIOS mode sets: every register of the mode's row, default colours, cleared memory,
// the ROM font, the cursor and the BIOS data.
#include <gtest/gtest.h>

#include "pc/bios/mode_table.h"
#include "pc/bios/video_bios.h"
#include "pc/display_window.h"
#include "pc/pc.h"
#include "pc/render/render.h"
#include "pc/vga/adapter.h"
#include "support/pc_test_util.h"

namespace {

TEST(ModeSetTest, EachModeLeavesItsRowInTheRegisters) {
  // The modes run back to back on one adapter, so each mode set must also overwrite what the mode
  // before it left in the registers.
  for (const uint8_t mode : {uint8_t{0x12}, uint8_t{0x03}, uint8_t{0x13}}) {
    // Start from a disturbed adapter: protected CRTC, odd attribute flip-flop.
    out16(0x3D4, 0x8011);
    // Index 10h has bit 5 clear, so this write also turns the palette address source off. The
    // AttrPaletteSource check below therefore needs the mode set to turn it on again.
    out8(0x3C0, 0x10);
    BiosSetVideoMode(mode);
    const ModeRow* row = FindModeRow(mode);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(in8(0x3CC), row->misc_output) << int(mode);
    for (uint8_t i = 0; i < SeqRegisterCount; ++i)
      EXPECT_EQ(ReadSeq(i), row->seq[i]) << int(mode) << " seq " << int(i);
    for (uint8_t i = 0; i < CrtRegisterCount; ++i)
      EXPECT_EQ(ReadCrtc(i), row->crtc[i]) << int(mode) << " crtc " << int(i);
    for (uint8_t i = 0; i < GcRegisterCount; ++i)
      EXPECT_EQ(ReadGc(i), row->gc[i]) << int(mode) << " gc " << int(i);
    for (uint8_t i = 0; i < AttrRegisterCount; ++i)
      EXPECT_EQ(ReadAttr(i), row->attr[i]) << int(mode) << " attr " << int(i);
    EXPECT_TRUE(Vga().attr.index & AttrPaletteSource);
    EXPECT_EQ(BiosCurrentMode(), mode);
  }
}

// The test above takes its expected values from FindModeRow, so a wrong row would still pass
// there. These literals pin the row itself.
TEST(ModeSetTest, RowsCarryTheAdaptersKnownSettings) {
  // Values a program relies on, stated independently of the table.
  EXPECT_EQ(FindModeRow(0x03)->crtc[0x09], 0x4F);          // 16 scan lines per row
  // Bits 2-3 are the clock select.
  EXPECT_EQ(FindModeRow(0x03)->misc_output & 0x0C, 0x04);  // 28 MHz for 9-dot characters
  EXPECT_EQ(FindModeRow(0x03)->attr[0x06], 0x14);          // colour 6 takes DAC entry 20
  EXPECT_EQ(FindModeRow(0x13)->seq[0x04] & 0x08, 0x08);    // chain-4
  EXPECT_EQ(FindModeRow(0x12)->gc[0x06] & 0x0C, 0x04);     // A0000h, 64 KiB
  EXPECT_EQ(FindModeRow(0x07), nullptr);
}

TEST(ModeSetTest, DefaultColoursOfTheSixteenAndTheTwoHundredFiftySixColourModes) {
  // Components are 6-bit, 0 to 63. In the 16-colour modes bits 0-2 of the entry number add 42 to
  // blue, green and red, and bits 3-5 add 21. Entry 20 is 010100b, so red gets 42 and green 21.
  // Entry 57 is 111001b, which gives 21, 21, 63.
  struct Case {
    uint8_t mode, entry, r, g, b;
  };
  const Case cases[] = {
      {0x03, 20, 42, 21, 0},  {0x03, 7, 42, 42, 42}, {0x03, 56, 21, 21, 21},
      {0x03, 63, 63, 63, 63}, {0x03, 64, 0, 0, 0},   {0x12, 57, 21, 21, 63},
      {0x13, 6, 42, 21, 0},   {0x13, 8, 21, 21, 21}, {0x13, 16, 0, 0, 0},
      {0x13, 31, 63, 63, 63}, {0x13, 32, 0, 0, 63},  {0x13, 40, 63, 0, 0},
      {0x13, 56, 31, 31, 63}, {0x13, 104, 0, 0, 28}, {0x13, 247, 11, 12, 16},
      {0x13, 255, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The mode is set anew for each case because the modes load different colours into the same
    // entry: 56 is dark grey in mode 03h but a light blue in mode 13h.
    BiosSetVideoMode(c.mode);
    uint8_t rgb[3];
    ReadDac(c.entry, rgb);
    EXPECT_EQ(rgb[0], c.r) << int(c.mode) << " entry " << int(c.entry);
    EXPECT_EQ(rgb[1], c.g) << int(c.mode) << " entry " << int(c.entry);
    EXPECT_EQ(rgb[2], c.b) << int(c.mode) << " entry " << int(c.entry);
  }
}

TEST(ModeSetTest, TextColourSixShowsDacEntryTwenty) {
  BiosSetVideoMode(3);
  // The index goes out once, then red, green and blue follow through the data port in that order.
  out8(0x3C8, 20);
  for (const uint8_t v : {uint8_t{10}, uint8_t{20}, uint8_t{30}}) out8(0x3C9, v);
  PutCell(0, 0, 0x00, 0x60);  // glyph 0 is empty: the whole cell is background 6
  Frame frame;
  RenderFrame(Vga(), true, false, frame);
  EXPECT_EQ(frame.pixels[0], Rgb6(10, 20, 30));
  EXPECT_EQ(frame.pixels[8 + 15 * 720], Rgb6(10, 20, 30));
}

TEST(ModeSetTest, TextModeIsClearedWithTheRomFontInMapZero) {
  BiosSetVideoMode(0x13);
  // This leaves a byte in display memory that a mode set without clearing could carry into the
  // text page.
  MemWrite(0xA0000, 9);
  BiosSetVideoMode(3);
  // The offsets are the first two cells and the last one: (80 * 25 - 1) * 2 = 3998.
  for (uint32_t offset : {0u, 2u, 3998u}) {
    EXPECT_EQ(MemRead(0xB8000 + offset), ' ');
    EXPECT_EQ(MemRead(0xB8000 + offset + 1), 0x07);
  }
  // Glyph 1, the smiley, in its 32-byte slot.
  const uint8_t smiley[16] = {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD,
                              0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Vga().memory.planes[2][32 + i], smiley[i]);
  // Starting from 9 makes the test fail if the call leaves its outputs untouched.
  uint8_t row = 9, column = 9;
  BiosGetCursorPosition(row, column);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(BiosColumns(), 80);
  EXPECT_EQ(BiosRows(), 25);
  EXPECT_EQ(BiosReadDisplayCombination(), 0x1A);
}

TEST(ModeSetTest, CursorPositionAndShapeReachTheCrtc) {
  BiosSetVideoMode(3);
  BiosSetCursorPosition(2, 5);
  // The location counts cells, not bytes: 165 is 00h in register 0Eh and A5h in 0Fh.
  EXPECT_EQ((ReadCrtc(0x0E) << 8) | ReadCrtc(0x0F), 2 * 80 + 5);
  // Bit 5 of the start register switches the cursor off, so it has to arrive unmasked.
  BiosSetCursorShape(0x20, 0x0F);
  EXPECT_EQ(ReadCrtc(0x0A), 0x20);
  EXPECT_EQ(ReadCrtc(0x0B), 0x0F);
}

}  // namespace
