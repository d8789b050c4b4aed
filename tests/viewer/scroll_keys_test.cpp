// The page keys on the picture screens: each key (or run of keys) must leave the
// screen exactly as the same movement made with the arrow keys does, limits included.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

// 120 lines of 80 cells, compressed, with a font of 8-line characters: 50 rows under X.
TestPicture TallPicture() {
  TestPicture picture;
  picture.width = 80;
  picture.height = 120;
  picture.fontsize = 8;
  picture.flags = FontFlag | CompressFlag;
  for (int i = 0; i < 8 * 256; ++i) picture.font.push_back(static_cast<uint8_t>(i * 29 + i / 8));
  for (int line = 0; line < picture.height; ++line) {
    AppendLiteralRuns(picture.image, PatternLine(line, picture.width));
  }
  return picture;
}

// 30 lines of 400 cells, uncompressed.
TestPicture WidePicture() {
  TestPicture picture;
  picture.width = 400;
  picture.height = 30;
  for (int line = 0; line < picture.height; ++line) {
    const auto cells = PatternLine(line, picture.width);
    picture.image.insert(picture.image.end(), cells.begin(), cells.end());
  }
  return picture;
}

// `name` `count` times, comma-separated.
std::string Repeat(const std::string& name, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += (keys.empty() ? "" : ",") + name;
  return keys;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string keys;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    keys += (keys.empty() ? "" : ",") + part;
  }
  return keys;
}

size_t KeyCount(const std::string& keys) {
  return keys.empty() ? 0 : static_cast<size_t>(std::count(keys.begin(), keys.end(), ',')) + 1;
}

// The screen after the keys, typed on the screen opened by `command` (x or i): the
// snapshot of the key wait that follows the last key.
std::vector<uint8_t> ScreenAfter(const TestPicture& picture, const std::string& command,
                                 const std::string& keys) {
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"), XbinBytes(picture));
  std::filesystem::create_directory(dir.File("shots"));
  const RunResult run = RunVistrel(
      dir, {"--keys=" + Join({command, keys}), "--snapshot=" + dir.File("shots"), "t.xb"});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  char name[32];
  std::snprintf(name, sizeof name, "/%04zu.png", 2 + KeyCount(keys));
  const std::string path = dir.File("shots") + name;
  EXPECT_TRUE(FileExists(path)) << path;
  return FileExists(path) ? ReadWholeFile(path) : std::vector<uint8_t>{};
}

struct ScrollCase {
  std::string name;
  bool tall;
  std::string command;  // the screen: x (whole picture) or i (image data)
  std::string keys;
  std::string arrows;  // the same movement with arrow keys
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

std::vector<ScrollCase> ScrollCases() {
  return {
      // Image data: 25 rows, top lines 0 to 95.
      {"PageDownIsTheRowsShown", true, "i", "pgdn", Repeat("down", 25)},
      {"PageUpGoesBackAPage", true, "i", "pgdn,pgdn,pgup", Repeat("down", 25)},
      {"PageUpStopsAtTheTop", true, "i", "down,down,down,pgup", ""},
      {"EndIsTheLastTopLine", true, "i", "end", Repeat("down", 95)},
      {"PageDownStopsAtTheEnd", true, "i", "end,pgdn", Repeat("down", 95)},
      {"HomeIsTheFirstTopLine", true, "i", "pgdn,home", ""},
      // The whole picture: 50 rows of 8-line characters, top lines 0 to 70.
      {"PageDownUnderXIsItsRows", true, "x", "pgdn", Repeat("down", 50)},
      {"SecondPageDownUnderXStopsAtTheEnd", true, "x", "pgdn,pgdn", Repeat("down", 70)},
      {"EndUnderX", true, "x", "end", Repeat("down", 70)},
      {"ColumnKeysOnANarrowPictureStay", true, "x", "ctrl-right,ctrl-end", ""},
      // 80 visible columns, left columns 0 to 320.
      {"CtrlRightIsTheVisibleColumns", false, "i", "ctrl-right", Repeat("right", 80)},
      {"CtrlEndIsTheRightEdge", false, "i", "ctrl-end", Repeat("right", 320)},
      {"CtrlLeftGoesBack", false, "i", "ctrl-end,ctrl-left", Repeat("right", 240)},
      {"CtrlLeftStopsAtTheLeftEdge", false, "i", "right,right,right,right,right,ctrl-left", ""},
      {"CtrlRightStopsAtTheRightEdge", false, "i", Join({Repeat("right", 300), "ctrl-right"}),
       Repeat("right", 320)},
      {"CtrlHomeIsTheLeftEdge", false, "i", "ctrl-right,ctrl-right,ctrl-home", ""},
      {"PageAndColumnKeysTogetherUnderX", false, "x", "ctrl-right,pgdn",
       Join({Repeat("right", 80), Repeat("down", 5)})},
  };
}

class ScrollKeysTest : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollKeysTest, SameScreenAsTheArrowKeys) {
  const ScrollCase& c = GetParam();
  const TestPicture picture = c.tall ? TallPicture() : WidePicture();
  const std::vector<uint8_t> with_keys = ScreenAfter(picture, c.command, c.keys);
  const std::vector<uint8_t> with_arrows = ScreenAfter(picture, c.command, c.arrows);
  ASSERT_FALSE(with_keys.empty());
  EXPECT_TRUE(with_keys == with_arrows) << "the screens differ";
}

INSTANTIATE_TEST_SUITE_P(Viewer, ScrollKeysTest, testing::ValuesIn(ScrollCases()),
                         [](const testing::TestParamInfo<ScrollCase>& param) {
                           return param.param.name;
                         });

}  // namespace
