// Pixels worked out here from the cells, the font and the palette, against the render:
// the ninth dot of the line-drawing characters, the 512-character maps, blinking cells
// in either phase, bright backgrounds, enlargement. And the two ways of writing (one
// thread through libpng's rows, bands in parallel) giving the same pixels.
#include <gtest/gtest.h>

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

// Both ways of writing give the same pixels, and a range of lines is that part of the
// whole render.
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
        WaysCase{"BlinkingHalf512", 90, 60, 8, FontFlag | Chars512Flag, {"--blink-hidden"}}),
    [](const auto& case_info) { return case_info.param.name; });

}  // namespace
