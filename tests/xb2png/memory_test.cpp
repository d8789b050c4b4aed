// Memory the renderer is given: a heap too small for a file's buffer, a budget too small
// for the bands of rows, and an address-space limit too small for the work, each said as
// the program's "Insufficient memory", exit code 1, nothing written and the batch going
// on; and the peak resident memory within the budget, whatever the width and scale.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "xb2png/xb2png_fixture.h"
#include "xbin/xbin_format.h"

namespace {

constexpr const char* Banner = "xb2png V1.00.  XBIN, ADF, BIN and ANSI pictures as PNG images";

// A sanitizer's run time reserves address space and keeps memory of its own: limits and
// peaks are the plain build's to show.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// A picture of one screen, and one of a single line as wide as XBIN goes.
void WritePictures(const TempDir& dir) {
  WriteWholeFile(dir.File("t.xb"), XbinBytes(ArtPicture(80, 25, 16, CompressFlag, 1)));
  WriteWholeFile(dir.File("wide.xb"), XbinBytes(ArtPicture(65535, 1, 16, CompressFlag, 2)));
}

TEST(Memory, AHeapTooSmallForTheFileBufferIsSaidToBe) {
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"), XbinBytes(ArtPicture(80, 4, 16, CompressFlag, 1)));
  WriteWholeFile(dir.File("t.ans"), {'H', 'i'});
  for (const std::string input : {"t.xb", "t.ans"}) {
    for (const std::string heap : {"1", "4095"}) {
      SCOPED_TRACE(input + " --heap=" + heap);
      const RunResult run = RunXb2png(dir, {"--heap=" + heap, input, "out.png"});
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(SplitLines(run.out),
                (std::vector<std::string>{Banner, input + ": Insufficient memory: --heap=" + heap +
                                                      " leaves no room for the file's buffer"}));
      EXPECT_FALSE(FileExists(dir.File("out.png")));
    }
    // One buffer's worth is enough, also for ANSI art, which its loader reads on its own.
    EXPECT_EQ(RunXb2png(dir, {"--heap=4096", input, "out.png"}).exit_code, 0) << input;
    std::filesystem::remove(dir.File("out.png"));
  }
}

// The widest line at the largest scale, a row of 4 MB, cannot be worked in 8M; the
// screen after it can.
TEST(Memory, ABudgetTooSmallForThePictureIsSaidToBeAndTheBatchGoesOn) {
  TempDir dir;
  WritePictures(dir);
  const RunResult run =
      RunXb2png(dir, {"--memory=8M", "--scale=16", "--fast", "-o", "out", "wide.xb", "t.xb"});
  EXPECT_EQ(run.exit_code, 1);
  const std::vector<std::string> lines = SplitLines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[1].rfind("wide.xb: Insufficient memory: the picture needs ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("M to render, more than --memory=8M gives"), std::string::npos)
      << lines[1];
  EXPECT_EQ(lines[2], "t.xb -> out/t.xb.png (10240 x 6400)");
  EXPECT_FALSE(FileExists(dir.File("out/wide.xb.png")));

  for (const std::string refused : {"--memory=0", "--memory=12X", "--memory=M", "--memory"}) {
    EXPECT_EQ(RunXb2png(dir, {refused, "t.xb"}).exit_code, 1) << refused;
  }
}

// The peak resident memory stays within the budget and a margin for the program itself
// (its code, the C library, the heap's first blocks), however wide and scaled the rows.
TEST(Memory, ThePeakStaysWithinTheBudget) {
  if (Sanitized) GTEST_SKIP() << "a sanitizer's own memory is not the program's";
  constexpr long MarginKib = 8 << 10;
  TempDir dir;
  WritePictures(dir);
  struct Run {
    std::vector<std::string> args;
    long budget_kib;
  };
  const Run runs[] = {
      {{"--memory=32M", "--fast", "--scale=16", "wide.xb", "w.png"}, 32 << 10},
      {{"--memory=64M", "--fast", "--scale=8", "wide.xb", "w.png"}, 64 << 10},
      {{"--memory=12M", "--scale=4", "t.xb", "t.png"}, 12 << 10},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.args.front() + " " + run.args[run.args.size() - 2]);
    const RunResult result = RunXb2png(dir, run.args);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_LE(result.max_rss_kib, run.budget_kib + MarginKib);
  }
}

// Under a limit on the address space, as ulimit -v sets, a render either fits or stops
// with the program's message and leaves nothing; a screen fits in far less than 400 MB.
TEST(Memory, UnderAnAddressSpaceLimitARenderFitsOrSaysSo) {
  if (Sanitized) GTEST_SKIP() << "a sanitizer's run time reserves more than these limits";
  TempDir dir;
  WritePictures(dir);
  RunOptions screen_limit;
  screen_limit.address_space_limit = int64_t{64} << 20;
  EXPECT_EQ(RunXb2png(dir, {"t.xb", "t.png"}, screen_limit).exit_code, 0);
  int refused = 0;
  for (const int64_t megabytes : {16, 32, 48, 96, 400}) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    RunOptions options;
    options.address_space_limit = megabytes << 20;
    const RunResult run =
        RunXb2png(dir, {"--jobs=8", "--fast", "--scale=4", "wide.xb", "w.png"}, options);
    EXPECT_EQ(run.signal, 0);
    if (run.exit_code == 0) {
      EXPECT_NE(run.out.find("wide.xb -> w.png (2097120 x 64)"), std::string::npos) << run.out;
      std::filesystem::remove(dir.File("w.png"));
      continue;
    }
    ++refused;
    EXPECT_EQ(run.exit_code, 1) << run.out;
    EXPECT_NE(run.out.find("wide.xb: Insufficient memory: the system refused "), std::string::npos)
        << run.out;
    EXPECT_FALSE(FileExists(dir.File("w.png")));
  }
  // The smallest limits refuse the work, the largest does not.
  EXPECT_GE(refused, 1);
  EXPECT_LT(refused, 5);
}

}  // namespace
