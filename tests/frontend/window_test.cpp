// The window front end under a private X server: what the window shows against the
// headless snapshots of the same screens, keys typed into it, and the ways it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frontend/frontend_tools.h"
#include "support/png_image.h"

namespace {

// The project's own demo picture: wider than the screen, with its own palette and font.
const std::string kPicture = XB_BUILD_DIR "/tools/demo.xb";

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!ToolAvailable(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    ASSERT_TRUE(StartXServer(x_)) << "Xvfb did not start";
  }

  RunResult X(std::vector<std::string> argv) {
    RunOptions options;
    options.env = {"DISPLAY=" + x_.display};
    options.timeout_seconds = 20;
    return RunProgram(argv, options);
  }

  // Starts the viewer in a window and returns the window's id. The leak check is off for
  // it: the window system's libraries (D-Bus, and X libraries SDL unloads before the
  // check runs) keep blocks of their own to the end; the terminal tests check ours.
  std::string StartViewer(Child& viewer, int scale) {
    StartChild(viewer,
               {XB_VISTREL_BIN, "--display=window", "--scale=" + std::to_string(scale), kPicture},
               {"DISPLAY=" + x_.display, AsanOptionsWithoutLeakCheck()}, dir_.File("viewer.out"));
    const RunResult search = X({"/usr/bin/env", "xdotool", "search", "--sync", "--onlyvisible",
                                "--pid", std::to_string(viewer.pid)});
    std::string id = search.out.substr(0, search.out.find('\n'));
    EXPECT_FALSE(id.empty()) << "no window appeared";
    // At the top left the whole window lies on the screen, where it can be grabbed.
    if (!id.empty()) X({"/usr/bin/env", "xdotool", "windowmove", "--sync", id, "0", "0"});
    return id;
  }

  void Type(const std::string& id, const std::string& key) {
    ASSERT_EQ(X({"/usr/bin/env", "xdotool", "windowfocus", id, "key", key}).exit_code, 0);
  }

  bool Grab(const std::string& id, RgbImage& image) {
    const std::string path = dir_.File("grab.png");
    if (X({"/usr/bin/env", "import", "-window", id, "png:" + path}).exit_code != 0) return false;
    return ReadPng(path, image);
  }

  // The window blinks its cursor and text, so it is grabbed until it shows the phase the
  // snapshots hold (cursor off, blinking text on) or the time is up.
  ::testing::AssertionResult ShowsScreen(const std::string& id, const RgbImage& expected,
                                         int scale) {
    RgbImage grab;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    size_t best_differences = SIZE_MAX;
    while (std::chrono::steady_clock::now() < deadline) {
      if (Grab(id, grab) && grab.width == expected.width * scale &&
          grab.height == expected.height * scale) {
        size_t differences = 0;
        for (int y = 0; y < grab.height; ++y) {
          for (int x = 0; x < grab.width; ++x) {
            if (grab.At(x, y) != expected.At(x / scale, y / scale)) ++differences;
          }
        }
        if (differences == 0) return ::testing::AssertionSuccess();
        best_differences = std::min(best_differences, differences);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return ::testing::AssertionFailure()
           << "window " << grab.width << "x" << grab.height << ", expected "
           << expected.width * scale << "x" << expected.height * scale
           << "; fewest differing pixels " << best_differences;
  }

  // Headless snapshots of the screens the keys lead through.
  std::vector<RgbImage> Snapshots(const std::string& keys) {
    const std::string snapshots = dir_.File("snapshots");
    RunProgram({"/bin/mkdir", "-p", snapshots});
    const RunResult run = RunProgram(
        {XB_VISTREL_BIN, "--display=none", "--snapshot=" + snapshots, "--keys=" + keys, kPicture});
    EXPECT_EQ(run.exit_code, 0);
    std::vector<RgbImage> images;
    for (int n = 1;; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "/%04d.png", n);
      RgbImage image;
      if (!ReadPng(snapshots + name, image)) break;
      images.push_back(image);
    }
    return images;
  }

  XServer x_;
  TempDir dir_;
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
  const std::string out = ReadTextFile(dir_.File("viewer.out"));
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
  const std::vector<RgbImage> screens = Snapshots("");
  ASSERT_GE(screens.size(), 1u);
  Child viewer;
  const std::string id = StartViewer(viewer, 1);
  ASSERT_FALSE(id.empty());
  // Into the picture first: the close must also get the viewer out of a screen.
  ASSERT_TRUE(ShowsScreen(id, screens[0], 1));
  Type(id, "x");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(X({XB_SEND_WM_DELETE_BIN, id}).exit_code, 0);
  EXPECT_EQ(WaitChild(viewer, 20), 0);
  const std::string out = ReadTextFile(dir_.File("viewer.out"));
  EXPECT_NE(out.find("Closing XBIN..."), std::string::npos) << out;
  EXPECT_NE(out.find("Freeing memory..."), std::string::npos) << out;
}

TEST_F(WindowTest, CtrlCIsCtrlBreak) {
  Child viewer;
  const std::string id = StartViewer(viewer, 1);
  ASSERT_FALSE(id.empty());
  Type(id, "ctrl+c");
  EXPECT_EQ(WaitChild(viewer, 20), 255);
  const std::string out = ReadTextFile(dir_.File("viewer.out"));
  EXPECT_NE(out.find("^C"), std::string::npos) << out;
}

}  // namespace
