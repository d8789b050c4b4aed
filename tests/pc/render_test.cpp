// Frames worked out from the cells, the glyphs and the default colours by the test
// itself, against what the renderer makes of the adapter's state.
#include <gtest/gtest.h>

#include <vector>

#include "pc/bios/video_bios.h"
#include "pc/display_window.h"
#include "pc/pc.h"
#include "pc/render/render.h"
#include "pc/vga/adapter.h"
#include "support/pc_test_util.h"

namespace {

// The 16 colours of the text mode's default palette.
const uint32_t Black = Rgb6(0, 0, 0);
const uint32_t Blue = Rgb6(0, 0, 42);
const uint32_t Grey = Rgb6(42, 42, 42);
const uint32_t BrightBlue = Rgb6(21, 21, 63);
const uint32_t BrightRed = Rgb6(63, 21, 21);
const uint32_t Yellow = Rgb6(63, 63, 21);
const uint32_t White = Rgb6(63, 63, 63);

// One glyph of 16 identical rows.
void LoadGlyph(uint16_t slot, uint8_t bits) {
  // The slot is the character code, and the glyph replaces the ROM font's until the next mode set
  // loads the font again.
  const std::vector<uint8_t> rows(16, bits);
  PutGlyphs(slot, 1, 16, rows.data());
}

// By default blinking characters are in their visible phase and the cursor is hidden, so a test
// sees neither unless it asks.
Frame Render(bool blink_visible = true, bool cursor = false) {
  Frame frame;
  RenderFrame(Vga(), blink_visible, cursor, frame);
  return frame;
}

// Pixels lie row by row: (17, 14) in a frame 720 wide is index 14 * 720 + 17 = 10097. Both
// coordinates must lie inside the frame.
uint32_t At(const Frame& f, int x, int y) { return f.pixels[static_cast<size_t>(y * f.width + x)]; }

class RenderTest : public ::testing::Test {
 protected:
  // The adapter is shared by the tests, so fonts, registers and cells changed by one are undone
  // here before the next.
  void SetUp() override { BiosSetVideoMode(3); }
};

TEST_F(RenderTest, NineDotCellsShowABlankNinthColumnAndEightDotCellsDropIt) {
  // 81h lights only the first and last dots, which marks both edges of the cell.
  LoadGlyph('A', 0x81);
  PutCell(0, 0, 'A', 0x1E);
  PutCell(0, 1, 'A', 0x1E);
  Frame nine = Render();
  ASSERT_EQ(nine.width, 720);
  ASSERT_EQ(nine.height, 400);
  const uint32_t expected9[18] = {Yellow, Blue, Blue, Blue, Blue, Blue, Blue, Yellow, Blue,
                                  Yellow, Blue, Blue, Blue, Blue, Blue, Blue, Yellow, Blue};
  for (int x = 0; x < 18; ++x) EXPECT_EQ(At(nine, x, 5), expected9[x]) << x;

  // The clock select and the character width change together, and the frame goes from 80 * 9 = 720
  // dots to 80 * 8 = 640.
  WriteMiscOutput(static_cast<uint8_t>(ReadMiscOutput() & ~0x0C));  // 25.175 MHz
  WriteSeq(0x01, static_cast<uint8_t>(ReadSeq(0x01) | 0x01));       // 8-dot characters
  Frame eight = Render();
  ASSERT_EQ(eight.width, 640);
  // With no ninth column the last dot of cell 0 and the first of cell 1 touch, at x = 7 and 8.
  const uint32_t expected8[16] = {Yellow, Blue, Blue, Blue, Blue, Blue, Blue, Yellow,
                                  Yellow, Blue, Blue, Blue, Blue, Blue, Blue, Yellow};
  for (int x = 0; x < 16; ++x) EXPECT_EQ(At(eight, x, 5), expected8[x]) << x;
}

TEST_F(RenderTest, LineGraphicsCopyTheEighthDotOnlyForC0ToDF) {
  struct Case {
    uint8_t c;
    bool copies;
  };
  // The codes sit on both sides of each end of the range, with C4h inside it.
  const Case cases[] = {{0xBF, false}, {0xC0, true}, {0xC4, true}, {0xDF, true}, {0xE0, false}};
  for (unsigned i = 0; i < 5; ++i) {
    // Only the eighth dot is lit, so a lit ninth dot can come only from the copy.
    LoadGlyph(cases[i].c, 0x01);
    PutCell(0, i, cases[i].c, 0x07);
  }
  Frame frame = Render();
  for (unsigned i = 0; i < 5; ++i) {
    // Cell 2 starts at x = 18, so its eighth dot is at 25 and its ninth at 26.
    const int ninth = static_cast<int>(i) * 9 + 8;
    EXPECT_EQ(At(frame, ninth - 1, 0), Grey);
    EXPECT_EQ(At(frame, ninth, 0), cases[i].copies ? Grey : Black) << std::hex << int(cases[i].c);
  }
  // Reading 3DAh makes the next write to 3C0h an index. 30h selects register 10h with bit 5 kept
  // set, as the screen would otherwise go black. The value 08h leaves blinking on and clears bit
  // 2, line graphics.
  in8(0x3DA);  // line graphics off: the ninth column is background for every character
  out8(0x3C0, 0x30);
  out8(0x3C0, 0x08);
  frame = Render();
  EXPECT_EQ(At(frame, 2 * 9 + 8, 0), Black);
}

TEST_F(RenderTest, AttributeBitThreeSelectsTheSecondMapAndStillBrightens) {
  std::vector<uint8_t> font(512 * 16, 0);
  for (size_t y = 0; y < 16; ++y) {
    // The two halves of the glyph are lit in different maps, so the lit side tells which map a
    // cell used.
    font['A' * 16 + y] = 0xF0;
    font[(256 + 'A') * 16 + y] = 0x0F;
  }
  // Slot 256 starts at 256 * 32 = 8192 bytes, so the second half of the font lands in the map that
  // attribute bit 3 selects below.
  PutGlyphs(0, 512, 16, font.data());
  WriteSeq(0x03, 0x20);  // attribute bit 3 = 1 takes map 4, the second 8 KiB
  PutCell(0, 0, 'A', 0x07);
  PutCell(0, 1, 'A', 0x0F);
  Frame frame = Render();
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(At(frame, x, 3), x < 4 ? Grey : Black) << x;
    EXPECT_EQ(At(frame, 9 + x, 3), x < 4 ? Black : White) << x;
  }
  // Without the map select both cells take map 0.
  WriteSeq(0x03, 0x00);
  frame = Render();
  EXPECT_EQ(At(frame, 9, 3), White);
  EXPECT_EQ(At(frame, 9 + 4, 3), Black);
}

TEST_F(RenderTest, CharacterHeightEightShowsFiftyRows) {
  std::vector<uint8_t> block(8, 0xFF);
  PutGlyphs(0xDB, 1, 8, block.data());
  // The low five bits hold the height less one. The upper three belong to other settings and are
  // kept.
  WriteCrtc(0x09, static_cast<uint8_t>((ReadCrtc(0x09) & 0xE0) | 7));  // 8 scan lines
  PutCell(1, 0, 0xDB, 0x0C);
  PutCell(49, 79, 0xDB, 0x0C);
  Frame frame = Render();
  ASSERT_EQ(frame.height, 400);
  EXPECT_EQ(At(frame, 0, 7), Black);
  EXPECT_EQ(At(frame, 0, 8), BrightRed);
  EXPECT_EQ(At(frame, 0, 15), BrightRed);
  EXPECT_EQ(At(frame, 0, 16), Black);
  EXPECT_EQ(At(frame, 79 * 9, 392), BrightRed);
  EXPECT_EQ(At(frame, 79 * 9 + 7, 399), BrightRed);
}

TEST_F(RenderTest, AttributeBitSevenBlinksOrSelectsBrightBackgrounds) {
  LoadGlyph('B', 0xFF);
  // With blinking on, 9Ch is background 1 and foreground 12. With it off, bit 7 joins the
  // background, which becomes 9, bright blue. Dot 8 shows the background in both cases, because
  // 'B' is outside C0h to DFh.
  PutCell(0, 0, 'B', 0x9C);  // bit 7, background 1, foreground 12
  EXPECT_EQ(At(Render(true), 0, 0), BrightRed);
  EXPECT_EQ(At(Render(false), 0, 0), Blue);  // hidden phase: background only
  EXPECT_EQ(At(Render(false), 8, 0), Blue);
  WriteAttr(0x10, static_cast<uint8_t>(ReadAttr(0x10) & ~0x08));  // bright backgrounds
  EXPECT_EQ(At(Render(false), 0, 0), BrightRed);
  EXPECT_EQ(At(Render(false), 8, 0), BrightBlue);
}

TEST_F(RenderTest, CursorCoversItsScanLinesOfTheCellAtItsLocation) {
  // A space has no lit dots, so yellow in this cell can come only from the cursor.
  PutCell(0, 1, ' ', 0x1E);
  BiosSetCursorPosition(0, 1);
  const Frame frame = Render(true, true);
  EXPECT_EQ(At(frame, 9, 12), Blue);
  EXPECT_EQ(At(frame, 9, 13), Yellow);
  EXPECT_EQ(At(frame, 17, 14), Yellow);
  EXPECT_EQ(At(frame, 9, 15), Blue);
  EXPECT_EQ(At(Render(true, false), 9, 13), Blue);
}

TEST_F(RenderTest, StartAddressAndOffsetChooseTheMemoryShown) {
  PutCell(1, 0, 0, 0x40);  // red background, one row down
  out16(0x3D4, 0x500D);    // start at memory address counter 80: row 1
  EXPECT_EQ(At(Render(), 0, 0), Rgb6(42, 0, 0));
  // The start goes back to 0 first, so that only the pitch decides what row 1 shows.
  out16(0x3D4, 0x000D);
  out16(0x3D4, 0x5013);  // a pitch of 160 cells: row 1 comes from memory row 2
  PutCell(2, 0, 0, 0x20);
  EXPECT_EQ(At(Render(), 0, 16), Rgb6(0, 42, 0));
}

TEST(RenderGraphicsTest, Mode13hShowsOneDacEntryPerByte) {
  BiosSetVideoMode(0x13);
  // Neighbouring bytes go to different planes in chain-4, so the black pixels on both sides show
  // that the store reached one pixel only.
  MemWrite(0xA0000 + 10 * 320 + 7, 40);
  MemWrite(0xA0000 + 199 * 320 + 319, 15);
  Frame frame = Render();
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 200);
  EXPECT_EQ(At(frame, 7, 10), Rgb6(63, 0, 0));
  EXPECT_EQ(At(frame, 6, 10), Black);
  EXPECT_EQ(At(frame, 8, 10), Black);
  EXPECT_EQ(At(frame, 319, 199), White);
}

TEST(RenderGraphicsTest, Mode12hPlainStoresShowColourFifteen) {
  BiosSetVideoMode(0x12);
  // After the mode set a plain store reaches all four planes, so each set bit gives colour 15.
  // Byte 2 of the line covers x = 16 to 23, with bit 7 leftmost.
  MemWrite(0xA0000 + 5 * 80 + 2, 0x81);
  MemWrite(0xA0000 + 479 * 80 + 79, 0x01);
  Frame frame = Render();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  EXPECT_EQ(At(frame, 16, 5), White);
  EXPECT_EQ(At(frame, 17, 5), Black);
  EXPECT_EQ(At(frame, 23, 5), White);
  EXPECT_EQ(At(frame, 639, 479), White);
}

TEST(RenderGraphicsTest, TheScreenIsBlackWhileThePaletteIsBeingLoaded) {
  BiosSetVideoMode(0x12);
  MemWrite(0xA0000, 0xFF);
  in8(0x3DA);
  out8(0x3C0, 0x00);  // palette address source cleared
  EXPECT_EQ(At(Render(), 0, 0), Black);
  // The port still expects data after the index write above, so this 0 goes into palette register
  // 0. The next write is then an index again, and 20h turns the display back on.
  out8(0x3C0, 0x00);
  out8(0x3C0, 0x20);
  EXPECT_EQ(At(Render(), 0, 0), White);
}

}  // namespace
