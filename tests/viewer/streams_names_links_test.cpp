// The viewer run as a careless or hostile user would: standard streams closed, a reader
// that goes away, a name longer than the name text, a write-protected picture, a FIFO,
// no display server or a stale one, snapshot folders missing or unwritable, a snapshot
// name taken by a link. Whatever happens the picture and every other file stay as they
// were, a run never waits for keys nobody can type, and snapshots reported taken are
// pictures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/run_checks.h"
#include "viewer/xbin_fixture.h"

namespace {

// 60000 lines: the check's progress text passes the console's buffer and a pipe's
// capacity many times over, so console writes happen while the picture is open and
// after a reader has gone.
const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> bytes = [] {
    TestPicture picture;
    picture.width = 4;
    picture.height = 60000;
    for (int line = 0; line < picture.height; ++line) {
      const std::vector<uint8_t> cells = PatternLine(line, picture.width);
      picture.image.insert(picture.image.end(), cells.begin(), cells.end());
    }
    return XbinBytes(picture);
  }();
  return bytes;
}

void WritePicture(const TempDir& dir) { WriteWholeFile(dir.File("PIC.XB"), Picture()); }

// Names in a deep folder: one of 300 bytes, and the 255 bytes a shortening would keep,
// which name another valid picture.
const std::string Folder = DeepFolder(3);
const std::string LongName = Folder + NameOfLength("pic", 300 - Folder.size());

// An X display number that no server answers on.
std::string StaleDisplay() {
  int number = 9999;
  while (FileExists("/tmp/.X11-unix/X" + std::to_string(number))) --number;
  std::string display = ":";
  display += std::to_string(number);
  return display;
}

// Runs that try the window system: its libraries' own blocks are no leak of ours.
RunOptions WithEnvironment(std::vector<std::string> set, std::vector<std::string> unset) {
  RunOptions options;
  options.env = std::move(set);
  options.env.push_back(AsanOptionsWithoutLeakCheck());
  options.unset = std::move(unset);
  options.timeout_seconds = 30;
  return options;
}

std::vector<RunCase> Cases() {
  const std::string checked = "XBIN checks out ok...";
  const std::string stale = StaleDisplay();
  RunOptions no_display = WithEnvironment({}, {"DISPLAY", "WAYLAND_DISPLAY"});
  RunOptions stale_display = WithEnvironment({"DISPLAY=" + stale}, {"WAYLAND_DISPLAY"});
  const std::vector<std::string> headless = {"--display=none", "PIC.XB"};
  std::vector<RunCase> cases = StreamCases(WritePicture, headless, {}, checked, "Vistrel V1");
  // clang-format off
  cases.insert(cases.end(), {
      // Snapshots are written with standard error, where their failures would go, closed.
      {"StandardErrorClosedWithSnapshots", WritePicture,
       {"--display=none", "--snapshot=snaps", "PIC.XB"}, ClosedStreams({2}), 0, checked, false,
       {"snaps"}},
      {"AllThreeClosedWithSnapshots", WritePicture, {"--snapshot=snaps", "PIC.XB"},
       ClosedStreams({0, 1, 2}), 0, "", false, {"snaps"}},
      {"NameOfThreeHundredBytes",
       [](const TempDir& dir) {
         WriteFileMakingFolders(dir, LongName, Picture());
         WriteWholeFile(dir.File(LongName.substr(0, 255)), Picture());
       },
       {"--display=none", LongName}, {}, 1, "Error opening XBIN file " + LongName, false, {}},
      // Root may write a 0444 file: only an open for reading keeps it safe.
      {"WriteProtectedPicture",
       [](const TempDir& dir) {
         WritePicture(dir);
         chmod(dir.File("PIC.XB").c_str(), 0444);
       },
       headless, {}, 0, checked, false, {}},
      {"PictureIsAFifo", [](const TempDir& dir) { mkfifo(dir.File("PIC.XB").c_str(), 0644); },
       headless, {}, 1, "Error opening XBIN file PIC.XB", false, {}},
      {"WindowWithoutDisplay", WritePicture, {"--display=window", "PIC.XB"}, no_display, 1,
       "Cannot start the window display: no display server could be reached (DISPLAY is not "
       "set)",
       true, {}},
      {"WindowWithStaleDisplay", WritePicture, {"--display=window", "PIC.XB"}, stale_display, 1,
       "Cannot start the window display: no display server could be reached at DISPLAY=" + stale,
       true, {}},
      // Standard input is no terminal here, so auto ends up headless.
      {"AutoWithStaleDisplay", WritePicture, {"PIC.XB"}, stale_display, 0, checked, false, {}},
      {"SnapshotFolderMissing", WritePicture, {"--snapshot=new/and/nested", "PIC.XB"}, {}, 0,
       checked, false, {"new"}},
      {"SnapshotFolderIsAFile",
       [](const TempDir& dir) {
         WritePicture(dir);
         WriteWholeFile(dir.File("snaps"), {'k', 'e', 'e', 'p'});
       },
       {"--snapshot=snaps", "PIC.XB"}, {}, 1, "Cannot write snapshots into snaps: ", true, {}},
      {"SnapshotFolderUnderAFile",
       [](const TempDir& dir) {
         WritePicture(dir);
         WriteWholeFile(dir.File("snaps"), {'k', 'e', 'e', 'p'});
       },
       {"--snapshot=snaps/in", "PIC.XB"}, {}, 1, "Cannot write snapshots into snaps/in: ", true,
       {}},
      // A snapshot takes the link's place, as a move would; the file it named stays.
      {"SnapshotNameIsALinkToAFile",
       [](const TempDir& dir) {
         WritePicture(dir);
         WriteWholeFile(dir.File("old.png"), {'o', 'l', 'd'});
         std::filesystem::create_directory(dir.File("snaps"));
         std::filesystem::create_symlink("../old.png", dir.File("snaps/0001.png"));
       },
       {"--snapshot=snaps", "PIC.XB"}, {}, 0, checked, false, {"snaps"}},
  });
  // clang-format on
  return cases;
}

TEST(ViewerStreamsNamesLinks, NothingIsLostAndNoRunWaitsForever) {
  for (const RunCase& test : Cases()) {
    SCOPED_TRACE(test.label);
    TempDir dir;
    const RunResult run = RunAndCheck(XB_VISTREL_BIN, test, dir);
    // A display or snapshot folder that cannot serve stops the run before it starts.
    if (test.message_on_stderr) {
      EXPECT_EQ(run.out, "");
    }
    if (test.exit_code != 0) continue;
    for (const std::string& output : test.outputs) {
      if (!std::filesystem::is_directory(dir.File(output))) {
        ADD_FAILURE() << "no snapshot folder " << output;
        continue;
      }
      int snapshots = 0;
      for (const auto& item : std::filesystem::recursive_directory_iterator(dir.File(output))) {
        if (!item.is_regular_file()) continue;
        ++snapshots;
        RgbImage image;
        EXPECT_TRUE(ReadPng(item.path().string(), image)) << item.path();
        EXPECT_EQ(image.width, 720) << item.path();  // the menu's text mode
      }
      EXPECT_GT(snapshots, 0) << "no snapshot under " << output;
    }
  }
}

// Created when missing, the folder must also be writable; a folder nobody may write
// to (for root: one in /proc) stops the run before the program starts.
TEST(ViewerStreamsNamesLinks, UnwritableSnapshotFolderStopsTheRun) {
  TempDir dir;
  const std::string folder = UnwritableFolder(dir);
  if (folder.empty()) GTEST_SKIP() << "no folder here refuses new files";
  RunCase test{"UnwritableSnapshotFolder",
               WritePicture,
               {"--snapshot=" + folder, "PIC.XB"},
               {},
               1,
               "Cannot write snapshots into " + folder + ": ",
               true,
               {}};
  const RunResult run = RunAndCheck(XB_VISTREL_BIN, test, dir);
  EXPECT_EQ(run.out, "");
}

}  // namespace
