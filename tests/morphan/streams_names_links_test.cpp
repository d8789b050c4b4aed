// The converter run as a careless or hostile user would: standard streams closed, a
// reader that goes away, names longer than the name text, a write-protected ADF, a FIFO,
// outputs that are links to a device or a file, and ADFs that fail half way
// (a short last line, a full disk) or hold palette values the viewer refuses. Whatever
// happens, the ADF and every other file stay as they were, nothing is left of an XBIN
// not completed, and one reported done is the one an ordinary run writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "morphan/morphan_fixture.h"
#include "support/run_checks.h"

namespace {

// Enough lines that the progress text passes the console's buffer and a pipe's
// capacity many times over: a console write then happens while the files are open,
// and after a reader has gone.
constexpr int Lines = 20000;

const std::vector<uint8_t>& Adf() {
  static const std::vector<uint8_t> adf = MakeAdf(Lines, 0, 7);
  return adf;
}

void WriteAdf(const TempDir& dir) { WriteWholeFile(dir.File("ART.ADF"), Adf()); }

// The ADF and an XBIN from before, which a failed run must leave as it was.
void WriteAdfAndOldXbin(const TempDir& dir) {
  WriteAdf(dir);
  WriteWholeFile(dir.File("ART.XB"), {'o', 'l', 'd'});
}

// A last line of 100 bytes, counted as a line but not there to read: the run fails after
// the first blocks of the XBIN are written.
void WriteShortLastLine(const TempDir& dir) {
  WriteWholeFile(dir.File("ART.ADF"), MakeAdf(Lines, 100, 7));
}

RunOptions FileSizeLimit(int64_t bytes) {
  RunOptions options;
  options.file_size_limit = bytes;
  return options;
}

// Names in a deep folder: one of 300 bytes, and the 255 bytes a shortening would keep.
const std::string Folder = DeepFolder(3);
const std::string LongName = Folder + NameOfLength("art", 300 - Folder.size());
const std::string Shortened = LongName.substr(0, 255);

std::vector<RunCase> Cases() {
  std::vector<RunCase> cases = StreamCases(WriteAdf, {"ART.ADF", "ART.XB"}, {"ART.XB"},
                                           "Conversion complete.", "MORPHAN Co");
  // clang-format off
  cases.insert(cases.end(), {
      {"AdfNameOfThreeHundredBytes",
       [](const TempDir& dir) {
         WriteFileMakingFolders(dir, LongName, Adf());
         WriteWholeFile(dir.File(Shortened), MakeAdf(3, 0, 1));
       },
       {LongName, "ART.XB"}, {}, 2, "Error opening ADF file " + LongName, false, {}},
      // Shortened, the output's name would be the ADF's.
      {"XbinNameOfThreeHundredBytes",
       [](const TempDir& dir) { WriteFileMakingFolders(dir, Shortened, Adf()); },
       {Shortened, LongName}, {}, 2, "Error creating XBIN file " + LongName, false, {}},
      // Root may write a 0444 file: only an open for reading keeps it safe.
      {"WriteProtectedAdf",
       [](const TempDir& dir) {
         WriteAdf(dir);
         chmod(dir.File("ART.ADF").c_str(), 0444);
       },
       {"ART.ADF", "ART.XB"}, {}, 0, "Conversion complete.", false, {"ART.XB"}},
      {"AdfIsAFifo", [](const TempDir& dir) { mkfifo(dir.File("ART.ADF").c_str(), 0644); },
       {"ART.ADF", "ART.XB"}, {}, 2, "Error opening ADF file ART.ADF", false, {}},
      {"ShortLastLine", WriteShortLastLine, {"ART.ADF", "ART.XB"}, {}, 2,
       "Error reading image date from ADF file", false, {}},
      {"ShortLastLineOverAnOldXbin",
       [](const TempDir& dir) {
         WriteShortLastLine(dir);
         WriteWholeFile(dir.File("ART.XB"), {'o', 'l', 'd'});
       },
       {"ART.ADF", "ART.XB"}, {}, 2, "Error reading image date from ADF file", false, {}},
      {"FileSizeLimitOverAnOldXbin", WriteAdfAndOldXbin, {"ART.ADF", "ART.XB"},
       FileSizeLimit(2 * 4096 + 100), 2, "Error Writing File", false, {}},
      // Entry 56 is the XBIN's colour 8: refused before anything is written, with the
      // viewer's message for the XBIN the run would have made.
      {"PaletteValueAbove63",
       [](const TempDir& dir) {
         std::vector<uint8_t> adf = MakeAdf(25, 0, 1);
         adf[1 + 3 * 56 + 2] = 64;
         WriteWholeFile(dir.File("ART.ADF"), adf);
       },
       {"ART.ADF", "ART.XB"}, {}, 2, "Invalid palette value for color 8 BLUE", false, {}},
      // A device is written as it is, and never removed when it fails.
      {"OutputIsALinkToAFullDevice",
       [](const TempDir& dir) {
         WriteAdf(dir);
         std::filesystem::create_symlink("/dev/full", dir.File("ART.XB"));
       },
       {"ART.ADF", "ART.XB"}, {}, 2, "Error writing font in XBIN file", false, {}},
      // The link is replaced, as a move replaces it; the file it named stays.
      {"OutputIsALinkToAFile",
       [](const TempDir& dir) {
         WriteAdf(dir);
         WriteWholeFile(dir.File("OLD.XB"), {'o', 'l', 'd'});
         std::filesystem::create_symlink("OLD.XB", dir.File("ART.XB"));
       },
       {"ART.ADF", "ART.XB"}, {}, 0, "Conversion complete.", false, {"ART.XB"}},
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
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File("ART.XB"))));
    EXPECT_TRUE(ViewerAccepts(dir.File("ART.XB")));
    EXPECT_TRUE(ReadWholeFile(dir.File("ART.XB")) == reference)
        << "not what an ordinary run writes";
  }
}

// Ctrl-C (the run time's Ctrl-Break), SIGTERM and SIGHUP while the XBIN is written end
// the run at once; neither the XBIN nor its temporary file is left, and an old XBIN
// stays as it was. The bound leaves room for a loaded machine: the run notices a
// Ctrl-Break at its next line's progress count, a fraction of a millisecond.
TEST(MorphanStreamsNamesLinks, ASignalWhileTheXbinIsWrittenLeavesNothing) {
  TempDir dir;
  WriteAdfAndOldXbin(dir);
  ExpectSignalsEndTheRunLeavingNothing({XB_MORPHAN_BIN, "ART.ADF", "ART.XB"}, dir, 1.0);
  std::filesystem::remove(dir.File("ART.XB"));
  ExpectSignalsEndTheRunLeavingNothing({XB_MORPHAN_BIN, "ART.ADF", "ART.XB"}, dir, 1.0);
}

}  // namespace
