// Snapshots onto a disk that fills: the run stops with exit code 1 at the first
// snapshot that cannot be written, naming it, and leaves no part of it behind; every
// snapshot that is left is a whole picture. A file-size limit stands in for a full disk
// for any user; a small memory file system, mounted where only this run sees it, is
// the real thing where the test may mount one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/png_image.h"
#include "support/test_support.h"

namespace {

const std::string Picture = XB_BUILD_DIR "/tools/demo.xb";
// Into the picture and out again, over and over: many snapshots, some of them large.
const std::string Keys = "--keys=x,esc,x,esc,x,esc,x,esc,x,esc,x,esc,x,esc,x,esc";

// Every file under `folder` a whole PNG, none of them hidden (an unfinished one's
// temporary name); how many there are.
int WholeSnapshots(const std::string& folder) {
  int snapshots = 0;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    const std::string name = item.path().filename().string();
    EXPECT_NE(name[0], '.') << "left behind: " << name;
    RgbImage image;
    EXPECT_TRUE(ReadPng(item.path().string(), image)) << name;
    ++snapshots;
  }
  return snapshots;
}

TEST(SnapshotFullDiskTest, AFileSizeLimitStopsTheRun) {
  TempDir dir;
  RunOptions options;
  options.file_size_limit = 1024;  // less than any snapshot
  const RunResult run = RunProgram(
      {XB_VISTREL_BIN, "--display=none", "--snapshot=" + dir.File("snaps"), Keys, Picture},
      options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "Cannot write snapshot " + dir.File("snaps") + "/0001.png: File too large\n");
  EXPECT_EQ(WholeSnapshots(dir.File("snaps")), 0);
}

// In a mount namespace of the run's own, so that nothing stays mounted whatever
// happens; what the run leaves there is copied out before the namespace goes.
TEST(SnapshotFullDiskTest, AFullFileSystemStopsTheRun) {
  if (geteuid() != 0) GTEST_SKIP() << "only root mounts a file system here";
  if (!FileExists("/usr/bin/unshare")) GTEST_SKIP() << "unshare is not installed";
  TempDir dir;
  const std::string folder = dir.File("snaps");
  const std::string left = dir.File("left");
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(left);
  // 77: no file system could be mounted.
  const std::string script = "mount -t tmpfs -o size=16k tmpfs " + folder + " || exit 77; " +
                             XB_VISTREL_BIN + " --display=none --snapshot=" + folder + " " + Keys +
                             " " + Picture + " >/dev/null; status=$?; cp -a " + folder + "/. " +
                             left + " && exit $status";
  const RunResult run = RunProgram({"/usr/bin/unshare", "--mount", "/bin/sh", "-c", script});
  if (run.exit_code == 77) GTEST_SKIP() << "no file system could be mounted: " << run.err;
  EXPECT_EQ(run.exit_code, 1);
  const int kept = WholeSnapshots(left);
  EXPECT_GT(kept, 0) << "the disk was full before the first snapshot";
  char name[32];
  std::snprintf(name, sizeof name, "/%04d.png", kept + 1);
  EXPECT_EQ(run.err, "Cannot write snapshot " + folder + name + ": No space left on device\n");
}

}  // namespace
