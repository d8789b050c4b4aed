// Outputs the system refuses: a file-size limit, a full device, a folder that takes no
// new file, and a run ended by a signal in the middle of its output. The exit code is
// the other programs' (2, or the signal), no output and no temporary file is left, and
// an output that was there stays as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ans2xb/ans2xb_fixture.h"
#include "support/run_checks.h"

namespace {

using ::testing::HasSubstr;

const std::vector<uint8_t> Old = Bytes("an old output");

// Art of `lines` lines of `width` cells whose colours change often, so that its XBIN
// is about two bytes a cell.
std::vector<uint8_t> NoisyArt(int width, int lines) {
  std::string art;
  uint32_t state = 12345;
  for (int line = 0; line < lines; ++line) {
    for (int x = 0; x < width; x += 4) {
      state = state * 1103515245u + 12345u;
      art += "\x1b[" + std::to_string(30 + (state >> 8) % 8) + ";" +
             std::to_string(40 + (state >> 12) % 8) + "m";
      for (int i = 0; i < 4; ++i) art += static_cast<char>(33 + (state >> (16 + i)) % 90);
    }
  }
  return Bytes(art);
}

TEST(Ans2xbOutputFault, AFileSizeLimitLeavesNothingAndTheOldOutputAsItWas) {
  TempDir dir;
  WriteWholeFile(dir.File("small.ans"), NoisyArt(80, 4));
  WriteWholeFile(dir.File("large.ans"), NoisyArt(80, 60));
  for (const char* name : {"small", "large"}) {
    const std::string input = std::string(name) + ".ans";
    ASSERT_EQ(RunAns2xb(dir, {input, "free.xb"}).exit_code, 0);
    const std::vector<uint8_t> free = ReadWholeFile(dir.File("free.xb"));
    std::filesystem::remove(dir.File("free.xb"));
    const auto size = static_cast<int64_t>(free.size());
    for (const int64_t limit : {int64_t{0}, int64_t{11}, int64_t{4096}, size - 1}) {
      if (limit >= size) continue;
      for (const bool existing : {false, true}) {
        SCOPED_TRACE(input + " limit " + std::to_string(limit) + (existing ? " over" : ""));
        if (existing) WriteWholeFile(dir.File("out.xb"), Old);
        const std::set<std::string> before = Names(dir.path);
        RunOptions options;
        options.file_size_limit = limit;
        const RunResult run = RunAns2xb(dir, {input, "out.xb"}, options);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.out.find(" -> "), std::string::npos) << run.out;
        // A block refused in the lines is the line compressor's fatal error; the last
        // block, written back at the close, is the file's own line.
        const bool in_lines = limit / 4096 < (size - 1) / 4096;
        EXPECT_THAT(run.out,
                    HasSubstr(in_lines ? "Error Writing File" : input + ": Error writing out.xb"));
        EXPECT_EQ(Names(dir.path), before);
        if (existing) {
          EXPECT_EQ(ReadWholeFile(dir.File("out.xb")), Old);
        }
        std::filesystem::remove(dir.File("out.xb"));
      }
    }
    RunOptions exact;
    exact.file_size_limit = size;
    EXPECT_EQ(RunAns2xb(dir, {input, "out.xb"}, exact).exit_code, 0);
    EXPECT_EQ(ReadWholeFile(dir.File("out.xb")), free);
    std::filesystem::remove(dir.File("out.xb"));
  }
}

// A FIFO or a terminal cannot be written: the block-buffered file needs positions.
TEST(Ans2xbOutputFault, DevicesAreWrittenInPlaceAndNeverRemoved) {
  TempDir dir;
  WriteWholeFile(dir.File("t.ans"), NoisyArt(80, 4));
  std::filesystem::create_symlink("/dev/null", dir.File("null.xb"));
  std::filesystem::create_symlink("/dev/full", dir.File("full.xb"));
  ASSERT_EQ(mkfifo(dir.File("fifo.xb").c_str(), 0644), 0);
  const RunResult null = RunAns2xb(dir, {"t.ans", "null.xb"});
  EXPECT_EQ(null.exit_code, 0);
  EXPECT_THAT(null.out, HasSubstr("t.ans -> null.xb (80 x 4)"));
  const RunResult full = RunAns2xb(dir, {"t.ans", "full.xb"});
  EXPECT_EQ(full.exit_code, 2);
  EXPECT_THAT(full.out, HasSubstr("t.ans: Error writing full.xb"));
  const RunResult fifo = RunAns2xb(dir, {"t.ans", "fifo.xb"});
  EXPECT_EQ(fifo.exit_code, 2);
  EXPECT_THAT(fifo.out, HasSubstr("t.ans: Error creating fifo.xb"));
  EXPECT_EQ(Names(dir.path), (std::set<std::string>{"fifo.xb", "full.xb", "null.xb", "t.ans"}));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo.xb")));
  EXPECT_EQ(std::filesystem::read_symlink(dir.File("full.xb")), "/dev/full");
  EXPECT_EQ(std::filesystem::read_symlink(dir.File("null.xb")), "/dev/null");
}

TEST(Ans2xbOutputFault, AFolderThatTakesNoNewFileIsAnErrorCreatingTheOutput) {
  TempDir dir;
  WriteWholeFile(dir.File("t.ans"), NoisyArt(80, 4));
  const std::string folder = UnwritableFolder(dir);
  if (folder.empty()) GTEST_SKIP() << "no folder here refuses new files";
  const std::set<std::string> before = Names(folder);
  const RunResult run = RunAns2xb(dir, {"t.ans", folder + "/t.xb"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_THAT(run.out, HasSubstr("t.ans: Error creating " + folder + "/t.xb"));
  EXPECT_EQ(Names(folder), before);
}

// Ctrl-C (SIGINT, the run time's Ctrl-Break), SIGTERM and SIGHUP while the output is
// written: Ctrl-C between lines, the others at once. The bound leaves room for a loaded
// machine; a line here takes a few microseconds.
TEST(Ans2xbOutputFault, ASignalWhileTheOutputIsWrittenLeavesNothing) {
  TempDir dir;
  WriteWholeFile(dir.File("t.ans"), NoisyArt(1000, 2000));
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an old output" : "no output before");
    if (existing) WriteWholeFile(dir.File("t.xb"), Old);
    ExpectSignalsEndTheRunLeavingNothing({XB_ANS2XB_BIN, "--width=1000", "t.ans"}, dir, 1.0);
  }
}

}  // namespace
