/*
 * Starts the viewer as a child on a private X server and judges whether its window shows a given
 * picture, by grabbing the window to a PNG and counting the pixels that differ. The pictures to
 * compare with come from a separate headless run of the same program, read back from its numbered
 * PNG files. The child's process id leads to the window's id, which the grabs then take. Both the
 * search and the comparison poll until a deadline, as the window appears and changes in its own
 * time.
 */
#include "frontend/window/window_tools.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Pixels of the grab that differ from the frame at `scale` centred on black; SIZE_MAX
// when the grab cannot hold it.
size_t Differences(const RgbImage& grab, const RgbImage& expected, int scale) {
  // An odd spare pixel goes to the right or bottom: a grab 645 wide around a frame of 640 gives
  // left 2 and leaves 3 on the right.
  const int left = (grab.width - expected.width * scale) / 2;
  const int top = (grab.height - expected.height * scale) / 2;
  if (left < 0 || top < 0) return SIZE_MAX;
  size_t differences = 0;
  for (int y = 0; y < grab.height; ++y) {
    for (int x = 0; x < grab.width; ++x) {
      const int fx = x - left, fy = y - top;
      const bool inside =
          fx >= 0 && fy >= 0 && fx < expected.width * scale && fy < expected.height * scale;
      // At scale 2 with left 3, grab column 8 gives fx 5 and so frame column 2. Border pixels are
      // compared with 0, so a stray colour there counts too.
      if (grab.At(x, y) != (inside ? expected.At(fx / scale, fy / scale) : 0)) ++differences;
    }
  }
  return differences;
}

}  // namespace

RunResult OnDisplay(const XServer& server, const std::vector<std::string>& argv) {
  RunOptions options;
  options.env = {"DISPLAY=" + server.display};
  options.timeout_seconds = 20;
  return RunProgram(argv, options);
}

std::string StartWindowedViewer(Child& viewer, const XServer& server,
                                const std::vector<std::string>& options, const std::string& picture,
                                const std::string& out_path) {
  std::vector<std::string> argv = {XB_VISTREL_BIN, "--display=window"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(picture);
  StartChild(viewer, argv, {"DISPLAY=" + server.display, AsanOptionsWithoutLeakCheck()}, out_path);
  // Asked again until it answers: a search can fail outright when another window (the
  // window manager's) goes away while it looks.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    const RunResult search =
        OnDisplay(server, {"/usr/bin/env", "xdotool", "search", "--onlyvisible", "--pid",
                           std::to_string(viewer.pid)});
    // Only the first line counts if several windows match. Empty output gives an empty id, and the
    // search is made again.
    const std::string id = search.out.substr(0, search.out.find('\n'));
    if (!id.empty()) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::string();
}

std::vector<RgbImage> HeadlessSnapshots(const std::string& picture, const std::string& keys,
                                        const std::string& folder) {
  // Cleared first, as the loop below reads on until a number is missing: files of an earlier,
  // longer run would pass for screens of this one.
  RunProgram({"/bin/rm", "-rf", folder});
  RunProgram({"/bin/mkdir", "-p", folder});
  const RunResult run = RunProgram(
      {XB_VISTREL_BIN, "--display=none", "--snapshot=" + folder, "--keys=" + keys, picture});
  EXPECT_EQ(run.exit_code, 0);
  std::vector<RgbImage> images;
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/%04d.png", n);
    RgbImage image;
    if (!ReadPng(folder + name, image)) break;
    images.push_back(image);
  }
  return images;
}

::testing::AssertionResult ShowsInWindow(const XServer& server, const std::string& id,
                                         const RgbImage& expected, int scale,
                                         const std::string& grab_path) {
  RgbImage grab;
  size_t best = SIZE_MAX;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    if (OnDisplay(server, {"/usr/bin/env", "import", "-window", id, "png:" + grab_path})
                .exit_code == 0 &&
        ReadPng(grab_path, grab)) {
      const bool exact = scale > 0;
      // With `scale` 0, a grab of 1300x1300 and a picture of 640x400 give min(2, 3) = 2. Without
      // the floor of 1, a smaller window would get scale 0 and be compared with black alone.
      const int shown_scale =
          exact ? scale
                : std::max(1, std::min(grab.width / expected.width, grab.height / expected.height));
      const bool sized = !exact || (grab.width == expected.width * scale &&
                                    grab.height == expected.height * scale);
      const size_t differences = sized ? Differences(grab, expected, shown_scale) : SIZE_MAX;
      if (differences == 0) return ::testing::AssertionSuccess();
      // Kept for the failure message, where SIZE_MAX means that no grab could be compared.
      best = std::min(best, differences);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "window " << grab.width << "x" << grab.height << " never showed the " << expected.width
          << "x" << expected.height << " screen";
  if (scale > 0) failure << " at scale " << scale;
  return failure << "; fewest differing pixels " << best;
}
