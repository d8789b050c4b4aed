// Renders against the viewer's own screens: a crop of the PNG at the window the viewer
// shows equals its headless snapshot of the X screen (the whole picture) or, for pictures
// in the default font and colours, of the I screen (the image data, 9-dot characters),
// at each scroll position the keys reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "xb2png/xb2png_fixture.h"
#include "xbin/xbin_format.h"

namespace {

struct ScreenCase {
  std::string name;
  int width;
  int height;
  uint8_t fontsize;
  uint8_t flags;
  char screen;        // 'x' or 'i'
  std::string moves;  // one letter a key: l, r, u, d
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class ScreenMatchTest : public ::testing::TestWithParam<ScreenCase> {};

std::string KeysFor(const ScreenCase& c) {
  std::string keys(1, c.screen);
  for (char move : c.moves) {
    keys += move == 'l' ? ",left" : move == 'r' ? ",right" : move == 'u' ? ",up" : ",down";
  }
  return keys + ",esc";
}

TEST_P(ScreenMatchTest, CropsEqualTheViewersSnapshots) {
  const ScreenCase& c = GetParam();
  const TestPicture picture = ArtPicture(c.width, c.height, c.fontsize, c.flags, c.width);
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"), XbinBytes(picture));
  std::filesystem::create_directory(dir.File("shots"));
  const RunResult view =
      RunVistrel(dir, {"--keys=" + KeysFor(c), "--snapshot=" + dir.File("shots"), "t.xb"});
  ASSERT_EQ(view.exit_code, 0) << view.out;
  const bool image_data = c.screen == 'i';
  std::vector<std::string> args = {"t.xb", "t.png"};
  if (image_data) args.insert(args.begin(), "--dots=9");
  const RunResult render = RunXb2png(dir, args);
  ASSERT_EQ(render.exit_code, 0) << render.out << render.err;
  const RgbImage png = ReadRender(dir.File("t.png"));
  const int dots = image_data ? 9 : 8;
  const int char_height = image_data ? 16 : c.fontsize;
  ASSERT_EQ(png.width, c.width * dots);
  ASSERT_EQ(png.height, c.height * char_height);

  const std::vector<RgbImage> shots = Snapshots(dir.File("shots"));
  ASSERT_EQ(shots.size(), c.moves.size() + 3);  // the menu, each position, the menu
  // The window as the viewer moves it: no further than its last line and column.
  const int rows = std::min({image_data ? 25 : 400 / c.fontsize, 204, c.height});
  const int columns = std::min(c.width, 80);
  int top = 0;
  int left = 0;
  for (size_t k = 0; k <= c.moves.size(); ++k) {
    const RgbImage& screen = shots[k + 1];
    const std::string difference = FirstDifference(png, left * dots, top * char_height, screen,
                                                   columns * dots, rows * char_height);
    EXPECT_EQ(difference, "") << "window at line " << top << ", column " << left;
    if (k == c.moves.size()) break;
    const char move = c.moves[k];
    if (move == 'l' && left > 0) --left;
    if (move == 'r' && left < c.width - columns) ++left;
    if (move == 'u' && top > 0) --top;
    if (move == 'd' && top < c.height - rows) ++top;
  }
}

constexpr uint8_t Palette = PaletteFlag;
constexpr uint8_t Font = FontFlag;
constexpr uint8_t Compressed = CompressFlag;
constexpr uint8_t NonBlink = NonBlinkFlag;
constexpr uint8_t Chars512 = Chars512Flag;

INSTANTIATE_TEST_SUITE_P(
    Pictures, ScreenMatchTest,
    ::testing::Values(
        ScreenCase{"Fontsize1OwnFontOneColumn", 1, 260, 1, Font | Compressed, 'x', "dddd"},
        ScreenCase{"Fontsize8OwnFontAndPaletteWide", 3000, 60, 8,
                   Palette | Font | Compressed | NonBlink, 'x', "rrrrrddl"},
        ScreenCase{"Fontsize14Chars512Blinking", 100, 40, 14, Font | Compressed | Chars512, 'x',
                   "rrdd"},
        ScreenCase{"Fontsize16DefaultFontOwnPalette", 80, 30, 16, Palette | NonBlink, 'x', "dddr"},
        ScreenCase{"Fontsize16DefaultsBlinking", 80, 30, 16, Compressed, 'x', "dd"},
        ScreenCase{"Fontsize19OwnFontUncompressed", 81, 30, 19, Palette | Font, 'x', "rrd"},
        ScreenCase{"Fontsize32Chars512", 200, 20, 32,
                   Palette | Font | Compressed | NonBlink | Chars512, 'x', "rrrddd"},
        ScreenCase{"ImageDataDefaults", 80, 40, 16, Compressed, 'i', "ddr"},
        ScreenCase{"ImageDataWideUncompressed", 2500, 30, 16, 0, 'i', "rrrrdd"},
        ScreenCase{"ImageDataOneColumn", 1, 30, 16, Compressed, 'i', "dd"}),
    [](const auto& case_info) { return case_info.param.name; });

}  // namespace
