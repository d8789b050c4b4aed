// The combiner under a memory limit (ulimit -v), as a user's shell or a batch system
// sets it: a picture that does not fit is the program's own message and exit code 2,
// with nothing written; one that fits is written as without the limit, whatever the
// worker threads could get.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quiltor/quiltor_fixture.h"

namespace {

#ifndef __has_feature
#define __has_feature(feature) 0
#endif
// The sanitizers' run time reserves far more address space than any such limit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || \
    __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// A tile of 20000 by 1000 cells: a picture of 40 MB.
constexpr int TileWidth = 20000;
constexpr int TileRows = 1000;

RunResult RunUnderLimit(const TempDir& dir, int64_t kib) {
  RunOptions options;
  options.cwd = dir.path;
  return RunProgram({"/bin/sh", "-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" \"$@\"",
                     XB_QUILTOR_BIN, "ART", std::to_string(TileWidth)},
                    options);
}

// From a limit below the picture's size up to one with room for every worker: each run
// ends either with the program's own message and nothing written, or with the XBIN a
// run without a limit writes, the workers having had what the host could give them.
TEST(QuiltorMemoryLimit, EachLimitGivesTheOwnMessageOrTheSameXbin) {
  if (Sanitized) GTEST_SKIP() << "the sanitizers cannot start under a memory limit";
  TempDir dir;
  WriteWholeFile(dir.File("ART00.BIN"), MakeTile(TileWidth, TileRows, 1));
  ASSERT_EQ(RunQuiltor(dir, {"ART", std::to_string(TileWidth)}).exit_code, 0);
  const std::vector<uint8_t> unlimited = ReadWholeFile(dir.File("ART.XB"));
  ASSERT_TRUE(std::filesystem::remove(dir.File("ART.XB")));
  int refused = 0;
  int written = 0;
  for (int64_t mib = 24; mib <= 136; mib += 8) {
    const RunResult run = RunUnderLimit(dir, mib * 1024);
    if (run.exit_code == 0) {
      EXPECT_EQ(ReadWholeFile(dir.File("ART.XB")), unlimited) << mib << " MiB";
      ++written;
      continue;
    }
    EXPECT_EQ(run.exit_code, 2) << mib << " MiB: " << run.out << run.err;
    EXPECT_NE(run.out.find("Execution aborted.\n\nNot enough memory to load all BINs of the set."),
              std::string::npos)
        << mib << " MiB: " << run.out;
    EXPECT_FALSE(FileExists(dir.File("ART.XB"))) << mib << " MiB";
    EXPECT_EQ(written, 0) << mib << " MiB: refused after a smaller limit was enough";
    ++refused;
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(written, 0);
}

}  // namespace
