// Tiles carrying a SAUCE trailer, as screen dumps from art packs do: the trailer is
// never drawn as cells, tile 00's height comes from its data alone, and its binary-text
// record gives the tile width unless the command line does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quiltor/quiltor_fixture.h"
#include "support/sauce_bytes.h"

namespace {

struct TrailedTile {
  std::string digits;  // column digit, row digit
  int width;           // cells per row of its own data
  int rows;
  bool trailer = true;
  SauceFields sauce;  // recorded_size 0 stands for the data's true size
};

struct SauceCase {
  std::string name;
  std::vector<TrailedTile> tiles;
  std::vector<std::string> args;  // after the base name
  std::string expected;           // the summary line, or the fatal message
  int columns = 0, rows = 0, tile_width = 0, tile_height = 0;  // a finished run's grid
};

void PrintTo(const SauceCase& c, std::ostream* os) { *os << c.name; }

SauceFields BinaryText(int width, uint8_t comment_lines = 0) {
  return {
      .comment_lines = comment_lines, .data_type = 5, .file_type = static_cast<uint8_t>(width / 2)};
}

std::vector<SauceCase> SauceCases() {
  const SauceFields character_type{.data_type = 1, .file_type = 80};
  SauceFields wrong_size{.recorded_size = 1234};
  // clang-format off
  return {
      {"PlainTileStill80Wide", {{"00", 80, 25, false, {}}}, {},
       "Loading 1 by 1 BINs of 80 by 25 Characters", 1, 1, 80, 25},
      // 129 trailer bytes on 40-cell rows would make one more row.
      {"TrailerLeftOutOfTheHeight", {{"00", 40, 10, true, {}}}, {"40"},
       "Loading 1 by 1 BINs of 40 by 10 Characters", 1, 1, 40, 10},
      {"CommentBlockLeftOut", {{"00", 80, 20, true, {.comment_lines = 3}}}, {},
       "Loading 1 by 1 BINs of 80 by 20 Characters", 1, 1, 80, 20},
      {"BinaryTextGivesTheWidth", {{"00", 160, 12, true, BinaryText(160, 1)}}, {},
       "Loading 1 by 1 BINs of 160 by 12 Characters", 1, 1, 160, 12},
      {"CommandLineWidthWins", {{"00", 160, 12, true, BinaryText(160)}}, {"80"},
       "Loading 1 by 1 BINs of 80 by 24 Characters", 1, 1, 80, 24},
      {"OtherDataTypeKeeps80", {{"00", 80, 6, true, character_type}}, {},
       "Loading 1 by 1 BINs of 80 by 6 Characters", 1, 1, 80, 6},
      {"BinaryTextOfNoWidthKeeps80", {{"00", 80, 6, true, BinaryText(0)}}, {},
       "Loading 1 by 1 BINs of 80 by 6 Characters", 1, 1, 80, 6},
      {"EveryTileOfAGridStripped",
       {{"00", 300, 3, true, BinaryText(300)},
        {"10", 300, 3, true, BinaryText(300, 2)},
        {"01", 300, 3, false, {}},
        {"11", 300, 4, true, {.data_type = 1}}},
       {}, "Loading 2 by 2 BINs of 300 by 3 Characters", 2, 2, 300, 3},
      // Its data is one row short; the trailer's bytes must not stand in for it.
      {"TrailerDoesNotFillAShortTile",
       {{"00", 80, 25, false, {}}, {"10", 80, 24, true, {.comment_lines = 1}}}, {},
       "Error reading file ART10.BIN"},
      {"RecordedSizeDisagrees", {{"00", 80, 25, true, wrong_size}}, {},
       "Calculated size of ART00.BIN and size according to SAUCE don't match"},
      {"NoEndOfFileByte", {{"00", 80, 25, true, {.eof_byte = false}}}, {},
       "Calculated size of ART00.BIN and size according to SAUCE don't match"},
  };
  // clang-format on
}

class QuiltorSauceTest : public testing::TestWithParam<SauceCase> {};

TEST_P(QuiltorSauceTest, TrailersAreNeverCells) {
  const SauceCase& c = GetParam();
  TempDir dir;
  std::vector<std::vector<std::vector<uint8_t>>> grid(static_cast<size_t>(c.rows));
  for (auto& row : grid) row.resize(static_cast<size_t>(c.columns));
  int seed = 0;
  for (const TrailedTile& tile : c.tiles) {
    std::vector<uint8_t> cells = MakeTile(tile.width, tile.rows, ++seed);
    std::vector<uint8_t> file = cells;
    if (tile.trailer) {
      SauceFields sauce = tile.sauce;
      if (sauce.recorded_size == 0) sauce.recorded_size = static_cast<uint32_t>(cells.size());
      AppendSauce(file, sauce);
    }
    WriteWholeFile(dir.File("ART" + tile.digits + ".BIN"), file);
    const size_t column = static_cast<size_t>(tile.digits[0] - '0');
    const size_t row = static_cast<size_t>(tile.digits[1] - '0');
    if (row < grid.size() && column < grid[row].size()) grid[row][column] = cells;
  }
  std::vector<std::string> args = {"ART"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult run = RunQuiltor(dir, args);
  if (c.columns == 0) {
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.out.find("Execution aborted.\n\n" + c.expected + "\n\n"), std::string::npos)
        << run.out;
    return;
  }
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("\n" + c.expected + "\n"), std::string::npos) << run.out;
  const ReferencePicture xbin = ReadCombinedXbin(ReadWholeFile(dir.File("ART.XB")));
  ASSERT_EQ(xbin.message, "");
  EXPECT_EQ(xbin.width, c.columns * c.tile_width);
  EXPECT_EQ(xbin.height, c.rows * c.tile_height);
  EXPECT_TRUE(CellBytes(xbin) == JoinTiles(grid, c.tile_width, c.tile_height))
      << "the picture differs from its tiles' own cells";
}

INSTANTIATE_TEST_SUITE_P(Quiltor, QuiltorSauceTest, testing::ValuesIn(SauceCases()),
                         [](const testing::TestParamInfo<SauceCase>& param) {
                           return param.param.name;
                         });

}  // namespace
