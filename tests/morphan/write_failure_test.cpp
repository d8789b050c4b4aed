// Output the operating system refuses to take: the program must stop with the
// message of the write that failed, never report success, and never die of a signal.
// And an output name that is the ADF itself must not destroy the ADF.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "morphan/morphan_fixture.h"

namespace {

TEST(MorphanWriteFailure, FullDevice) {
  TempDir dir;
  WriteWholeFile(dir.File("ART.ADF"), MakeAdf(25, 0, 1));
  ASSERT_EQ(symlink("/dev/full", dir.File("ART.XB").c_str()), 0);
  // The font is the first write that leaves the first block.
  ExpectFatal(RunMorphan(dir, {"ART.ADF", "ART.XB"}), "Error writing font in XBIN file");
}

TEST(MorphanWriteFailure, FileSizeLimits) {
  TempDir dir;
  WriteWholeFile(dir.File("ART.ADF"), MakeAdf(300, 0, 2));
  ASSERT_EQ(RunMorphan(dir, {"ART.ADF", "FREE.XB"}).exit_code, 0);
  const auto full_size = static_cast<int64_t>(ReadWholeFile(dir.File("FREE.XB")).size());
  ASSERT_GT(full_size, 3 * 4096);

  struct LimitCase {
    int64_t limit;
    std::string message;
  };
  const std::vector<LimitCase> cases{
      {0, "Error writing font in XBIN file"},
      {4095, "Error writing font in XBIN file"},
      {4096, "Error Writing File"},  // the first image block
      {2 * 4096 + 100, "Error Writing File"},
      {full_size - 1, "Error writing XBIN file"},  // only the last write-back fails
  };
  for (const LimitCase& test : cases) {
    SCOPED_TRACE(test.limit);
    RunOptions options;
    options.file_size_limit = test.limit;
    ExpectFatal(RunMorphan(dir, {"ART.ADF", "ART.XB"}, options), test.message);
  }
  RunOptions exact;
  exact.file_size_limit = full_size;
  EXPECT_EQ(RunMorphan(dir, {"ART.ADF", "ART.XB"}, exact).exit_code, 0);
  EXPECT_EQ(ReadWholeFile(dir.File("ART.XB")), ReadWholeFile(dir.File("FREE.XB")));
}

TEST(MorphanWriteFailure, OutputNamingTheAdfLeavesItAlone) {
  TempDir dir;
  const std::vector<uint8_t> adf = MakeAdf(25, 0, 3);
  WriteWholeFile(dir.File("ART.ADF"), adf);
  ASSERT_EQ(link(dir.File("ART.ADF").c_str(), dir.File("HARD.ADF").c_str()), 0);
  ASSERT_EQ(symlink("ART.ADF", dir.File("SOFT.XB").c_str()), 0);
  for (const std::string& output : std::vector<std::string>{
           "ART.ADF", "./ART.ADF", dir.File("ART.ADF"), "HARD.ADF", "SOFT.XB"}) {
    SCOPED_TRACE(output);
    ExpectFatal(RunMorphan(dir, {"ART.ADF", output}), "Error creating XBIN file " + output);
    EXPECT_EQ(ReadWholeFile(dir.File("ART.ADF")), adf);
  }
}

}  // namespace
