// The combiner on the largest set it takes: ten tiles of 3200 by 2048 cells side by
// side, 131 MB of tile data, run as a whole process against cat of the tiles. Reports
// throughput of tile data and the child's peak resident memory against the picture's
// size; and its start-up on a single one-screen tile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/art_cells.h"
#include "bench/support/whole_process.h"

namespace {

constexpr int TileWidth = 3200;
constexpr int TileHeight = 2048;
constexpr int Columns = 10;
constexpr int64_t TileBytes = int64_t{2} * TileWidth * TileHeight;
constexpr int64_t PictureBytes = TileBytes * Columns;

// Real art repeated over the tile, so the runs are those of real pictures; each tile
// starts at another offset so that the tiles differ.
std::vector<char> TileFromArt(const std::vector<uint8_t>& art, int art_width, int shift, int width,
                              int height) {
  const int art_rows = static_cast<int>(art.size()) / (2 * art_width);
  std::vector<char> tile;
  tile.reserve(static_cast<size_t>(2 * width * height));
  for (int row = 0; row < height; ++row) {
    const int art_row = (row + shift * 7) % art_rows;
    for (int column = 0; column < width; ++column) {
      const int art_column = (column + shift * 13) % art_width;
      const size_t at = static_cast<size_t>(2 * (art_row * art_width + art_column));
      tile.push_back(static_cast<char>(art[at]));
      tile.push_back(static_cast<char>(art[at + 1]));
    }
  }
  return tile;
}

struct BenchSet {
  std::filesystem::path dir;
  ArtCells art;
  explicit BenchSet(int width = TileWidth, int height = TileHeight, int columns = Columns) {
    dir = std::filesystem::temp_directory_path() /
          ("quiltor_bench." + std::to_string(getpid()) + "." + std::to_string(width));
    std::filesystem::create_directories(dir);
    art = WideArt();
    for (int column = 0; column < columns; ++column) {
      const auto tile = TileFromArt(art.bytes, art.width, column, width, height);
      std::ofstream out(dir / ("SET" + std::to_string(column) + "0.BIN"), std::ios::binary);
      out.write(tile.data(), static_cast<std::streamsize>(tile.size()));
    }
  }
  ~BenchSet() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

std::vector<std::string> TileNames(int columns) {
  std::vector<std::string> names;
  for (int column = 0; column < columns; ++column)
    names.push_back("SET" + std::to_string(column) + "0.BIN");
  return names;
}

void BM_CombineLargestSet(benchmark::State& state) {
  static BenchSet set;
  if (!TimeAgainstCat(state, {XB_QUILTOR_BIN, "SET", std::to_string(TileWidth)}, set.dir,
                      TileNames(Columns), PictureBytes)) {
    return;
  }
  state.SetLabel(set.art.label);
  state.counters["rss_per_picture"] =
      state.counters["peak_rss_MB"] * 1024.0 * 1024.0 / static_cast<double>(PictureBytes);
  std::error_code ignored;
  state.counters["output_MB"] =
      static_cast<double>(std::filesystem::file_size(set.dir / "SET.XB", ignored)) / 1e6;
}
BENCHMARK(BM_CombineLargestSet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Start-up: one 80 by 25 tile, the time a user waits for a one-screen picture.
void BM_QuiltorStartUp(benchmark::State& state) {
  static const BenchSet screen(80, 25, 1);
  TimeAgainstCat(state, {XB_QUILTOR_BIN, "SET"}, screen.dir, TileNames(1), 0);
}
BENCHMARK(BM_QuiltorStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
