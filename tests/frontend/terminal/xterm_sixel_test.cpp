// A real terminal: Debian's xterm with sixel graphics under a private X server. The
// screen grab of the picture with its own font is the snapshot scaled by the factor the
// terminal's pixel size allows, within xterm's colour registers (sixel colours are
// percentages).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frontend/frontend_tools.h"
#include "frontend/image_match.h"
#include "support/png_image.h"
#include "viewer/xbin_fixture.h"

namespace {

// xterm's built-in font is 6 x 13: 240 x 80 cells are 1440 x 1040 pixels, twice the
// 640 x 400 picture and then some.
constexpr int Factor = 2;
constexpr int Tolerance = 3;

class XtermSixelTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xterm", "xdotool", "import"}) {
      if (!ToolAvailable(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    ASSERT_TRUE(StartXServer(x_server)) << "Xvfb did not start";
  }

  RunResult X(const std::vector<std::string>& argv) { return RunOnDisplay(x_server, argv); }

  // Grabs the screen until its top left is `expected` scaled, or `seconds` pass; the
  // fewest differences seen.
  int64_t WaitForScreen(const RgbImage& expected, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int64_t best = -1;
    const std::string path = dir.File("grab.png");
    while (std::chrono::steady_clock::now() < deadline) {
      RgbImage grab;
      if (X({"/usr/bin/env", "import", "-window", "root", "png:" + path}).exit_code == 0 &&
          ReadPng(path, grab)) {
        const int64_t d = ScaledDifferences(grab, expected, Factor, Tolerance);
        if (best < 0 || d < best) best = d;
        if (d == 0) return 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return best;
  }

  XServer x_server;
  TempDir dir;
};

TEST_F(XtermSixelTest, PictureWithItsOwnFontIsTheSnapshotScaled) {
  const std::string picture = dir.File("font.xb");
  WriteWholeFile(picture, CustomFontPicture());
  ASSERT_EQ(RunVistrel(dir, {"--keys=x", "--snapshot=" + dir.path, picture}).exit_code, 0);
  RgbImage menu, shown;
  ASSERT_TRUE(ReadPng(dir.File("0001.png"), menu));
  ASSERT_TRUE(ReadPng(dir.File("0002.png"), shown));

  // No window manager: the window sits at the top left, without a border, and the
  // viewer finds out by itself that this terminal takes sixel.
  Child xterm;
  StartChild(xterm,
             {"xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-xrm",
              "XTerm*maxGraphicSize: 1440x1040", "-b", "0", "-bw", "0", "-geometry", "240x80+0+0",
              "-e", XB_VISTREL_BIN, "--display=terminal", picture},
             {"DISPLAY=" + x_server.display}, dir.File("xterm.out"));
  const RunResult search =
      X({"/usr/bin/env", "xdotool", "search", "--sync", "--onlyvisible", "--class", "xterm"});
  const std::string id = search.out.substr(0, search.out.find('\n'));
  ASSERT_FALSE(id.empty()) << "no xterm window appeared";
  EXPECT_EQ(WaitForScreen(menu, 20), 0) << "the menu";
  ASSERT_EQ(X({"/usr/bin/env", "xdotool", "windowfocus", "--sync", id, "key", "x"}).exit_code, 0);
  EXPECT_EQ(WaitForScreen(shown, 20), 0) << "the picture";
  // The wider menu before it left nothing beside the picture: that stripe is all the
  // terminal's background, as below the picture.
  RgbImage grab;
  ASSERT_EQ(
      X({"/usr/bin/env", "import", "-window", "root", "png:" + dir.File("after.png")}).exit_code,
      0);
  ASSERT_TRUE(ReadPng(dir.File("after.png"), grab));
  ASSERT_GT(menu.width, shown.width);
  const uint32_t background = grab.At(0, Factor * menu.height + 4);
  int64_t left_over = 0;
  for (int y = 0; y < Factor * menu.height; ++y) {
    for (int x = Factor * shown.width; x < Factor * menu.width; ++x) {
      left_over += grab.At(x, y) != background;
    }
  }
  EXPECT_EQ(left_over, 0) << "pixels of the menu beside the picture";
  ASSERT_EQ(X({"/usr/bin/env", "xdotool", "key", "Escape", "Escape"}).exit_code, 0);
  EXPECT_EQ(WaitChild(xterm, 20), 0);
}

}  // namespace
