// Pixels worked out here from the cells, the font and the palette, against the render:
// the ninth dot of the line-drawing characters, the 512-character maps, blinking cells
// in either phase, bright backgrounds, enlargement. And the ways of writing (the main
// thread alone, workers, bands of lines or of rows, each band unfiltered or with the up
// filter) giving the same pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "xb2png/xb2png_fixture.h"
#include "xbin/xbin_format.h"

namespace {

struct RenderOptions {
  bool nine_dots = false;
  bool ice = false;
  bool blink_hidden = false;
  int scale = 1;
};

// The cells of the picture below: line-drawing characters at both ends of their range
// and their neighbours, each with and without attribute bits 3 and 7.
std::vector<uint8_t> TestCells(int line) {
  const uint8_t characters[] = {0xBF, 0xC0, 0xC4, 0xDF, 0xE0, 'A', 0x00, 0xFF};
  const uint8_t attributes[] = {0x1E, 0x97, 0x4F, 0xC8, 0x0A, 0xF1, 0x38, 0x85};
  std::vector<uint8_t> cells;
  for (int i = 0; i < 8; ++i) {
    cells.push_back(characters[i]);
    cells.push_back(static_cast<uint8_t>(attributes[(i + line) % 8] ^ (line ? 0x08 : 0)));
  }
  return cells;
}

TestPicture CellPicture(uint8_t flags) {
  TestPicture picture;
  picture.width = 8;
  picture.height = 2;
  picture.fontsize = 16;
  picture.flags = flags | PaletteFlag | FontFlag;
  picture.palette = OwnPalette();
  picture.font = OwnFont(16, (flags & Chars512Flag) ? 512 : 256);
  // Every glyph's last dot set on some rows, so the ninth column shows what it copies.
  for (size_t i = 0; i < picture.font.size(); i += 3) picture.font[i] |= 1;
  for (int line = 0; line < 2; ++line) {
    const auto cells = TestCells(line);
    picture.image.insert(picture.image.end(), cells.begin(), cells.end());
  }
  return picture;
}

// The screen's colour of one dot (x from 0 to 8 in the cell, y its scan line).
uint32_t ExpectedDot(const TestPicture& picture, int line, int column, int x, int y,
                     const RenderOptions& options) {
  const uint8_t c = picture.image[static_cast<size_t>(2 * (line * picture.width + column))];
  const uint8_t a = picture.image[static_cast<size_t>(2 * (line * picture.width + column) + 1)];
  const int glyph = c + ((picture.flags & Chars512Flag) && (a & 0x08) ? 256 : 0);
  const uint8_t bits = picture.font[static_cast<size_t>(glyph * picture.fontsize + y)];
  const bool blinking = !(picture.flags & NonBlinkFlag) && !options.ice;
  bool set = x < 8 ? (bits & (0x80 >> x)) != 0 : c >= 0xC0 && c <= 0xDF && (bits & 1);
  if (blinking && (a & 0x80) && options.blink_hidden) set = false;
  const int background = blinking ? (a >> 4) & 7 : a >> 4;
  const int colour = set ? (a & 15) : background;
  return Rgb(&picture.palette[static_cast<size_t>(3 * colour)]);
}

struct PixelCase {
  std::string name;
  uint8_t flags;
  RenderOptions options;
};

void PrintTo(const PixelCase& c, std::ostream* out) { *out << c.name; }

class PixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelTest, EveryDotAsWorkedOutFromCellsFontAndPalette) {
  const PixelCase& c = GetParam();
  const TestPicture picture = CellPicture(c.flags);
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"), XbinBytes(picture));
  std::vector<std::string> args = {"--scale=" + std::to_string(c.options.scale)};
  if (c.options.nine_dots) args.push_back("--dots=9");
  if (c.options.ice) args.push_back("--ice");
  if (c.options.blink_hidden) args.push_back("--blink-hidden");
  args.insert(args.end(), {"t.xb", "t.png"});
  const RunResult run = RunXb2png(dir, args);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const RgbImage png = ReadRender(dir.File("t.png"));
  const int dots = c.options.nine_dots ? 9 : 8;
  const int scale = c.options.scale;
  ASSERT_EQ(png.width, 8 * dots * scale);
  ASSERT_EQ(png.height, 2 * 16 * scale);
  int mismatches = 0;
  for (int py = 0; py < png.height; ++py) {
    for (int px = 0; px < png.width; ++px) {
      const int x = px / scale;
      const int y = py / scale;
      const uint32_t want = ExpectedDot(picture, y / 16, x / dots, x % dots, y % 16, c.options);
      if (png.At(px, py) != want && ++mismatches <= 5) {
        ADD_FAILURE() << "pixel " << px << "," << py << ": want " << std::hex << want << " got "
                      << png.At(px, py);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, PixelTest,
    ::testing::Values(PixelCase{"EightDotsBlinkingVisible", 0, {}},
                      PixelCase{"NineDotsLineGraphics", NonBlinkFlag, {true, false, false, 1}},
                      PixelCase{"Chars512MapByAttributeBit3", NonBlinkFlag | Chars512Flag, {}},
                      PixelCase{"Chars512BlinkingNineDots", Chars512Flag, {true, false, false, 1}},
                      PixelCase{"IceBrightBackgrounds", 0, {false, true, false, 1}},
                      PixelCase{"BlinkHidden", 0, {false, false, true, 1}},
                      PixelCase{
                          "BlinkHiddenWithoutBlinking", NonBlinkFlag, {false, false, true, 1}},
                      PixelCase{"ScaleThreeNineDots", 0, {true, false, false, 3}}),
    [](const auto& case_info) { return case_info.param.name; });

struct WaysCase {
  std::string name;
  int width;
  int height;
  uint8_t fontsize;
  uint8_t flags;
  std::vector<std::string> args;
};

void PrintTo(const WaysCase& c, std::ostream* out) { *out << c.name; }

class WaysTest : public ::testing::TestWithParam<WaysCase> {};

// The main thread alone and workers give the same PNG, byte for byte, and a range of
// lines is that part of the whole render.
TEST_P(WaysTest, OneThreadAndBandsGiveTheSamePixels) {
  const WaysCase& c = GetParam();
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"),
                 XbinBytes(ArtPicture(c.width, c.height, c.fontsize, c.flags, 3)));
  std::vector<std::string> one = {"--jobs=1", "t.xb", "one.png"};
  std::vector<std::string> bands = {"--jobs=4", "t.xb", "bands.png"};
  std::vector<std::string> part = {"--jobs=3", "--lines=3:" + std::to_string(c.height - 5), "t.xb",
                                   "part.png"};
  for (auto* args : {&one, &bands, &part}) {
    args->insert(args->begin(), c.args.begin(), c.args.end());
    const RunResult run = RunXb2png(dir, *args);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  }
  EXPECT_TRUE(ReadWholeFile(dir.File("one.png")) == ReadWholeFile(dir.File("bands.png")));
  const RgbImage single = ReadRender(dir.File("one.png"));
  const RgbImage banded = ReadRender(dir.File("bands.png"));
  EXPECT_EQ(banded.width, single.width);
  EXPECT_EQ(banded.height, single.height);
  EXPECT_TRUE(banded.rgb == single.rgb);
  const RgbImage lines = ReadRender(dir.File("part.png"));
  const int line_height = single.height / c.height;
  ASSERT_EQ(lines.height, (c.height - 5) * line_height);
  EXPECT_EQ(FirstDifference(single, 0, 3 * line_height, lines, lines.width, lines.height), "");
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, WaysTest,
    ::testing::Values(
        WaysCase{"ManyBandsOfTallLines", 300, 120, 32, FontFlag | CompressFlag, {}},
        WaysCase{"WideThinLines", 3000, 90, 1, FontFlag | PaletteFlag | CompressFlag, {}},
        WaysCase{"OddWidthEnlarged", 1, 40, 16, 0, {"--dots=9", "--scale=3"}},
        WaysCase{"BlinkingHalf512", 90, 60, 8, FontFlag | Chars512Flag, {"--blink-hidden"}},
        // Lines whose rows fill half the window and more: the up filter tried as well.
        WaysCase{"WideLinesTriedWithTheUpFilter", 700, 30, 16, CompressFlag, {}},
        // A line of 2.4 MB of rows, in bands of part of a line, the up filter tried.
        WaysCase{"LinesSplitIntoBands", 1200, 6, 16, CompressFlag, {"--scale=4"}},
        // Too little memory for the usual bands: bands of a few rows, on one thread.
        WaysCase{"BandsOfAFewRowsInLittleMemory", 2000, 7, 16, 0, {"--memory=2M"}},
        WaysCase{"FastUnfiltered", 700, 30, 16, CompressFlag, {"--fast"}}),
    [](const auto& case_info) { return case_info.param.name; });

// The filter type of each row of the PNG at `path`, from its IDAT data inflated.
std::set<int> RowFilters(const std::string& path) {
  const std::vector<uint8_t> png = ReadWholeFile(path);
  std::vector<uint8_t> deflated;
  uint32_t width = 0;
  uint32_t height = 0;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 |
                            uint32_t{png[at + 2]} << 8 | png[at + 3];
    const uint8_t* data = png.data() + at + 8;
    if (std::memcmp(png.data() + at + 4, "IHDR", 4) == 0) {
      width = uint32_t{data[0]} << 24 | uint32_t{data[1]} << 16 | uint32_t{data[2]} << 8 | data[3];
      height = uint32_t{data[4]} << 24 | uint32_t{data[5]} << 16 | uint32_t{data[6]} << 8 | data[7];
    }
    if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0) {
      deflated.insert(deflated.end(), data, data + length);
    }
    at += 12 + length;
  }
  const size_t row = (width + 1) / 2 + 1;
  std::vector<uint8_t> rows(row * height);
  uLongf size = rows.size();
  if (uncompress(rows.data(), &size, deflated.data(), deflated.size()) != Z_OK ||
      size != rows.size()) {
    return {};
  }
  std::set<int> filters;
  for (uint32_t y = 0; y < height; ++y) filters.insert(rows[y * row]);
  return filters;
}

// Lines whose rows fill the deflate window, in two bands: diagonal strokes, which the up
// filter takes best, over noise, which it does not. Each band keeps the smaller way, and
// the pixels are those of the unfiltered --fast render.
TEST(Filters, EachBandUnfilteredOrUpWhicheverIsSmaller) {
  TestPicture picture;
  picture.width = 700;
  picture.height = 48;
  picture.fontsize = 16;
  uint32_t noise = 7;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const bool strokes = y < 24;
      picture.image.push_back(static_cast<uint8_t>(strokes ? (x * 7 + y * 3) % 256 : 0xB1));
      picture.image.push_back(
          static_cast<uint8_t>(strokes ? static_cast<uint32_t>((x / 5 + y) % 128) : noise >> 24));
    }
  }
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"), XbinBytes(picture));
  ASSERT_EQ(RunXb2png(dir, {"t.xb", "best.png"}).exit_code, 0);
  ASSERT_EQ(RunXb2png(dir, {"--fast", "t.xb", "fast.png"}).exit_code, 0);
  EXPECT_EQ(RowFilters(dir.File("best.png")), (std::set<int>{0, 2}));
  EXPECT_EQ(RowFilters(dir.File("fast.png")), (std::set<int>{0}));
  EXPECT_TRUE(ReadRender(dir.File("best.png")).rgb == ReadRender(dir.File("fast.png")).rgb);
  EXPECT_LT(std::filesystem::file_size(dir.File("best.png")),
            std::filesystem::file_size(dir.File("fast.png")));
}

}  // namespace
