// Tile names found as DOS found them: when no file has the exact name, one whose name
// differs only in the case of its letters is the tile, and when more than one does the
// one taken is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "quiltor/quiltor_fixture.h"

namespace {

struct NamedTile {
  std::string name;
  int seed;
};

struct TileNamesCase {
  const char* label;
  std::string base;
  std::vector<NamedTile> tiles;  // in a folder "set" when the base name says so
  std::vector<int> picture;      // the seeds of the tiles joined, by row, two columns
  std::string output;            // the XBIN written
  std::string note;              // a line the run must write, or empty for no note
};

constexpr int TileWidth = 8;
constexpr int TileRows = 3;

// clang-format off
const TileNamesCase Cases[] = {
    {"LowerCaseTilesForAnUpperCaseBase", "ART",
     {{"art00.bin", 1}, {"art10.bin", 2}, {"art01.bin", 3}, {"art11.bin", 4}}, {1, 2, 3, 4},
     "ART.XB", ""},
    {"UpperCaseTilesForALowerCaseBase", "art",
     {{"ART00.BIN", 1}, {"ART10.BIN", 2}}, {1, 2}, "art.XB", ""},
    {"CaseMixedWithinTheGrid", "Art",
     {{"Art00.BIN", 1}, {"aRT10.bIn", 2}}, {1, 2}, "Art.XB", ""},
    {"TheExactNameWinsOverOthers", "ART",
     {{"ART00.BIN", 1}, {"art00.bin", 5}, {"ART10.BIN", 2}, {"Art10.bin", 6}}, {1, 2},
     "ART.XB", ""},
    {"OfTwoThatMatchTheFirstInByteOrderNamed", "ART",
     {{"ART00.BIN", 1}, {"art10.bin", 7}, {"Art10.bin", 2}}, {1, 2}, "ART.XB",
     "Art10.bin taken for ART10.BIN, of 2 names that differ from it only in case\n"},
    {"InTheFolderOfTheBaseName", "set/art",
     {{"set/ART00.BIN", 1}, {"set/Art10.bin", 2}}, {1, 2}, "set/art.XB", ""},
};
// clang-format on

void PrintTo(const TileNamesCase& c, std::ostream* os) { *os << c.label; }

class TileNamesTest : public ::testing::TestWithParam<TileNamesCase> {};

TEST_P(TileNamesTest, TilesFoundWithoutRegardToCase) {
  const TileNamesCase& c = GetParam();
  TempDir dir;
  std::filesystem::create_directory(dir.File("set"));
  for (const NamedTile& tile : c.tiles) {
    WriteWholeFile(dir.File(tile.name), MakeTile(TileWidth, TileRows, tile.seed));
  }
  const RunResult run = RunQuiltor(dir, {c.base, std::to_string(TileWidth)});
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const size_t columns = std::min<size_t>(2, c.picture.size());
  std::vector<std::vector<std::vector<uint8_t>>> grid(c.picture.size() / columns);
  for (size_t i = 0; i < c.picture.size(); ++i) {
    grid[i / columns].push_back(MakeTile(TileWidth, TileRows, c.picture[i]));
  }
  const ReferencePicture picture = ReadCombinedXbin(ReadWholeFile(dir.File(c.output)));
  EXPECT_EQ(picture.message, "");
  EXPECT_TRUE(CellBytes(picture) == JoinTiles(grid, TileWidth, TileRows))
      << "the picture differs from its tiles";
  if (c.note.empty()) {
    EXPECT_EQ(run.out.find("taken for"), std::string::npos) << run.out;
  } else {
    EXPECT_NE(run.out.find("\n" + c.note), std::string::npos) << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(QuiltorTileNames, TileNamesTest, ::testing::ValuesIn(Cases),
                         [](const auto& param_info) {
                           return std::string(param_info.param.label);
                         });

// A name that differs only in case but is no regular file is no tile.
TEST(QuiltorTileNames, OnlyARegularFileIsTakenForAName) {
  TempDir dir;
  WriteWholeFile(dir.File("ART00.BIN"), MakeTile(TileWidth, TileRows, 1));
  std::filesystem::create_directory(dir.File("art10.bin"));
  const RunResult run = RunQuiltor(dir, {"ART", std::to_string(TileWidth)});
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("Loading 1 by 1 BINs"), std::string::npos) << run.out;
}

}  // namespace
