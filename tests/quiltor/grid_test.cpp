// The combiner run end to end on grids of tiles made in a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quiltor/quiltor_fixture.h"

namespace {

const std::string Banner =
    "QUILTOR Converter V1.00.\n"
    "Written for the XBIN toolset.\n"
    "This program and its source are in the public domain.\n"
    "\n";

// The leading newline ends whatever progress text the run was showing, since that text closes with
// a carriage return alone.
std::string FatalTail(const std::string& message) {
  return "\nQUILTOR V1.00.  Execution aborted.\n\n" + message + "\n\n";
}

// The sizes are compared first because the subtraction is unsigned: with a text shorter than the
// tail it would wrap round to a huge position, and compare would throw.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Blanks a progress line and returns to its start, so the next message overwrites the blanks.
std::string Erase() { return std::string(79, ' ') + "\r"; }

struct TileFile {
  std::string digits;  // column digit, row digit
  int size;            // bytes
};

// A failing case leaves columns and rows at 0, which makes the expected grid empty; a finished one
// must give them, as the picture's size and cells are checked against them.
struct GridCase {
  std::string name;
  std::vector<TileFile> tiles;
  std::vector<std::string> args;  // after the base name
  int exit_code;
  std::string expected;  // the summary line, or the fatal message
  int columns = 0;       // for a finished run: the grid joined and its tiles' size
  int rows = 0;
  int tile_width = 80;
  int tile_height = 0;
  std::string base = "ART";
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages; it
// would dump the struct's raw bytes otherwise.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

// The seed is the two digits read as one number, so tiles 10 and 01 get seeds 10 and 1. One row
// more than the whole rows is made and then cut to size: 3999 bytes at width 80 give 3999 / 160 +
// 1 = 25 rows, 4000 bytes, and the last byte is dropped. Without the extra row, resize would pad a
// partial row with zeros.
std::vector<uint8_t> TileContent(const TileFile& tile, int tile_width) {
  const int seed = (tile.digits[0] - '0') * 10 + (tile.digits[1] - '0');
  auto bytes = MakeTile(tile_width, tile.size / (2 * tile_width) + 1, seed);
  bytes.resize(static_cast<size_t>(tile.size));
  return bytes;
}

std::vector<TileFile> Tiles(const std::vector<std::string>& digits, int size) {
  std::vector<TileFile> tiles;
  for (const auto& d : digits) tiles.push_back({d, size});
  return tiles;
}

// The height expected is tile 00's size divided by the bytes of a row, rounded down: 4001 / 160
// gives 25, and 100 / 160 gives 0, where even an empty tile 10 is accepted because no row is
// needed from it. The grid ends at the first gap along row 0 and column 0, while a hole inside it
// is an error.
std::vector<GridCase> GridCases() {
  // The edge is 32001 cells for the whole picture, so two tiles of 16001 fail like one of 32002.
  // 65616 is 65536 + 80 and would pass as 80 if cut to 16 bits.
  const std::string invalid_width = "Invalid width specified";
  // Eight tiles of 40000 / 160 = 250 lines, 2000 in all, pass and nine, 2250, do not. The
  // one-cell-wide tile of 131272 bytes has 65636 lines, which would look like 100 in 16 bits.
  const std::string line_limit =
      "Combined BINS contain more lines than currently possible.\n\r"
      "Raise the value of <MaxBINLine> in the source and recompile.";
  // A table: one case a row, however clang-format would spread it.
  // clang-format off
  return {
      {"SingleTile", Tiles({"00"}, 4000), {}, 0,
       "Loading 1 by 1 BINs of 80 by 25 Characters", 1, 1, 80, 25},
      {"TwoByTwo", Tiles({"00", "10", "01", "11"}, 4000), {}, 0,
       "Loading 2 by 2 BINs of 80 by 25 Characters", 2, 2, 80, 25},
      {"PartialLastRowIgnored", Tiles({"00"}, 4001), {}, 0,
       "Loading 1 by 1 BINs of 80 by 25 Characters", 1, 1, 80, 25},
      {"FirstTileMissing", Tiles({"10", "01"}, 4000), {}, 2,
       "Filename ART00.BIN not found or 0 size."},
      {"FirstTileEmpty", Tiles({"00"}, 0), {}, 2, "Filename ART00.BIN not found or 0 size."},
      {"GapInRowZeroEndsColumns", Tiles({"00", "10", "30"}, 4000), {}, 0,
       "Loading 2 by 1 BINs of 80 by 25 Characters", 2, 1, 80, 25},
      {"GapInColumnZeroEndsRows", Tiles({"00", "01", "03", "11"}, 4000), {}, 0,
       "Loading 1 by 2 BINs of 80 by 25 Characters", 1, 2, 80, 25},
      {"TenColumns", Tiles({"00", "10", "20", "30", "40", "50", "60", "70", "80", "90"}, 16),
       {"4"}, 0, "Loading 10 by 1 BINs of 4 by 2 Characters", 10, 1, 4, 2},
      {"TenRows", Tiles({"00", "01", "02", "03", "04", "05", "06", "07", "08", "09"}, 16),
       {"4"}, 0, "Loading 1 by 10 BINs of 4 by 2 Characters", 1, 10, 4, 2},
      {"InnerTileMissing", Tiles({"00", "10", "01"}, 4000), {}, 2, "Error opening file ART11.BIN"},
      {"TileShorterThanFirst", {{"00", 4000}, {"10", 3999}}, {}, 2, "Error reading file ART10.BIN"},
      {"TileLongerThanFirst", {{"00", 4000}, {"10", 4800}}, {}, 0,
       "Loading 2 by 1 BINs of 80 by 25 Characters", 2, 1, 80, 25},
      {"EmptyTileCountsThenFails", {{"00", 4000}, {"10", 0}}, {}, 2,
       "Error reading file ART10.BIN"},
      {"FirstTileShorterThanARow", {{"00", 100}, {"10", 0}}, {}, 0,
       "Loading 2 by 1 BINs of 80 by 0 Characters", 2, 1, 80, 0},
      {"LinesAboveLimit", Tiles({"00", "01", "02", "03", "04", "05", "06", "07", "08"}, 40000),
       {}, 2, line_limit},
      {"LinesWithinLimit", Tiles({"00", "01", "02", "03", "04", "05", "06", "07"}, 40000), {}, 0,
       "Loading 1 by 8 BINs of 80 by 250 Characters", 1, 8, 80, 250},
      {"NarrowTileHeightBeyond16Bits", Tiles({"00"}, 131272), {"1"}, 2, line_limit},
      {"WidthForty", Tiles({"00"}, 4000), {"40"}, 0,
       "Loading 1 by 1 BINs of 40 by 50 Characters", 1, 1, 40, 50},
      {"WidthHexadecimal", Tiles({"00"}, 4000), {"$10"}, 0,
       "Loading 1 by 1 BINs of 16 by 125 Characters", 1, 1, 16, 125},
      {"WidthAtPictureLimit", Tiles({"00"}, 64002), {"32001"}, 0,
       "Loading 1 by 1 BINs of 32001 by 1 Characters", 1, 1, 32001, 1},
      {"WidthLetters", Tiles({"00"}, 4000), {"wide"}, 2, invalid_width},
      {"WidthTrailingLetters", Tiles({"00"}, 4000), {"80x"}, 2, invalid_width},
      {"WidthZero", Tiles({"00"}, 4000), {"0"}, 2, invalid_width},
      {"WidthNegative", Tiles({"00"}, 4000), {"--", "-80"}, 2, invalid_width},
      {"WidthAbove16Bits", Tiles({"00"}, 4000), {"65616"}, 2, invalid_width},
      {"WidthAboveLineCapacity", Tiles({"00"}, 64004), {"32002"}, 2, invalid_width},
      {"PictureWiderThanLineCapacity", Tiles({"00", "10"}, 32002), {"16001"}, 2, invalid_width},
      {"BaseNameWithFolder", Tiles({"00", "10"}, 320), {}, 0,
       "Loading 2 by 1 BINs of 80 by 2 Characters", 2, 1, 80, 2, "set/ART"},
  };
  // clang-format on
}

class GridTest : public testing::TestWithParam<GridCase> {};

TEST_P(GridTest, JoinsTheGridOrStopsWithItsMessage) {
  const GridCase& c = GetParam();
  TempDir dir;
  // Only a base with a folder, such as set/ART, needs this; for ART the parent is the scratch
  // folder itself, and creating an existing directory is no error.
  std::filesystem::create_directories(std::filesystem::path(dir.File(c.base)).parent_path());
  const int content_width = c.tile_width;
  std::vector<std::vector<std::vector<uint8_t>>> grid(static_cast<size_t>(c.rows));
  for (auto& row : grid) row.resize(static_cast<size_t>(c.columns));
  for (const auto& tile : c.tiles) {
    // Failing cases made with the default width; their content does not matter.
    auto bytes = TileContent(tile, c.exit_code == 0 ? content_width : 80);
    WriteWholeFile(dir.File(c.base + tile.digits + ".BIN"), bytes);
    const size_t column = static_cast<size_t>(tile.digits[0] - '0');
    const size_t row = static_cast<size_t>(tile.digits[1] - '0');
    // Tiles beyond a gap, such as 30 when column 2 is missing, are written to disk but kept out of
    // the expected picture; the condition also prevents indexing past the grid.
    if (row < grid.size() && column < grid[row].size()) grid[row][column] = bytes;
  }
  std::vector<std::string> args = {c.base};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult run = RunQuiltor(dir, args);
  ASSERT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.out;
  const std::string output_name = dir.File(c.base + ".XB");
  if (c.exit_code != 0) {
    EXPECT_TRUE(EndsWith(run.out, FatalTail(c.expected))) << run.out;
    EXPECT_FALSE(FileExists(output_name));
    return;
  }
  EXPECT_NE(run.out.find("\n" + c.expected + "\n"), std::string::npos) << run.out;
  EXPECT_TRUE(EndsWith(run.out, Erase() + "Conversion complete.\n")) << run.out;
  const ReferencePicture xbin = ReadCombinedXbin(ReadWholeFile(output_name));
  ASSERT_EQ(xbin.message, "");
  // A picture without lines is the empty one, whatever its tiles' width.
  EXPECT_EQ(xbin.width, c.tile_height == 0 ? 0 : c.columns * c.tile_width);
  EXPECT_EQ(xbin.height, c.rows * c.tile_height);
#ifdef XB_VISTREL_BIN
  const RunResult check = RunProgram({XB_VISTREL_BIN, "--display=none", output_name});
  EXPECT_EQ(check.exit_code, 0) << check.out;
#endif
  EXPECT_EQ(xbin.fontsize, 16);
  // Compared inside EXPECT_TRUE so that a mismatch prints the short message instead of two long
  // byte vectors. The surplus rows of a 4800-byte tile beside a 4000-byte one are not expected in
  // the picture.
  EXPECT_TRUE(CellBytes(xbin) == JoinTiles(grid, c.tile_width, c.tile_height))
      << "the picture differs from its tiles";
}

INSTANTIATE_TEST_SUITE_P(QuiltorGrids, GridTest, testing::ValuesIn(GridCases()),
                         [](const testing::TestParamInfo<GridCase>& param) {
                           // GoogleTest builds the test's name from this, so case names must be
                           // unique and hold no spaces or punctuation.
                           return param.param.name;
                         });

// The name alone comes first, then one entry for each row started: two rows of 25 give the name,
// Line:1/25 and Line:2/25, each closed by a carriage return.
std::string TileProgress(const std::string& tile, int rows_done, int tile_height) {
  std::string text = tile + "\r";
  for (int i = 1; i <= rows_done; ++i) {
    text += tile + " Line:" + std::to_string(i) + "/" + std::to_string(tile_height) + "\r";
  }
  return text;
}

TEST(QuiltorTranscript, SingleTileRunShowsEveryStep) {
  TempDir dir;
  WriteWholeFile(dir.File("ART00.BIN"), MakeTile(80, 25, 1));
  const RunResult run = RunQuiltor(dir, {"ART"});
  // The whole output is compared, carriage returns included, so a step added, dropped or moved in
  // the program needs the same change here.
  std::string expected = Banner + "Loading 1 by 1 BINs of 80 by 25 Characters\n" +
                         TileProgress("ART00.BIN", 25, 25) + Erase() + "Loading completed\n" +
                         "Writing XBIN Header\nWriting compressed image data\n";
  for (int line = 1; line <= 25; ++line) expected += std::to_string(line) + "/25\r";
  expected += Erase() + "Conversion complete.\n";
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, expected);
  const auto file = ReadWholeFile(dir.File("ART.XB"));
  const std::vector<uint8_t> header = {0x58, 0x42, 0x49, 0x4E, 0x1A, 0x50,
                                       0x00, 0x19, 0x00, 0x10, 0x04};
  ASSERT_GE(file.size(), header.size());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
}

TEST(QuiltorTranscript, ShortTileStopsAtItsFirstMissingRow) {
  TempDir dir;
  WriteWholeFile(dir.File("ART00.BIN"), MakeTile(80, 25, 1));
  WriteWholeFile(dir.File("ART10.BIN"), MakeTile(80, 24, 2));
  const RunResult run = RunQuiltor(dir, {"ART"});
  EXPECT_EQ(run.exit_code, 2);
  // Tile 10 holds 24 rows, yet Line:25/25 is expected for it: the counter is shown before the
  // missing row is reported as an error.
  EXPECT_EQ(run.out, Banner + "Loading 2 by 1 BINs of 80 by 25 Characters\n" +
                         TileProgress("ART00.BIN", 25, 25) + TileProgress("ART10.BIN", 25, 25) +
                         FatalTail("Error reading file ART10.BIN"));
}

TEST(QuiltorTranscript, MissingInnerTileFailsAfterTheTilesBeforeIt) {
  TempDir dir;
  for (const char* name : {"ART00.BIN", "ART10.BIN", "ART01.BIN"}) {
    WriteWholeFile(dir.File(name), MakeTile(80, 25, 3));
  }
  const RunResult run = RunQuiltor(dir, {"ART"});
  EXPECT_EQ(run.exit_code, 2);
  // The size 2 by 2 is announced although tile 11 is absent, because row 0 and column 0 decide it.
  // Tiles load row by row, and the name of tile 11 is shown before its opening fails, with no line
  // counter.
  EXPECT_EQ(run.out, Banner + "Loading 2 by 2 BINs of 80 by 25 Characters\n" +
                         TileProgress("ART00.BIN", 25, 25) + TileProgress("ART10.BIN", 25, 25) +
                         TileProgress("ART01.BIN", 25, 25) + "ART11.BIN\r" +
                         FatalTail("Error opening file ART11.BIN"));
}

TEST(QuiltorUsage, WrongArgumentCountsShowTheUsageText) {
  const std::string usage =
      "QUILTOR will combine a set of BIN files and will create a compressed XBIN.\n"
      "QUILTOR 1.00 does not have support for alternative palettes or fonts.\n"
      "\n"
      "Correct Syntax:  QUILTOR <BaseName> [Width (defaults to 80)]\n"
      "\n"
      "QUILTOR expects to find a set of files called BBBBBBxy.BIN\n"
      "  BBBBBB  names the set.\n"
      "  x  is the X-coordinate of the position of the BIN in the total picture\n"
      "  y  is the Y-coordinate of the position of the BIN in the total picture\n"
      "\n"
      "Example.  If you wanted to create an XBIN of 160*50 out of 4 80*25 BINs, then\n"
      "they would be named in following way.\n"
      "                  ┌────────────┬────────────┐\n"
      "                  │ NNNN00.BIN │ NNNN10.BIN │\n"
      "                  ├────────────┼────────────┤\n"
      "                  │ NNNN01.BIN │ NNNN11.BIN │\n"
      "                  └────────────┴────────────┘\n"
      "All BINs must be of identical size and must not contain SAUCE information\n"
      "\n"
      "Unless an error occurs, QUILTOR will have created a file named BBBBBB.XB\n"
      "\n";
  TempDir dir;
  // A usable tile is present, so a run that ignored the third argument would write ART.XB and be
  // caught below.
  WriteWholeFile(dir.File("ART00.BIN"), MakeTile(80, 25, 1));
  // No arguments and three arguments lie on either side of the accepted one or two; exit code 1
  // sets wrong usage apart from the 2 of a fatal error.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"ART", "80", "extra"}}) {
    const RunResult run = RunQuiltor(dir, args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, Banner + usage);
    EXPECT_FALSE(FileExists(dir.File("ART.XB")));
  }
}

// One 80 by 25 tile, 4000 bytes: the free heap must hold the picture before each of
// its 25 lines of 160 bytes is taken, and then the output's 4096-byte window.
TEST(QuiltorHeap, HeapCapacityDecidesWhereTheRunStops) {
  struct HeapCase {
    int capacity;
    int exit_code;
    std::string tail;
  };
  const std::vector<HeapCase> cases = {
      {7839, 2, FatalTail("Not enough memory to load all BINs of the set.")},
      {7840, 2, "Loading completed\n" + FatalTail("Error creating XBIN file ART.XB")},
      {8096, 0, "Conversion complete.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    TempDir dir;
    WriteWholeFile(dir.File("ART00.BIN"), MakeTile(80, 25, 1));
    const RunResult run = RunQuiltor(dir, {"--heap=" + std::to_string(c.capacity), "ART"});
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_TRUE(EndsWith(run.out, c.tail)) << run.out;
    // The memory test comes before the summary line and before any tile is read.
    EXPECT_EQ(run.out.find("Loading 1 by 1") == std::string::npos, c.capacity == 7839);
  }
}

TEST(QuiltorOutput, ExistingOutputIsReplaced) {
  TempDir dir;
  WriteWholeFile(dir.File("ART00.BIN"), MakeTile(80, 25, 1));
  // Longer than the new file, so bytes left over from it would follow the last line, which
  // ReadCombinedXbin reports.
  WriteWholeFile(dir.File("ART.XB"), std::vector<uint8_t>(100000, 0xEE));
  const RunResult run = RunQuiltor(dir, {"ART"});
  EXPECT_EQ(run.exit_code, 0);
  const ReferencePicture xbin = ReadCombinedXbin(ReadWholeFile(dir.File("ART.XB")));
  EXPECT_EQ(xbin.message, "");
  EXPECT_EQ(CellBytes(xbin), MakeTile(80, 25, 1));
}

TEST(QuiltorOutput, OutputThatCannotBeCreatedIsFatalAfterLoading) {
  TempDir dir;
  WriteWholeFile(dir.File("ART00.BIN"), MakeTile(80, 25, 1));
  // A directory under the output's name makes creation fail for every user, root included, which
  // file permissions would not.
  std::filesystem::create_directory(dir.File("ART.XB"));
  const RunResult run = RunQuiltor(dir, {"ART"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(
      EndsWith(run.out, "Loading completed\n" + FatalTail("Error creating XBIN file ART.XB")))
      << run.out;
}

}  // namespace
