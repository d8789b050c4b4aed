// The console's screen sink in direct video and through the BIOS teletype.
#include <gtest/gtest.h>

#include <string_view>

#include "common/screen_console.h"
#include "pc/bios/rom_fonts.h"
#include "pc/bios/video_bios.h"
#include "pc/display_window.h"
#include "pc/vga/adapter.h"
#include "support/pc_test_util.h"

namespace {

void Put(std::string_view text) {
  for (char c : text) ScreenPutByte(static_cast<uint8_t>(c));
}

uint8_t CharAt(unsigned row, unsigned column) { return MemRead(0xB8000 + 2 * (row * 80 + column)); }
uint8_t AttrAt(unsigned row, unsigned column) { return MemRead(0xB8001 + 2 * (row * 80 + column)); }

TEST(ScreenConsoleTest, DirectVideoStoresWithTheAttributeAndActsOnControls) {
  TextMode3();
  SetTextColor(0x8E);  // blink kept as given
  SetTextBackground(1);
  EXPECT_EQ(TextAttribute(), 0x9E);
  Put("ab\bc\r\nd\x07");
  EXPECT_EQ(CharAt(0, 0), 'a');
  EXPECT_EQ(CharAt(0, 1), 'c');
  EXPECT_EQ(AttrAt(0, 1), 0x9E);
  EXPECT_EQ(CharAt(1, 0), 'd');
  EXPECT_EQ(CharAt(1, 1), ' ');  // the bell is not a glyph
  ScreenPutByte(0xC4);           // every other byte is its glyph
  EXPECT_EQ(CharAt(1, 1), 0xC4);
  uint8_t row = 0, column = 0;
  BiosGetCursorPosition(row, column);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 2);
  TextMode3();
  EXPECT_EQ(TextAttribute(), 0x07);
  EXPECT_TRUE(DirectVideo());
}

TEST(ScreenConsoleTest, TheLastLineFeedScrollsTheWindowAndWrapsLongLines) {
  TextMode3();
  GotoXY(1, 1);
  Put("top");
  GotoXY(80, 25);
  Put("xy");  // x fills the last cell, y wraps and scrolls
  EXPECT_EQ(CharAt(0, 0), ' ');
  EXPECT_EQ(CharAt(23, 79), 'x');
  EXPECT_EQ(CharAt(24, 0), 'y');
  EXPECT_EQ(AttrAt(24, 1), 0x07);
}

TEST(ScreenConsoleTest, WithoutDirectVideoTextIsDrawnInGraphicsModes) {
  TextMode3();
  SetDirectVideo(false);
  BiosSetVideoMode(0x13);
  SetTextColor(1);
  Put("\r\nA");
  // Text row 1, column 0 of 8x8 cells: pixel rows 8 to 15.
  for (unsigned y = 0; y < 8; ++y) {
    const uint8_t bits = RomFont8x8['A' * 8 + y];
    for (unsigned x = 0; x < 8; ++x) {
      EXPECT_EQ(MemRead(0xA0000 + (8 + y) * 320 + x), (bits & (0x80 >> x)) ? 1 : 0)
          << x << "," << y;
    }
  }
  BiosSetVideoMode(0x12);
  SetTextColor(15);
  Put("A");
  for (unsigned y = 0; y < 16; ++y) EXPECT_EQ(MemRead(0xA0000 + y * 80), RomFont8x16['A' * 16 + y]);
  TextMode3();
}

TEST(ScreenConsoleTest, TeletypeScrollsGraphicsScreensAtTheBottom) {
  BiosSetVideoMode(0x12);
  BiosSetCursorPosition(29, 0);
  BiosWriteTeletype('A', 15);
  BiosWriteTeletype('\n', 15);
  // The glyph moved up one text row of 16 pixel rows; its old place is clear.
  for (unsigned y = 0; y < 16; ++y) {
    EXPECT_EQ(MemRead(0xA0000 + (28 * 16 + y) * 80), RomFont8x16['A' * 16 + y]);
    EXPECT_EQ(MemRead(0xA0000 + (29 * 16 + y) * 80), 0);
  }
}

}  // namespace
