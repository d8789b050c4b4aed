// The terminal front end's images read back: kitty, iTerm2 and sixel output captured on
// a pseudo-terminal, decoded here, and compared with the headless snapshots of the same
// screens, scaled by the factor the terminal's pixel size allows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/image_decode.h"
#include "frontend/image_match.h"
#include "frontend/terminal/pty_terminal.h"
#include "support/png_image.h"
#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

// 90 x 50 cells of 16 x 16 pixels: the 720 x 400 text screen exactly twice over.
constexpr int Columns = 90;
constexpr int Rows = 50;
constexpr int Cell = 16;

struct Protocol {
  const char* name;
  // The next image, and the cells it is stretched over (-1 where it is not).
  bool (*next_image)(const std::string&, size_t&, RgbImage&, int& columns, int& rows);
  // Sixel colour registers are percentages: a level comes back off by at most one.
  int tolerance;
  // iTerm2 moves the cursor under the image, so the last row stays free.
  int free_rows;
};

// Kitty and sixel images are shown pixel for pixel, over no set number of cells.
bool NextKitty(const std::string& bytes, size_t& offset, RgbImage& image, int& columns, int& rows) {
  columns = rows = -1;
  return NextKittyImage(bytes, offset, image);
}
bool NextSixel(const std::string& bytes, size_t& offset, RgbImage& image, int& columns, int& rows) {
  columns = rows = -1;
  return NextSixelImage(bytes, offset, image);
}

// The largest whole factor that fits the snapshot into the terminal's pixels.
int Factor(const RgbImage& screen, const Protocol& protocol) {
  return std::min(Columns * Cell / screen.width,
                  (Rows - protocol.free_rows) * Cell / screen.height);
}

class TerminalImageTest : public testing::TestWithParam<Protocol> {};

TEST_P(TerminalImageTest, EveryScreenIsTheSnapshotScaled) {
  const Protocol& protocol = GetParam();
  TempDir dir;
  const std::string picture = dir.File("font.xb");
  WriteWholeFile(picture, CustomFontPicture());
  // The menu, the picture, the palette and the font, each after the menu's key.
  const std::string keys = "x,esc,p,esc,f,esc";
  ASSERT_EQ(RunVistrel(dir, {"--keys=" + keys, "--snapshot=" + dir.path, picture}).exit_code, 0);
  struct Screen {
    const char* name;
    const char* snapshot;
    const char* key_before;
  };
  const Screen screens[] = {{"menu", "0001.png", ""},
                            {"picture", "0002.png", "x"},
                            {"palette", "0004.png",
                             "\x1b"
                             "p"},
                            {"font", "0006.png",
                             "\x1b"
                             "f"}};

  PtyProgram viewer;
  ASSERT_TRUE(StartOnPty(viewer,
                         {XB_VISTREL_BIN, "--display=terminal",
                          std::string("--terminal-graphics=") + protocol.name, picture},
                         {"TERM=xterm-256color"}, Columns, Rows, Columns * Cell, Rows * Cell));
  size_t offset = 0;
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    RgbImage expected;
    ASSERT_TRUE(ReadPng(dir.path + "/" + screen.snapshot, expected));
    TypeOnPty(viewer, screen.key_before);
    // The cursor blinks in the images; the snapshot shows it off. Some image within a
    // few blink phases must be the snapshot.
    const int factor = Factor(expected, protocol);
    int64_t best = -1;
    RgbImage decoded;
    int columns = -1, rows = -1;
    ReadPtyUntil(
        viewer,
        [&](const std::string& output) {
          while (protocol.next_image(output, offset, decoded, columns, rows)) {
            const int64_t d = ScaledDifferences(decoded, expected, factor, protocol.tolerance);
            if (best < 0 || d < best) best = d;
            if (d == 0) return true;
          }
          return false;
        },
        5000);
    EXPECT_EQ(best, 0) << "last image " << decoded.width << "x" << decoded.height << ", factor "
                       << factor;
    // Stretched over its cells, the image must keep its own pixels.
    if (columns >= 0) {
      EXPECT_EQ(columns * Cell, decoded.width);
      EXPECT_EQ(rows * Cell, decoded.height);
    }
  }
  TypeOnPty(viewer, "\x1b\x1b");
  EXPECT_EQ(WaitPtyProgram(viewer, 10), 0);
}

INSTANTIATE_TEST_SUITE_P(Protocols, TerminalImageTest,
                         testing::Values(Protocol{"kitty", NextKitty, 0, 0},
                                         Protocol{"sixel", NextSixel, 1, 0},
                                         Protocol{"iterm", NextItermImage, 0, 1}),
                         [](const testing::TestParamInfo<Protocol>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
