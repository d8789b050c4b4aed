// The window under a window manager, on screens of a laptop's and a desktop's size:
// where it opens and at what scale, what a resize, a maximise, fullscreen and the mouse
// wheel do to it, and its title. Every picture it shows must be the headless snapshot
// of the same screen at a whole scale, centred on black.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

#include "frontend/window/window_tools.h"

namespace {

// Runs the viewer in a window on a private X server with openbox, once per screen size, and checks
// where the window lies and what it shows. A test first takes headless snapshots of the screens it
// will visit, then starts the viewer and gets the window's id, which the later commands and
// measurements take. Keys, clicks and window manager requests go in through xdotool and wmctrl.
// Since the window manager acts in its own time, geometry is polled until it settles before it is
// judged. Each test ends by sending Escape until the viewer exits with 0.
const std::string Picture = XB_BUILD_DIR "/tools/demo.xb";

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;       // the window's own area
  int left = 0, right = 0, top = 0, bottom = 0;  // the decorations around it
  // Compares all eight numbers, so a change in position or decorations counts as well as one in
  // size.
  bool operator==(const Geometry&) const = default;
};

// The largest whole scale at which `width` x `height` fits in `room_width` x `room_height`.
int FitScale(int width, int height, int room_width, int room_height) {
  // Whole-number division rounds down: 1440 x 900 gives min(2, 2) = 2 for 720 x 400, but a single
  // pixel of side border leaves 1439 / 720 = 1. Room smaller than the picture still gives 1.
  return std::max(1, std::min(room_width / width, room_height / height));
}

class WindowLayoutTest : public testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    for (const char* tool :
         {"Xvfb", "xdotool", "import", "openbox", "wmctrl", "xwininfo", "xprop"}) {
      // Skipping returns from SetUp, and the test body is then not run.
      if (!ToolAvailable(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    screen_width = GetParam().first;
    screen_height = GetParam().second;
    ASSERT_TRUE(
        StartXServer(x_server, std::to_string(screen_width) + "x" + std::to_string(screen_height)))
        << "Xvfb did not start";
    // The X server has to be up first, as the window manager is started on it.
    ASSERT_TRUE(StartWindowManager(x_server, window_manager, dir.File("wm.out")))
        << "openbox did not start: " << ReadTextFile(dir.File("wm.out"));
  }

  RunResult X(const std::vector<std::string>& argv) { return OnDisplay(x_server, argv); }

  std::string StartViewer(Child& viewer, const std::vector<std::string>& options) {
    const std::string id =
        StartWindowedViewer(viewer, x_server, options, Picture, dir.File("viewer.out"));
    // An ASSERT cannot be used in a function that returns a value, so callers check the id
    // themselves before going on.
    EXPECT_FALSE(id.empty()) << "no window appeared";
    return id;
  }

  // Reads the tools' text output; whatever is not found there stays 0.
  Geometry Measure(const std::string& id) {
    Geometry g;
    std::istringstream info(X({"/usr/bin/env", "xwininfo", "-id", id}).out);
    for (std::string line; std::getline(info, line);) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::string name = line.substr(0, colon);
      const int value = std::atoi(line.c_str() + colon + 1);
      if (name.find("Absolute upper-left X") != std::string::npos) g.x = value;
      if (name.find("Absolute upper-left Y") != std::string::npos) g.y = value;
      // Matched whole, indentation included, so that a longer label containing the word cannot
      // overwrite the size.
      if (name == "  Width") g.width = value;
      if (name == "  Height") g.height = value;
    }
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const std::string extents = X({"/usr/bin/env", "xprop", "-id", id, "_NET_FRAME_EXTENTS"}).out;
    const size_t equals = extents.find('=');
    if (equals != std::string::npos) {
      std::sscanf(extents.c_str() + equals + 1, " %d, %d, %d, %d", &g.left, &g.right, &g.top,
                  &g.bottom);
    }
    return g;
  }

  // The geometry once it has held still for a moment (the window manager may still be
  // placing or resizing the window), or the last one seen.
  Geometry SettledGeometry(const std::string& id,
                           const std::function<bool(const Geometry&)>& done) {
    // If `done` never holds, the wait ends after ten seconds and the caller's own checks fail with
    // the last geometry seen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Geometry last = Measure(id);
    int still = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const Geometry now = Measure(id);
      // Any change starts the count again; three equal readings in a row, 50 ms or more apart, are
      // needed before `done` is asked.
      still = now == last ? still + 1 : 0;
      last = now;
      if (still >= 3 && done(now)) break;
    }
    return last;
  }

  Geometry SettledGeometry(const std::string& id) {
    return SettledGeometry(id, [](const Geometry&) { return true; });
  }

  void Type(const std::string& id, const std::string& key) {
    // Focus comes first because the key goes to the focused window. A failed ASSERT here leaves
    // only this helper; the calling test carries on.
    ASSERT_EQ(X({"/usr/bin/env", "xdotool", "windowfocus", "--sync", id, "key", key}).exit_code, 0);
  }

  // The screen at the largest whole scale the window's size allows, centred on black.
  ::testing::AssertionResult ShowsScaled(const std::string& id, const RgbImage& expected) {
    return ShowsInWindow(x_server, id, expected, 0, dir.File("grab.png"));
  }

  std::vector<RgbImage> Snapshots(const std::string& keys) {
    return HeadlessSnapshots(Picture, keys, dir.File("snapshots"));
  }

  // Works on the outer frame, decorations included. On 1920 x 1080 a 1440 wide window with borders
  // of 1 is 1442 across; at x = 240 its frame starts at 239, and 239 + 721 = 960 is the middle.
  // One pixel of slack covers the rounding of odd sizes.
  void ExpectOnScreenAndCentred(const Geometry& g) {
    EXPECT_GE(g.x - g.left, 0);
    EXPECT_GE(g.y - g.top, 0);
    EXPECT_LE(g.x + g.width + g.right, screen_width);
    EXPECT_LE(g.y + g.height + g.bottom, screen_height);
    const int outer_width = g.left + g.width + g.right;
    const int outer_height = g.top + g.height + g.bottom;
    EXPECT_NEAR(g.x - g.left + outer_width / 2, screen_width / 2, 1);
    EXPECT_NEAR(g.y - g.top + outer_height / 2, screen_height / 2, 1);
  }

  int screen_width = 0, screen_height = 0;
  XServer x_server;
  Child window_manager;
  TempDir dir;
};

TEST_P(WindowLayoutTest, OpensCentredAtTheLargestScaleThatFits) {
  const std::vector<RgbImage> menu = Snapshots("");
  ASSERT_GE(menu.size(), 1u);
  // A scale of 16 would need 11520 x 6400 pixels, so it must be cut down to the same result as no
  // option.
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{}, {"--scale=16"}}) {
    SCOPED_TRACE(options.empty() ? "no --scale" : options[0]);
    Child viewer;
    const std::string id = StartViewer(viewer, options);
    ASSERT_FALSE(id.empty());
    const Geometry g = SettledGeometry(id);
    // The room is the screen less the decorations as measured, since their size is the window
    // manager's choice.
    const int scale =
        FitScale(720, 400, screen_width - g.left - g.right, screen_height - g.top - g.bottom);
    EXPECT_EQ(g.width, 720 * scale);
    EXPECT_EQ(g.height, 400 * scale);
    ExpectOnScreenAndCentred(g);
    EXPECT_TRUE(ShowsScaled(id, menu[0]));
    EXPECT_EQ(X({"/usr/bin/env", "xdotool", "getwindowname", id}).out, "vistrel - demo.xb\n");
    Type(id, "Escape");
    EXPECT_EQ(WaitChild(viewer, 20), 0) << ReadTextFile(dir.File("viewer.out"));
  }
}

TEST_P(WindowLayoutTest, ResizedAndMaximisedKeepsWholePixelsAndTheUsersSize) {
  // Menu, then the whole picture (640x400), then three lines further down.
  const std::vector<RgbImage> screens = Snapshots("x,down,down,down");
  // Four keys after the first screen make five: index 1 follows x and index 4 the third down.
  ASSERT_GE(screens.size(), 5u);
  Child viewer;
  const std::string id = StartViewer(viewer, {"--scale=1"});
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(ShowsScaled(id, screens[0]));
  // This size tells the two modes apart: the 720 x 400 menu fits once, as 1300 / 720 is 1, while
  // the 640 x 400 picture fits twice.
  ASSERT_EQ(X({"/usr/bin/env", "xdotool", "windowsize", "--sync", id, "1300", "830"}).exit_code, 0);
  const Geometry resized =
      SettledGeometry(id, [](const Geometry& g) { return g.width == 1300 && g.height == 830; });
  EXPECT_EQ(resized.width, 1300);
  EXPECT_EQ(resized.height, 830);
  EXPECT_TRUE(ShowsScaled(id, screens[0])) << "menu at scale 1 in 1300x830";
  // The mode changes to 640x400: the window keeps the size chosen for it, and the wheel
  // on the picture scrolls three lines.
  Type(id, "x");
  EXPECT_TRUE(ShowsScaled(id, screens[1])) << "picture at scale 2 in 1300x830";
  EXPECT_EQ(SettledGeometry(id).width, 1300);
  // Button 5 is the wheel turned down. At scale 2 the picture starts at 10, 15 in the window, so
  // 200, 200 is on it.
  ASSERT_EQ(X({"/usr/bin/env", "xdotool", "mousemove", "--window", id, "200", "200", "click", "5"})
                .exit_code,
            0);
  EXPECT_TRUE(ShowsScaled(id, screens[4])) << "three lines down after one notch of the wheel";

  ASSERT_EQ(X({"/usr/bin/env", "wmctrl", "-i", "-r", id, "-b", "add,maximized_vert,maximized_horz"})
                .exit_code,
            0);
  // The exact maximised size depends on the decorations, so only growth is asked for.
  const Geometry maximised = SettledGeometry(id, [&](const Geometry& g) { return g.width > 1300; });
  EXPECT_GT(maximised.width, 1300);
  EXPECT_TRUE(ShowsScaled(id, screens[4]))
      << "maximised " << maximised.width << "x" << maximised.height;
  // The first Escape goes from the picture back to the menu, the second leaves the viewer.
  Type(id, "Escape");
  Type(id, "Escape");
  EXPECT_EQ(WaitChild(viewer, 20), 0) << ReadTextFile(dir.File("viewer.out"));
}

TEST_P(WindowLayoutTest, AltEnterFillsTheScreenAndComesBack) {
  const std::vector<RgbImage> menu = Snapshots("");
  ASSERT_GE(menu.size(), 1u);
  Child viewer;
  const std::string id = StartViewer(viewer, {"--scale=1"});
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(ShowsScaled(id, menu[0]));
  // Taken before the first switch, as the state both keys must bring back.
  const Geometry windowed = SettledGeometry(id);
  for (const char* key : {"alt+Return", "F11"}) {
    SCOPED_TRACE(key);
    Type(id, key);
    const Geometry full = SettledGeometry(id, [&](const Geometry& g) {
      return g.width == screen_width && g.height == screen_height;
    });
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    EXPECT_EQ(full.width, screen_width);
    EXPECT_EQ(full.height, screen_height);
    EXPECT_TRUE(ShowsScaled(id, menu[0])) << "fullscreen";
    Type(id, key);
    // The wait is for the old position and decorations too; the checks below are on the size.
    const Geometry back = SettledGeometry(id, [&](const Geometry& g) { return g == windowed; });
    EXPECT_EQ(back.width, windowed.width);
    EXPECT_EQ(back.height, windowed.height);
    EXPECT_TRUE(ShowsScaled(id, menu[0])) << "back in the window";
  }
  // Neither key reached the program: the menu is still waiting.
  Type(id, "Escape");
  EXPECT_EQ(WaitChild(viewer, 20), 0) << ReadTextFile(dir.File("viewer.out"));
  const std::string out = ReadTextFile(dir.File("viewer.out"));
  // The first and last places found are the same, so the message was not printed twice.
  EXPECT_EQ(out.find("Closing XBIN..."), out.rfind("Closing XBIN...")) << out;
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowLayoutTest,
                         testing::Values(std::pair{1440, 900}, std::pair{1920, 1080}),
                         [](const auto& screen) {
                           // Test names may hold only letters, digits and underscores, hence names
                           // like 1440x900.
                           return std::to_string(screen.param.first) + "x" +
                                  std::to_string(screen.param.second);
                         });

}  // namespace
