// The combiner run as a careless or hostile user would: standard streams closed, a
// reader that goes away, a base name whose tile names exceed the name text, the output
// a link to one of the tiles, to a device or to another file, a FIFO among the tiles,
// write-protected tiles, a full disk. Whatever happens, every tile and every other file
// stay as they were, nothing is left of an XBIN not completed, and one reported done is
// the one an ordinary run writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quiltor/quiltor_fixture.h"
#include "support/run_checks.h"

namespace {

// A 2 by 2 set of 80 by 1000 tiles: 2000 lines, whose progress text passes the
// console's buffer and a pipe's capacity, so console writes happen while tiles are
// open and after a reader has gone.
constexpr int TileRows = 1000;
const char* const Tiles[] = {"ART00.BIN", "ART10.BIN", "ART01.BIN", "ART11.BIN"};

const std::vector<uint8_t>& Tile(int index) {
  static const std::vector<std::vector<uint8_t>> tiles = {
      MakeTile(80, TileRows, 0), MakeTile(80, TileRows, 1), MakeTile(80, TileRows, 2),
      MakeTile(80, TileRows, 3)};
  return tiles[static_cast<size_t>(index)];
}

void WriteTiles(const TempDir& dir) {
  for (int i = 0; i < 4; ++i) WriteWholeFile(dir.File(Tiles[i]), Tile(i));
}

// Every tile but one, which is a FIFO.
void WriteTilesWithFifo(const TempDir& dir, const char* fifo) {
  for (int i = 0; i < 4; ++i) {
    if (std::string(Tiles[i]) != fifo) WriteWholeFile(dir.File(Tiles[i]), Tile(i));
  }
  mkfifo(dir.File(fifo).c_str(), 0644);
}

// A base name of 253 bytes in a deep folder: the names of its tiles exceed the name
// text, and shortened they would be BASE00 and BASE10, and the output BASE.X. Those
// files exist, so a run that shortens would read them and overwrite BASE.X.
const std::string Folder = DeepFolder(3);
const std::string Base = Folder + NameOfLength("art", 253 - Folder.size());
// One whose tile names are 300 bytes: shortened, every tile and the output would be the
// same file.
const std::string LongBase = Folder + NameOfLength("art", 294 - Folder.size());

void WriteLongBaseFiles(const TempDir& dir) {
  WriteFileMakingFolders(dir, Base + "00.BIN", Tile(0));
  WriteWholeFile(dir.File(Base + "00"), Tile(1));
  WriteWholeFile(dir.File(Base + ".X"), {'k', 'e', 'e', 'p'});
  WriteWholeFile(dir.File(LongBase + "00.BIN"), Tile(2));
  WriteWholeFile(dir.File(LongBase.substr(0, 255)), MakeTile(80, 2, 4));
}

RunOptions FileSizeLimit(int64_t bytes) {
  RunOptions options;
  options.file_size_limit = bytes;
  return options;
}

std::vector<RunCase> Cases() {
  std::vector<RunCase> cases =
      StreamCases(WriteTiles, {"ART"}, {"ART.XB"}, "Conversion complete.", "QUILTOR Co");
  // clang-format off
  cases.insert(cases.end(), {
      {"TileNamesLongerThanTheNameText", WriteLongBaseFiles, {Base}, {}, 2,
       "Filename " + Base + "00.BIN not found or 0 size.", false, {}},
      {"TileNamesOfThreeHundredBytes", WriteLongBaseFiles, {LongBase}, {}, 2,
       "Filename " + LongBase + "00.BIN not found or 0 size.", false, {}},
      {"OutputSymbolicLinkToATile",
       [](const TempDir& dir) {
         WriteTiles(dir);
         symlink("ART00.BIN", dir.File("ART.XB").c_str());
       },
       {"ART"}, {}, 2, "Error creating XBIN file ART.XB", false, {}},
      {"OutputHardLinkToATile",
       [](const TempDir& dir) {
         WriteTiles(dir);
         link(dir.File("ART11.BIN").c_str(), dir.File("ART.XB").c_str());
       },
       {"ART"}, {}, 2, "Error creating XBIN file ART.XB", false, {}},
      {"FirstTileIsAFifo", [](const TempDir& dir) { WriteTilesWithFifo(dir, "ART00.BIN"); },
       {"ART"}, {}, 2, "Filename ART00.BIN not found or 0 size.", false, {}},
      // Only row 0 and column 0 are probed; the FIFO at 1,1 is met when loading.
      {"InnerTileIsAFifo", [](const TempDir& dir) { WriteTilesWithFifo(dir, "ART11.BIN"); },
       {"ART"}, {}, 2, "Error opening file ART11.BIN", false, {}},
      // A FIFO on row 0 ends the columns there, as a missing tile does.
      {"FifoEndsTheColumns", [](const TempDir& dir) { WriteTilesWithFifo(dir, "ART10.BIN"); },
       {"ART"}, {}, 0, "Loading 1 by 2 BINs", false, {"ART.XB"}},
      // Root may write a 0444 file: only an open for reading keeps it safe.
      {"WriteProtectedTiles",
       [](const TempDir& dir) {
         WriteTiles(dir);
         for (const char* tile : Tiles) chmod(dir.File(tile).c_str(), 0444);
       },
       {"ART"}, {}, 0, "Conversion complete.", false, {"ART.XB"}},
      {"FileSizeLimitOfNothing", WriteTiles, {"ART"}, FileSizeLimit(0), 2,
       "Error Writing File", false, {}},
      {"FileSizeLimitOverAnOldXbin",
       [](const TempDir& dir) {
         WriteTiles(dir);
         WriteWholeFile(dir.File("ART.XB"), {'o', 'l', 'd'});
       },
       {"ART"}, FileSizeLimit(3 * 4096), 2, "Error Writing File", false, {}},
      // A device is written as it is, and never removed when it fails.
      {"OutputIsALinkToAFullDevice",
       [](const TempDir& dir) {
         WriteTiles(dir);
         std::filesystem::create_symlink("/dev/full", dir.File("ART.XB"));
       },
       {"ART"}, {}, 2, "Error Writing File", false, {}},
      // The link is replaced, as a move replaces it; the file it named stays.
      {"OutputIsALinkToAFile",
       [](const TempDir& dir) {
         WriteTiles(dir);
         WriteWholeFile(dir.File("OLD.XB"), {'o', 'l', 'd'});
         std::filesystem::create_symlink("OLD.XB", dir.File("ART.XB"));
       },
       {"ART"}, {}, 0, "Conversion complete.", false, {"ART.XB"}},
  });
  // clang-format on
  return cases;
}

TEST(QuiltorStreamsNamesLinks, NothingIsLostAndEveryXbinReportedDoneIsWhole) {
  TempDir reference_dir;
  WriteTiles(reference_dir);
  ASSERT_EQ(RunQuiltor(reference_dir, {"ART"}).exit_code, 0);
  const std::vector<uint8_t> reference = ReadWholeFile(reference_dir.File("ART.XB"));
  ASSERT_TRUE(ViewerAccepts(reference_dir.File("ART.XB")));

  for (const RunCase& test : Cases()) {
    SCOPED_TRACE(test.label);
    TempDir dir;
    const RunResult run = RunAndCheck(XB_QUILTOR_BIN, test, dir);
    if (test.exit_code != 0 || run.exit_code != 0) continue;
    ASSERT_TRUE(FileExists(dir.File("ART.XB")));
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File("ART.XB"))));
    EXPECT_TRUE(ViewerAccepts(dir.File("ART.XB")));
    // With tile 10 missing the picture is column 0 alone.
    const ReferencePicture xbin = ReadCombinedXbin(ReadWholeFile(dir.File("ART.XB")));
    if (test.label == "FifoEndsTheColumns") {
      EXPECT_TRUE(CellBytes(xbin) == JoinTiles({{Tile(0)}, {Tile(2)}}, 80, TileRows));
    } else {
      EXPECT_TRUE(ReadWholeFile(dir.File("ART.XB")) == reference)
          << "not what an ordinary run writes";
    }
  }
}

// Ctrl-C (the run time's Ctrl-Break), SIGTERM and SIGHUP while the XBIN is written end
// the run at once; neither the XBIN nor its temporary file is left, and an old XBIN
// stays as it was. The bound leaves room for a loaded machine: the run notices a
// Ctrl-Break at its next line's progress count, a fraction of a millisecond.
TEST(QuiltorStreamsNamesLinks, ASignalWhileTheXbinIsWrittenLeavesNothing) {
  TempDir dir;
  WriteTiles(dir);
  ExpectSignalsEndTheRunLeavingNothing({XB_QUILTOR_BIN, "ART"}, dir, 1.0);
  WriteWholeFile(dir.File("ART.XB"), {'o', 'l', 'd'});
  ExpectSignalsEndTheRunLeavingNothing({XB_QUILTOR_BIN, "ART"}, dir, 1.0);
}

}  // namespace
