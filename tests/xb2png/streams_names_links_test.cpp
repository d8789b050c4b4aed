// The renderer run as a careless or hostile user would: standard streams closed, a
// reader that goes away, a name longer than the name text, a write-protected input, a
// FIFO, standard output onto the input. The input and every other file stay as they
// were, and a PNG reported done is the one an ordinary run writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/run_checks.h"
#include "xb2png/xb2png_fixture.h"

namespace {

const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> bytes = XbinBytes(ArtPicture(80, 40, 16, 4, 9));
  return bytes;
}

void WritePicture(const TempDir& dir) { WriteWholeFile(dir.File("t.xb"), Picture()); }

const std::string kFolder = DeepFolder(3);
const std::string kLongName = kFolder + NameOfLength("art", 300 - kFolder.size());

std::vector<RunCase> Cases() {
  const std::string done = "t.xb -> t.png (640 x 640)";
  std::vector<RunCase> cases =
      StreamCases(WritePicture, {"t.xb", "t.png"}, {"t.png"}, done, "xb2png V1.");
  // clang-format off
  cases.insert(cases.end(), {
                                {"InputNameOfThreeHundredBytes",
                                 [](const TempDir& dir) {
                                   WriteFileMakingFolders(dir, kLongName, Picture());
                                   WriteWholeFile(dir.File(kLongName.substr(0, 255)), Picture());
                                 },
                                 {kLongName, "t.png"},
                                 {},
                                 1,
                                 kLongName + ": Error opening XBIN file " + kLongName,
                                 false,
                                 {}},
                                {"WriteProtectedInput",
                                 [](const TempDir& dir) {
                                   WritePicture(dir);
                                   chmod(dir.File("t.xb").c_str(), 0444);
                                 },
                                 {"t.xb", "t.png"},
                                 {},
                                 0,
                                 done,
                                 false,
                                 {"t.png"}},
                                {"InputIsAFifo",
                                 [](const TempDir& dir) { mkfifo(dir.File("t.xb").c_str(), 0644); },
                                 {"t.xb", "t.png"},
                                 {},
                                 1,
                                 "t.xb: Error opening XBIN file t.xb",
                                 false,
                                 {}},
                            });
  return cases;
}

TEST(Xb2pngStreamsNamesLinks, NothingIsLostAndEveryPngReportedDoneIsWhole) {
  TempDir reference_dir;
  WritePicture(reference_dir);
  ASSERT_EQ(RunXb2png(reference_dir, {"t.xb", "t.png"}).exit_code, 0);
  const std::vector<uint8_t> reference = ReadWholeFile(reference_dir.File("t.png"));
  for (const RunCase& test : Cases()) {
    SCOPED_TRACE(test.label);
    TempDir dir;
    const RunResult run = RunAndCheck(XB_XB2PNG_BIN, test, dir);
    if (test.exit_code != 0 || run.exit_code != 0) continue;
    EXPECT_TRUE(ReadWholeFile(dir.File("t.png")) == reference) << "not what an ordinary run writes";
  }
  // clang-format on
}

}  // namespace
