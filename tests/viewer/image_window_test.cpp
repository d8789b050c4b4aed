// The picture window in text memory, driven in-process: the viewer's start-up and check
// run on a small file, then the window is drawn or scrolled with queued keys and the
// text memory is read back.
#include <gtest/gtest.h>

#include <string>

#include "common/command_line.h"
#include "common/console.h"
#include "common/keys.h"
#include "common/start_run_time.h"
#include "pc/display_window.h"
#include "platform/keyboard.h"
#include "viewer/image_check.h"
#include "viewer/menu.h"
#include "viewer/show_image.h"
#include "viewer/start_up.h"
#include "viewer/viewer_state.h"
#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

// Start of the colour text memory. A row takes 160 bytes: 80 cells, each a character byte followed
// by its attribute byte.
constexpr uint32_t TextMemory = 0xB8000;

// A picture of pattern cells; compressed lines are literal runs, or the given lines.
TestPicture PatternPicture(uint16_t width, uint16_t height, bool compressed) {
  TestPicture picture;
  picture.width = width;
  picture.height = height;
  picture.flags = compressed ? CompressFlag : 0;
  for (int line = 0; line < height; ++line) {
    const auto cells = PatternLine(line, width);
    if (compressed) {
      // Called once a line, so no run carries over from one line into the next.
      AppendLiteralRuns(picture.image, cells);
    } else {
      picture.image.insert(picture.image.end(), cells.begin(), cells.end());
    }
  }
  return picture;
}

// Runs the viewer inside the test process. A test calls Load once, queues keys if it needs them,
// draws, and reads the text memory with MemRead. The viewer's state is global, so TearDown has to
// close it before the next test starts.
class ImageWindowTest : public ::testing::Test {
 protected:
  void Load(const TestPicture& picture) {
    WriteWholeFile(dir.File("t.xb"), XbinBytes(picture));
    const std::string path = dir.File("t.xb");
    std::string program = "vistrel";
    char* argv[] = {program.data(), const_cast<char*>(path.c_str()), nullptr};
    ParseCommandLine(2, argv, "vistrel FILE");
    StartRunTime();
    // Switched off before StartViewer so that the viewer's console text stays out of the test's
    // own output. TearDown switches it on again.
    ConsoleSetStdoutCopy(false);
    StartViewer();
    CheckImageData();
    // Set last, so TearDown does not shut down a viewer whose start-up was not completed.
    loaded = true;
  }
  void TearDown() override {
    if (loaded) ShutDownViewer();
    ConsoleSetStdoutCopy(true);
  }
  static void PushArrows(uint8_t scan, int count) {
    // An extended key has character 0 and is told apart by its scan code alone; keys such as Esc
    // carry both values.
    for (int i = 0; i < count; ++i) KeyboardPush({0, scan});
  }
  // Whether screen rows and columns show the picture from (top, left) on.
  static ::testing::AssertionResult ShowsPattern(int rows, int columns, int top, int left) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        // Row 1, column 2 is at 1 * 160 + 2 * 2 = 164 bytes into the text memory, its attribute at
        // 165.
        const uint32_t at = TextMemory + static_cast<uint32_t>(r * 160 + 2 * c);
        if (MemRead(at) != PatternChar(top + r, left + c) ||
            MemRead(at + 1) != PatternAttr(top + r, left + c)) {
          return ::testing::AssertionFailure()
                 << "screen row " << r << " column " << c << " for window " << top << "," << left;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
  TempDir dir;
  bool loaded = false;
};

// The arrows are pairs of scan code and repeat count, pressed in order; top and left are where the
// window must stand afterwards.
struct ScrollCase {
  std::string name;
  bool compressed;
  std::vector<std::pair<uint8_t, int>> arrows;
  int top, left;
};

// GoogleTest finds this by its name and prints the case's name where it would otherwise dump the
// struct's bytes.
void PrintTo(const ScrollCase& c, std::ostream* out) { *out << c.name; }

class ScrollTest : public ImageWindowTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, WindowStopsAtThePictureEdges) {
  const ScrollCase& c = GetParam();
  Load(PatternPicture(200, 100, c.compressed));
  for (const auto& [scan, count] : c.arrows) PushArrows(scan, count);
  // All keys are queued before ShowImage is called, since it reads them itself; Esc closes the
  // view.
  KeyboardPush({27, 1});
  ShowImage(25);
  EXPECT_TRUE(ShowsPattern(25, 80, c.top, c.left));
  // Arrows that cannot move the window any further must still be taken from the queue, and so must
  // the Esc.
  EXPECT_TRUE(KeyboardEmpty());
}

// BackFromTheEdge shows that surplus presses are not saved up. 125 rights stop at 120 and 2 lefts
// then give 118; 80 downs stop at 75 and 5 ups give 70. A position that counted the surplus would
// give 125 - 2 = 123 and 80 - 5 = 75.
INSTANTIATE_TEST_SUITE_P(
    Viewer, ScrollTest,
    ::testing::Values(
        ScrollCase{"Start", false, {}, 0, 0},
        ScrollCase{"UpAndLeftAtOrigin", true, {{ScanUp, 3}, {ScanLeft, 3}}, 0, 0},
        ScrollCase{"PastBottomRight", false, {{ScanRight, 130}, {ScanDown, 90}}, 75, 120},
        ScrollCase{"PastBottomRightCompressed", true, {{ScanRight, 130}, {ScanDown, 90}}, 75, 120},
        ScrollCase{"BackFromTheEdge",
                   true,
                   {{ScanRight, 125}, {ScanDown, 80}, {ScanLeft, 2}, {ScanUp, 5}},
                   70,
                   118}),
    [](const auto& case_info) { return case_info.param.name; });

TEST_F(ImageWindowTest, SmallPictureLeavesTheRestOfTheScreen) {
  Load(PatternPicture(40, 10, false));
  // 4000 bytes are the full screen, 25 * 160. The marks are written after Load, so that start-up
  // output cannot replace them.
  for (uint32_t i = 0; i < 4000; ++i) MemWrite(TextMemory + i, 0xEE);
  PushArrows(ScanRight, 2);
  PushArrows(ScanDown, 2);
  KeyboardPush({'q', 16});
  ShowImage(25);
  EXPECT_TRUE(ShowsPattern(10, 40, 0, 0));
  for (uint32_t row = 0; row < 25; ++row) {
    // Beside the picture, in rows 0 to 9, the check starts at column 40; below it, at column 0.
    for (uint32_t column = (row < 10 ? 40 : 0); column < 80; ++column) {
      ASSERT_EQ(MemRead(TextMemory + row * 160 + 2 * column), 0xEE) << row << "," << column;
    }
  }
}

TEST_F(ImageWindowTest, LinesPastTheFirstIndexBlock) {
  Load(PatternPicture(3, 1030, true));
  DrawImageWindow({1000, 0, 30, 3});
  EXPECT_TRUE(ShowsPattern(30, 3, 1000, 0));
}

// Fontsize 1 asks for 400 rows: only the 204 rows of the text window are written, and
// scrolling still reaches the last line.
TEST_F(ImageWindowTest, RowsBeyondTheTextWindowAreNotWritten) {
  Load(PatternPicture(2, 300, true));
  // 204 rows take 204 * 160 = 32640 bytes. The 128 bytes left of the 32768 cannot hold another row
  // and must keep their marks.
  for (uint32_t i = 204 * 160; i < 32768; ++i) MemWrite(TextMemory + i, 0xEE);
  // More than enough to reach the end: with 204 rows shown, the last top line is 300 - 204 = 96.
  // If the window counted as 400 rows, the 300 lines would fit and nothing would scroll.
  PushArrows(ScanDown, 150);
  ShowImage(400);
  EXPECT_TRUE(ShowsPattern(204, 2, 96, 0));
  for (uint32_t i = 204 * 160; i < 32768; ++i) ASSERT_EQ(MemRead(TextMemory + i), 0xEE) << i;
}

// Line 0 mixes every run kind at lengths that put run edges on both sides of each
// possible window edge, and is long enough to span several file blocks; every left
// column must show the same cells.
TEST_F(ImageWindowTest, EveryRunKindAtEveryScrollPosition) {
  constexpr int LineWidth = 3000;
  std::vector<uint8_t> cells;  // the expected line
  std::vector<uint8_t> runs;
  // Eight lengths against four kinds give each kind the same two lengths every time, such as 1 and
  // 33 for kind 0. The lengths add up to 200, so the line is 15 full rounds. 64 is the longest
  // run: its length less one, 63, fills the low six bits of the run byte.
  const int lengths[] = {1, 64, 20, 7, 33, 2, 15, 58};
  int kind = 0;
  for (int at = 0; at < LineWidth; ++kind) {
    const int n = std::min(lengths[kind % 8], LineWidth - at);
    const uint8_t base = static_cast<uint8_t>(kind * 17);
    switch (kind % 4) {
      case 0:
        // Top bits 00: every cell is stored in full, as character and attribute.
        runs.push_back(static_cast<uint8_t>(n - 1));
        for (int k = 0; k < n; ++k) {
          for (uint8_t byte : {static_cast<uint8_t>(base + k), static_cast<uint8_t>(k + 1)}) {
            runs.push_back(byte);
            cells.push_back(byte);
          }
        }
        break;
      case 1:
        // Top bits 01: one character, then an attribute for each cell. A run of 64 starts with
        // 0x40 + 63 = 0x7F.
        runs.insert(runs.end(), {static_cast<uint8_t>(0x40 + n - 1), base});
        for (int k = 0; k < n; ++k) {
          runs.push_back(static_cast<uint8_t>(k + 2));
          cells.insert(cells.end(), {base, static_cast<uint8_t>(k + 2)});
        }
        break;
      case 2:
        // Top bits 10: one attribute, then a character for each cell. The attribute comes first in
        // the run, yet the expected cells keep the order character, attribute.
        runs.insert(runs.end(), {static_cast<uint8_t>(0x80 + n - 1), base});
        for (int k = 0; k < n; ++k) {
          runs.push_back(static_cast<uint8_t>(k + 3));
          cells.insert(cells.end(), {static_cast<uint8_t>(k + 3), base});
        }
        break;
      default:
        // Top bits 11: a single pair for the whole run. 58 cells take three bytes, starting with
        // 0xC0 + 57 = 0xF9.
        runs.insert(runs.end(), {static_cast<uint8_t>(0xC0 + n - 1), base, 0x4F});
        for (int k = 0; k < n; ++k) cells.insert(cells.end(), {base, 0x4F});
        break;
    }
    at += n;
  }
  TestPicture picture;
  picture.width = LineWidth;
  picture.height = 1;
  picture.flags = CompressFlag;
  picture.image = runs;
  Load(picture);
  // The last position is 3000 - 80 = 2920, where the window ends with the line. DrawImageWindow is
  // called directly, so each position is decoded without any scrolling before it.
  for (uint16_t left = 0; left <= LineWidth - 80; ++left) {
    DrawImageWindow({0, left, 1, 80});
    for (uint32_t b = 0; b < 160; ++b) {
      ASSERT_EQ(MemRead(TextMemory + b), cells[2 * left + b]) << "left " << left << " byte " << b;
    }
  }
}

// A CellRun over columns 70 to 89 seen from left column 75: its last 15 cells, then the
// runs after it.
TEST_F(ImageWindowTest, RunStraddlingTheLeftEdge) {
  TestPicture picture;
  picture.width = 160;
  picture.height = 1;
  picture.flags = CompressFlag;
  auto first = PatternLine(0, 70);
  AppendLiteralRuns(picture.image, first);
  // The run byte holds the length less one, so 19 means 20 cells. With the 70 cells on either side
  // the line is 160 wide.
  picture.image.insert(picture.image.end(), {0xC0 + 19, 'R', 0x1C});
  auto rest = PatternLine(1, 70);
  AppendLiteralRuns(picture.image, rest);
  Load(picture);
  // The furthest left column is 160 - 80 = 80, so all 75 presses count.
  PushArrows(ScanRight, 75);
  ShowImage(25);
  for (uint32_t c = 0; c < 80; ++c) {
    const uint8_t ch = MemRead(TextMemory + 2 * c), attr = MemRead(TextMemory + 2 * c + 1);
    if (c < 15) {
      ASSERT_EQ(ch, 'R') << c;
      ASSERT_EQ(attr, 0x1C) << c;
    } else {
      // Screen column 15 is picture column 90, the first cell of `rest`; the last screen column,
      // 79, shows its cell 64.
      ASSERT_EQ(ch, rest[2 * (c - 15)]) << c;
      ASSERT_EQ(attr, rest[2 * (c - 15) + 1]) << c;
    }
  }
}

}  // namespace
