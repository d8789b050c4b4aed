// The window front end under a private X server: what the window shows against the
// headless snapshots of the same screens, keys typed into it, and the ways it ends.
#include <gtest/gtest.h>

#include "frontend/window/window_tools.h"

namespace {

// The project's own demo picture: wider than the screen, with its own palette and font.
const std::string Picture = XB_BUILD_DIR "/tools/demo.xb";

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!ToolAvailable(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    ASSERT_TRUE(StartXServer(x_server)) << "Xvfb did not start";
  }

  RunResult X(const std::vector<std::string>& argv) { return OnDisplay(x_server, argv); }

  // The window is moved to the top left, where the whole of it lies on the screen and
  // can be grabbed.
  std::string StartViewer(Child& viewer, int scale) {
    const std::string id = StartWindowedViewer(
        viewer, x_server, {"--scale=" + std::to_string(scale)}, Picture, dir.File("viewer.out"));
    EXPECT_FALSE(id.empty()) << "no window appeared";
    if (!id.empty()) X({"/usr/bin/env", "xdotool", "windowmove", "--sync", id, "0", "0"});
    return id;
  }

  void Type(const std::string& id, const std::string& key) {
    ASSERT_EQ(X({"/usr/bin/env", "xdotool", "windowfocus", id, "key", key}).exit_code, 0);
  }

  ::testing::AssertionResult ShowsScreen(const std::string& id, const RgbImage& expected,
                                         int scale) {
    return ShowsInWindow(x_server, id, expected, scale, dir.File("grab.png"));
  }

  std::vector<RgbImage> Snapshots(const std::string& keys) {
    return HeadlessSnapshots(Picture, keys, dir.File("snapshots"));
  }

  XServer x_server;
  TempDir dir;
};

TEST_F(WindowTest, ShowsTheHeadlessScreensAndEndsOnEscEsc) {
  // Menu, whole picture (80x25 cells of 8 dots), menu again, palette (320x200), menu.
  const std::vector<RgbImage> screens = Snapshots("x,esc,p,esc");
  ASSERT_GE(screens.size(), 5u);
  Child viewer;
  const std::string id = StartViewer(viewer, 1);
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(ShowsScreen(id, screens[0], 1)) << "menu";
  Type(id, "x");
  EXPECT_TRUE(ShowsScreen(id, screens[1], 1)) << "whole picture";
  Type(id, "Escape");
  EXPECT_TRUE(ShowsScreen(id, screens[2], 1)) << "menu after the picture";
  Type(id, "p");
  EXPECT_TRUE(ShowsScreen(id, screens[3], 1)) << "palette";
  Type(id, "Escape");
  EXPECT_TRUE(ShowsScreen(id, screens[4], 1)) << "menu after the palette";
  Type(id, "Escape");
  EXPECT_EQ(WaitChild(viewer, 20), 0);
  const std::string out = ReadTextFile(dir.File("viewer.out"));
  EXPECT_NE(out.find("Freeing memory..."), std::string::npos) << out;
}

TEST_F(WindowTest, ScalesTheFrameByWholePixels) {
  const std::vector<RgbImage> screens = Snapshots("");
  ASSERT_GE(screens.size(), 1u);
  Child viewer;
  const std::string id = StartViewer(viewer, 2);
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(ShowsScreen(id, screens[0], 2));
  Type(id, "Escape");
  EXPECT_EQ(WaitChild(viewer, 20), 0);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRunCleanly) {
  // Menu, whole picture.
  const std::vector<RgbImage> screens = Snapshots("x");
  ASSERT_GE(screens.size(), 2u);
  Child viewer;
  const std::string id = StartViewer(viewer, 1);
  ASSERT_FALSE(id.empty());
  // Into the picture first: the close must also get the viewer out of a screen.
  ASSERT_TRUE(ShowsScreen(id, screens[0], 1));
  Type(id, "x");
  ASSERT_TRUE(ShowsScreen(id, screens[1], 1)) << "whole picture";
  ASSERT_EQ(X({XB_SEND_WM_DELETE_BIN, id}).exit_code, 0);
  EXPECT_EQ(WaitChild(viewer, 20), 0);
  const std::string out = ReadTextFile(dir.File("viewer.out"));
  EXPECT_NE(out.find("Closing XBIN..."), std::string::npos) << out;
  EXPECT_NE(out.find("Freeing memory..."), std::string::npos) << out;
}

// The title shows the picture's name as the console does: its controls as glyphs.
TEST_F(WindowTest, TitleShowsTheNameNeverItsControls) {
  const std::string picture = dir.File("art\x1b]0;owned\x07.xb");
  WriteWholeFile(picture, ReadWholeFile(Picture));
  Child viewer;
  const std::string id = StartWindowedViewer(viewer, x_server, {}, picture, dir.File("viewer.out"));
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(X({"/usr/bin/env", "xdotool", "getwindowname", id}).out,
            "vistrel - art\u2190]0;owned\u2022.xb\n");
  Type(id, "Escape");
  EXPECT_EQ(WaitChild(viewer, 20), 0);
}

TEST_F(WindowTest, CtrlCIsCtrlBreak) {
  const std::vector<RgbImage> screens = Snapshots("");
  ASSERT_GE(screens.size(), 1u);
  Child viewer;
  const std::string id = StartViewer(viewer, 1);
  ASSERT_FALSE(id.empty());
  // Typed once the menu is up, so that the window has taken the whole key press.
  ASSERT_TRUE(ShowsScreen(id, screens[0], 1));
  Type(id, "ctrl+c");
  EXPECT_EQ(WaitChild(viewer, 20), 255);
  const std::string out = ReadTextFile(dir.File("viewer.out"));
  EXPECT_NE(out.find("^C"), std::string::npos) << out;
}

}  // namespace
