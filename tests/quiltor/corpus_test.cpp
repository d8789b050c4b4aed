// Real BIN screen dumps joined, alone and as grids: the output must decode back to
// the tiles' own cells (their SAUCE trailers left out) exactly and pass the viewer's
// strict check.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quiltor/quiltor_fixture.h"
#include "support/corpus.h"

namespace {

struct CorpusBin {
  std::string path;
  int width;  // cells per row, from the corpus's own listing
  std::vector<uint8_t> bytes;
  size_t data_length;  // in front of a SAUCE trailer
};

// The bytes in front of an end-of-file byte, comment block and SAUCE record.
size_t DataLength(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 128 || std::string(bytes.end() - 128, bytes.end() - 123) != "SAUCE") {
    return bytes.size();
  }
  const size_t comments = bytes[bytes.size() - 128 + 104];
  return bytes.size() - 128 - (comments > 0 ? comments * 64 + 5 : 0) - 1;
}

// The listing gives each file's width, e.g. "160(SAUCE)" or "80".
std::vector<CorpusBin> CorpusBins() {
  std::vector<CorpusBin> bins;
  std::ifstream listing(CorpusDir() + "/PROVENANCE.tsv");
  std::string line;
  std::getline(listing, line);
  while (std::getline(listing, line)) {
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    if (fields.size() < 8 || fields[0].rfind("bin/", 0) != 0) continue;
    const std::string path = CorpusDir() + "/" + fields[0];
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    bins.push_back({path, std::stoi(fields[7]), bytes, DataLength(bytes)});
  }
  return bins;
}

void ExpectViewerAccepts(const std::string& file) {
#ifdef XB_VISTREL_BIN
  const RunResult check = RunProgram({XB_VISTREL_BIN, "--display=none", file});
  EXPECT_EQ(check.exit_code, 0) << check.out;
  EXPECT_NE(check.out.find("XBIN checks out ok..."), std::string::npos) << check.out;
#else
  (void)file;
#endif
}

// Writes the grid as ARTxy.BIN, runs the combiner (with the width as an argument, or
// without one for the width tile 00's record gives or the default) and checks what
// it wrote.
void ExpectGridJoined(const std::vector<std::vector<const CorpusBin*>>& grid, int width,
                      bool width_argument) {
  TempDir dir;
  std::vector<std::vector<std::vector<uint8_t>>> tiles;
  for (size_t row = 0; row < grid.size(); ++row) {
    tiles.emplace_back();
    for (size_t column = 0; column < grid[row].size(); ++column) {
      const std::string name = "ART" + std::to_string(column) + std::to_string(row) + ".BIN";
      WriteWholeFile(dir.File(name), grid[row][column]->bytes);
      tiles.back().push_back(grid[row][column]->bytes);
    }
  }
  const int tile_height = static_cast<int>(grid[0][0]->data_length) / (2 * width);
  std::vector<std::string> args = {"ART"};
  if (width_argument) args.push_back(std::to_string(width));
  const RunResult run = RunQuiltor(dir, args);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const ReferencePicture xbin = ReadCombinedXbin(ReadWholeFile(dir.File("ART.XB")));
  ASSERT_EQ(xbin.message, "");
  EXPECT_EQ(xbin.width, grid[0].size() * static_cast<size_t>(width));
  EXPECT_EQ(xbin.height, grid.size() * static_cast<size_t>(tile_height));
  EXPECT_TRUE(CellBytes(xbin) == JoinTiles(tiles, width, tile_height)) << "cells differ";
  ExpectViewerAccepts(dir.File("ART.XB"));
}

TEST(QuiltorCorpus, EachBinAloneAndAsAGridOfCopies) {
  XB_SKIP_WITHOUT_CORPUS();
  const auto bins = CorpusBins();
  ASSERT_GE(bins.size(), 10u);
  for (const auto& bin : bins) {
    SCOPED_TRACE(bin.path);
    ExpectGridJoined({{&bin}}, bin.width, false);
    ExpectGridJoined({{&bin, &bin, &bin}, {&bin, &bin, &bin}}, bin.width, true);
  }
}

TEST(QuiltorCorpus, DifferentScreensOfOneSizeSideBySide) {
  XB_SKIP_WITHOUT_CORPUS();
  const auto bins = CorpusBins();
  std::vector<const CorpusBin*> screens;
  for (const auto& bin : bins) {
    if (bin.width == 80 && bin.bytes.size() == 4000) screens.push_back(&bin);
  }
  ASSERT_GE(screens.size(), 6u);
  ExpectGridJoined({{screens[0], screens[1], screens[2]}, {screens[3], screens[4], screens[5]}}, 80,
                   false);
}

}  // namespace
