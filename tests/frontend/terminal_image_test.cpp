// The terminal front end's images read back: kitty and sixel output captured on a
// pseudo-terminal, decoded here, and compared with the headless snapshots of the same
// screens, scaled by the factor the terminal's pixel size allows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/image_decode.h"
#include "frontend/image_match.h"
#include "frontend/pty_terminal.h"
#include "support/png_image.h"
#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

// 90 x 50 cells of 16 x 16 pixels: the 720 x 400 text screen exactly twice over.
constexpr int kColumns = 90;
constexpr int kRows = 50;
constexpr int kCell = 16;

// The largest whole factor that fits the snapshot into the terminal's pixels.
int Factor(const RgbImage& screen) {
  return std::min(kColumns * kCell / screen.width, kRows * kCell / screen.height);
}

struct Protocol {
  const char* name;
  bool (*next_image)(const std::string&, size_t&, RgbImage&);
  // Sixel colour registers are percentages: 255 / 100 / 2, rounded up.
  int tolerance;
};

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
                         {"TERM=xterm-256color"}, kColumns, kRows, kColumns * kCell,
                         kRows * kCell));
  size_t offset = 0;
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    RgbImage expected;
    ASSERT_TRUE(ReadPng(dir.path + "/" + screen.snapshot, expected));
    TypeOnPty(viewer, screen.key_before);
    // The cursor blinks in the images; the snapshot shows it off. Some image within a
    // few blink phases must be the snapshot.
    int64_t best = -1;
    RgbImage decoded;
    ReadPtyUntil(
        viewer,
        [&](const std::string& output) {
          while (protocol.next_image(output, offset, decoded)) {
            const int64_t d =
                ScaledDifferences(decoded, expected, Factor(expected), protocol.tolerance);
            if (best < 0 || d < best) best = d;
            if (d == 0) return true;
          }
          return false;
        },
        5000);
    EXPECT_EQ(best, 0) << "last image " << decoded.width << "x" << decoded.height << ", factor "
                       << Factor(expected);
  }
  TypeOnPty(viewer, "\x1b\x1b");
  EXPECT_EQ(WaitPtyProgram(viewer, 10), 0);
}

INSTANTIATE_TEST_SUITE_P(Protocols, TerminalImageTest,
                         testing::Values(Protocol{"kitty", NextKittyImage, 0},
                                         Protocol{"sixel", NextSixelImage, 2}),
                         [](const testing::TestParamInfo<Protocol>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
