// Memory the renderer is given: a heap too small for a file's buffer is said to be so,
// with exit code 1 and nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "xb2png/xb2png_fixture.h"
#include "xbin/xbin_format.h"

namespace {

constexpr const char* Banner = "xb2png V1.00.  XBIN, ADF, BIN and ANSI pictures as PNG images";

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

}  // namespace
