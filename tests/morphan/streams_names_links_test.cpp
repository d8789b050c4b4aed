// The converter run as a careless or hostile user would: standard streams closed, a
// reader that goes away, names longer than the name text, a write-protected ADF, a FIFO.
// Whatever happens, the ADF and every other file stay as they were, and an XBIN
// reported done is the one an ordinary run writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "morphan/morphan_fixture.h"
#include "support/run_checks.h"

namespace {

// Enough lines that the progress text passes the console's buffer and a pipe's
// capacity many times over: a console write then happens while the files are open,
// and after a reader has gone.
constexpr int kLines = 20000;

const std::vector<uint8_t>& Adf() {
  static const std::vector<uint8_t> adf = MakeAdf(kLines, 0, 7);
  return adf;
}

void WriteAdf(const TempDir& dir) { WriteWholeFile(dir.File("ART.ADF"), Adf()); }

// Names in a deep folder: one of 300 bytes, and the 255 bytes a shortening would keep.
const std::string kFolder = DeepFolder(3);
const std::string kLongName = kFolder + NameOfLength("art", 300 - kFolder.size());
const std::string kShortened = kLongName.substr(0, 255);

std::vector<RunCase> Cases() {
  std::vector<RunCase> cases = StreamCases(WriteAdf, {"ART.ADF", "ART.XB"}, {"ART.XB"},
                                           "Conversion complete.", "MORPHAN Co");
  // clang-format off
  cases.insert(cases.end(), {
      {"AdfNameOfThreeHundredBytes",
       [](const TempDir& dir) {
         WriteFileMakingFolders(dir, kLongName, Adf());
         WriteWholeFile(dir.File(kShortened), MakeAdf(3, 0, 1));
       },
       {kLongName, "ART.XB"}, {}, 2, "Error opening ADF file " + kLongName, false, {}},
      // Shortened, the output's name would be the ADF's.
      {"XbinNameOfThreeHundredBytes",
       [](const TempDir& dir) { WriteFileMakingFolders(dir, kShortened, Adf()); },
       {kShortened, kLongName}, {}, 2, "Error creating XBIN file " + kLongName, false, {}},
      // Root may write a 0444 file: only an open for reading keeps it safe.
      {"WriteProtectedAdf",
       [](const TempDir& dir) {
         WriteAdf(dir);
         chmod(dir.File("ART.ADF").c_str(), 0444);
       },
       {"ART.ADF", "ART.XB"}, {}, 0, "Conversion complete.", false, {"ART.XB"}},
      {"AdfIsAFifo", [](const TempDir& dir) { mkfifo(dir.File("ART.ADF").c_str(), 0644); },
       {"ART.ADF", "ART.XB"}, {}, 2, "Error opening ADF file ART.ADF", false, {}},
  });
  // clang-format on
  return cases;
}

TEST(MorphanStreamsNamesLinks, NothingIsLostAndEveryXbinReportedDoneIsWhole) {
  TempDir reference_dir;
  WriteAdf(reference_dir);
  ASSERT_EQ(RunMorphan(reference_dir, {"ART.ADF", "ART.XB"}).exit_code, 0);
  const std::vector<uint8_t> reference = ReadWholeFile(reference_dir.File("ART.XB"));
  ASSERT_TRUE(ViewerAccepts(reference_dir.File("ART.XB")));

  for (const RunCase& test : Cases()) {
    SCOPED_TRACE(test.label);
    TempDir dir;
    const RunResult run = RunAndCheck(XB_MORPHAN_BIN, test, dir);
    if (test.exit_code != 0 || run.exit_code != 0) continue;
    ASSERT_TRUE(FileExists(dir.File("ART.XB")));
    EXPECT_TRUE(ViewerAccepts(dir.File("ART.XB")));
    EXPECT_TRUE(ReadWholeFile(dir.File("ART.XB")) == reference)
        << "not what an ordinary run writes";
  }
}

}  // namespace
