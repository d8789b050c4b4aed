// What the screen shows: snapshots of the whole-picture view, the palette screen and
// the font screen, compared with pixels computed here from the cells, colours and font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "pc/bios/default_palettes.h"
#include "pc/bios/rom_fonts.h"
#include "support/png_image.h"
#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

RunResult RunWithSnapshots(const TempDir& dir, const TestPicture& picture,
                           const std::string& keys) {
  WriteWholeFile(dir.File("t.xb"), XbinBytes(picture));
  std::filesystem::create_directory(dir.File("shots"));
  return RunVistrel(dir, {"--keys=" + keys, "--snapshot=" + dir.File("shots"), "t.xb"});
}

// Colours may be widened from 6 bits in more than one way; allow the difference.
bool SameColour(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -3 || d > 3) return false;
  }
  return true;
}

struct WholePictureCase {
  std::string name;
  uint8_t fontsize;
  bool chars512;
};

void PrintTo(const WholePictureCase& c, std::ostream* out) { *out << c.name; }

class WholePictureTest : public ::testing::TestWithParam<WholePictureCase> {};

// The picture is wider and taller than the screen, so every cell of the window is its
// own; attribute bit 7 is set on some cells (bright backgrounds with blinking off).
TEST_P(WholePictureTest, MatchesCellsPaletteAndFont) {
  const WholePictureCase& c = GetParam();
  const int chars = c.chars512 ? 512 : 256;
  const int rows = 400 / c.fontsize;
  TestPicture picture;
  picture.width = 90;
  picture.height = static_cast<uint16_t>(rows + 3);
  picture.fontsize = c.fontsize;
  picture.flags =
      PaletteFlag | FontFlag | CompressFlag | NonBlinkFlag | (c.chars512 ? Chars512Flag : 0);
  picture.palette = OwnPalette();
  picture.font = OwnFont(c.fontsize, chars);
  for (int line = 0; line < picture.height; ++line) {
    std::vector<uint8_t> cells = PatternLine(line, picture.width);
    for (size_t k = 1; k < cells.size(); k += 4) cells[k] |= 0x80;
    AppendLiteralRuns(picture.image, cells);
  }
  TempDir dir;
  const RunResult run = RunWithSnapshots(dir, picture, "x,esc");
  ASSERT_EQ(run.exit_code, 0);
  const auto shots = Snapshots(dir.File("shots"));
  ASSERT_GE(shots.size(), 2u);
  const RgbImage& screen = shots[1];  // the wait inside the picture view
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 400);
  int mismatches = 0;
  for (int r = 0; r < rows; ++r) {
    for (int col = 0; col < 80; ++col) {
      if (r == 0 && col == 0) continue;  // the cursor stands here
      const uint8_t ch = PatternChar(r, col);
      uint8_t attr = PatternAttr(r, col);
      if (col % 2 == 0) attr |= 0x80;
      const int glyph = ch + ((c.chars512 && (attr & 8)) ? 256 : 0);
      for (int y = 0; y < c.fontsize; ++y) {
        const uint8_t bits = GlyphRow(glyph, y);
        for (int x = 0; x < 8; ++x) {
          const int colour = (bits & (0x80 >> x)) ? (attr & 15) : (attr >> 4);
          const uint32_t want = Rgb(&picture.palette[static_cast<size_t>(3 * colour)]);
          const uint32_t got = screen.At(col * 8 + x, r * c.fontsize + y);
          if (!SameColour(want, got) && ++mismatches <= 5) {
            ADD_FAILURE() << "cell " << r << "," << col << " dot " << x << "," << y << ": want "
                          << std::hex << want << " got " << got;
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Viewer, WholePictureTest,
                         ::testing::Values(WholePictureCase{"Fontsize8", 8, false},
                                           WholePictureCase{"Fontsize14", 14, false},
                                           WholePictureCase{"Fontsize19", 19, false},
                                           WholePictureCase{"Fontsize32", 32, false},
                                           WholePictureCase{"Chars512", 16, true}),
                         [](const auto& case_info) { return case_info.param.name; });

// The image data under I, scrolled past its bottom-right corner: the adapter's own font
// 9 dots wide and its text-mode colours, the window at line 75, column 120.
TEST(ViewerImageData, ScrolledToTheCornerInDefaultFontAndColours) {
  TestPicture picture;
  picture.width = 200;
  picture.height = 100;
  for (int line = 0; line < 100; ++line) {
    const auto cells = PatternLine(line, 200);
    picture.image.insert(picture.image.end(), cells.begin(), cells.end());
  }
  std::string keys = "i";
  for (int i = 0; i < 130; ++i) keys += ",right";
  for (int i = 0; i < 90; ++i) keys += ",down";
  TempDir dir;
  const RunResult run = RunWithSnapshots(dir, picture, keys + ",esc");
  ASSERT_EQ(run.exit_code, 0);
  const auto shots = Snapshots(dir.File("shots"));
  ASSERT_EQ(shots.size(), 1u + 221u + 1u);
  const RgbImage& screen = shots[221];  // after the last arrow
  ASSERT_EQ(screen.width, 720);
  ASSERT_EQ(screen.height, 400);
  uint8_t dac[64][3];
  DefaultDac16(dac);
  // The text mode's attribute palette registers.
  const int palette_register[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  int mismatches = 0;
  for (int r = 0; r < 25; ++r) {
    for (int col = 0; col < 80; ++col) {
      if (r == 0 && col == 0) continue;  // the cursor stands here
      const uint8_t ch = PatternChar(75 + r, 120 + col);
      const uint8_t attr = PatternAttr(75 + r, 120 + col);
      for (int y = 0; y < 16; ++y) {
        const uint8_t bits = RomFont8x16[ch * 16 + y];
        for (int x = 0; x < 9; ++x) {
          const bool dot = x < 8 && (bits & (0x80 >> x));
          const int colour = dot ? (attr & 15) : ((attr >> 4) & 7);
          const uint32_t want = Rgb(dac[palette_register[colour]]);
          const uint32_t got = screen.At(col * 9 + x, r * 16 + y);
          if (!SameColour(want, got) && ++mismatches <= 5) {
            ADD_FAILURE() << "cell " << r << "," << col << " dot " << x << "," << y;
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(ViewerPaletteScreen, SwatchesInTheirFramesAndColours) {
  TestPicture picture;
  picture.flags = PaletteFlag;
  picture.palette = OwnPalette();
  picture.palette[0] = picture.palette[1] = picture.palette[2] = 0;  // entry 0 black
  TempDir dir;
  const RunResult run = RunWithSnapshots(dir, picture, "p,esc");
  ASSERT_EQ(run.exit_code, 0);
  const auto shots = Snapshots(dir.File("shots"));
  ASSERT_GE(shots.size(), 2u);
  const RgbImage& screen = shots[1];
  ASSERT_EQ(screen.width, 320);
  ASSERT_EQ(screen.height, 200);
  const uint32_t white = 0xFFFFFF, black = 0;
  for (int j = 0; j < 16; ++j) {
    SCOPED_TRACE(j);
    const int x0 = 4 + 40 * (j % 8), y0 = 49 + 56 * (j / 8);
    const uint32_t fill = Rgb(&picture.palette[static_cast<size_t>(3 * j)]);
    for (int i = 0; i < 32; ++i) {
      EXPECT_TRUE(SameColour(screen.At(x0 + i, y0), white));
      EXPECT_TRUE(SameColour(screen.At(x0 + i, y0 + 31), white));
      EXPECT_TRUE(SameColour(screen.At(x0, y0 + i), white));
      EXPECT_TRUE(SameColour(screen.At(x0 + 31, y0 + i), white));
      // Just outside the frame is background.
      EXPECT_TRUE(SameColour(screen.At(x0 - 1, y0 + i), black));
      EXPECT_TRUE(SameColour(screen.At(x0 + 32, y0 + i), black));
    }
    for (int y = y0 + 1; y < y0 + 31; ++y) {
      for (int x = x0 + 1; x < x0 + 31; ++x)
        ASSERT_TRUE(SameColour(screen.At(x, y), fill)) << x << "," << y;
    }
  }
  // The headings are white on black in their text rows: "XBIN PALETTE" in row 2, the
  // number 9 in text column 7 of row 12.
  auto white_in = [&](int column, int row, int columns) {
    int count = 0;
    for (int y = 8 * row; y < 8 * row + 8; ++y) {
      for (int x = 8 * column; x < 8 * (column + columns); ++x) count += screen.At(x, y) == white;
    }
    return count;
  };
  EXPECT_GT(white_in(14, 2, 12), 0);
  EXPECT_GT(white_in(7, 12, 1), 0);
  EXPECT_EQ(white_in(8, 12, 1), 0);
}

struct FontScreenCase {
  std::string name;
  uint8_t fontsize;
  bool chars512;
};

void PrintTo(const FontScreenCase& c, std::ostream* out) { *out << c.name; }

class FontScreenTest : public ::testing::TestWithParam<FontScreenCase> {};

// Every glyph of each part at its place: character n of part p at pixel row
// 64 + 32 r + y and byte column 7 + 2 col + 38 h, set dots white, clear dots black.
TEST_P(FontScreenTest, GlyphsAtTheirPlaces) {
  const FontScreenCase& c = GetParam();
  const int chars = c.chars512 ? 512 : 256;
  TestPicture picture;
  picture.fontsize = c.fontsize;
  picture.flags = FontFlag | (c.chars512 ? Chars512Flag : 0);
  picture.font = OwnFont(c.fontsize, chars);
  TempDir dir;
  const RunResult run = RunWithSnapshots(dir, picture, c.chars512 ? "f,esc,esc" : "f,esc");
  ASSERT_EQ(run.exit_code, 0);
  const auto shots = Snapshots(dir.File("shots"));
  ASSERT_GE(shots.size(), c.chars512 ? 3u : 2u);
  for (int part = 1; part <= chars / 256; ++part) {
    const RgbImage& screen = shots[static_cast<size_t>(part)];
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 480);
    for (int i = 0; i < 256; ++i) {
      const int glyph = 256 * (part - 1) + i;
      const int half = i / 128, r = (i % 128) / 16, col = i % 16;
      for (int y = 0; y < c.fontsize; ++y) {
        const uint8_t bits = GlyphRow(glyph, y);
        for (int x = 0; x < 8; ++x) {
          const uint32_t want = (bits & (0x80 >> x)) ? 0xFFFFFF : 0;
          const int px = 8 * (7 + 2 * col + 38 * half) + x, py = 64 + 32 * r + y;
          ASSERT_TRUE(SameColour(screen.At(px, py), want))
              << "part " << part << " glyph " << glyph << " dot " << x << "," << y;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Viewer, FontScreenTest,
                         ::testing::Values(FontScreenCase{"Fontsize8", 8, false},
                                           FontScreenCase{"Fontsize32Chars512", 32, true}),
                         [](const auto& case_info) { return case_info.param.name; });

// Character 65 of an 8-line font: pixel rows 192 to 199 at byte column 9; character
// 200 in the same rows at byte column 61.
TEST(ViewerFontScreen, CharacterPlacesNamedByTheLayout) {
  TestPicture picture;
  picture.fontsize = 8;
  picture.flags = FontFlag;
  picture.font.assign(8 * 256, 0);
  std::fill_n(picture.font.begin() + 65 * 8, 8, 0xFF);
  std::fill_n(picture.font.begin() + 200 * 8, 8, 0xFF);
  TempDir dir;
  ASSERT_EQ(RunWithSnapshots(dir, picture, "f,esc").exit_code, 0);
  const auto shots = Snapshots(dir.File("shots"));
  ASSERT_GE(shots.size(), 2u);
  const RgbImage& screen = shots[1];
  for (int y = 184; y < 208; ++y) {
    for (int x = 64; x < 88; ++x) {
      const bool inside = y >= 192 && y <= 199 && x >= 72 && x <= 79;
      ASSERT_EQ(screen.At(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
    for (int x = 480; x < 504; ++x) {
      const bool inside = y >= 192 && y <= 199 && x >= 488 && x <= 495;
      ASSERT_EQ(screen.At(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
  }
}

}  // namespace
