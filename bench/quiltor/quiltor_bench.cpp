// The combiner on the largest set it takes: ten tiles of 3200 by 2048 cells side by
// side, 131 MB of tile data, run as a whole process. Reports throughput of tile data
// and the child's peak resident memory against the picture's size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kTileWidth = 3200;
constexpr int kTileHeight = 2048;
constexpr int kColumns = 10;
constexpr int64_t kTileBytes = int64_t{2} * kTileWidth * kTileHeight;
constexpr int64_t kPictureBytes = kTileBytes * kColumns;

// Real art repeated over the tile, so the runs are those of real pictures; each tile
// starts at another offset so that the tiles differ.
std::vector<char> TileFromArt(const std::vector<char>& art, int art_width, int shift) {
  const int art_rows = static_cast<int>(art.size()) / (2 * art_width);
  std::vector<char> tile;
  tile.reserve(static_cast<size_t>(kTileBytes));
  for (int row = 0; row < kTileHeight; ++row) {
    const int art_row = (row + shift * 7) % art_rows;
    for (int column = 0; column < kTileWidth; ++column) {
      const int art_column = (column + shift * 13) % art_width;
      const size_t at = static_cast<size_t>(2 * (art_row * art_width + art_column));
      tile.push_back(art[at]);
      tile.push_back(art[at + 1]);
    }
  }
  return tile;
}

struct BenchSet {
  std::filesystem::path dir;
  BenchSet() {
    dir = std::filesystem::temp_directory_path() / ("quiltor_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ifstream in(std::string(XB_CORPUS_DIR) + "/bin/blocktronics__fil-close.bin", std::ios::binary);
    const std::vector<char> art(std::istreambuf_iterator<char>(in), {});
    for (int column = 0; column < kColumns; ++column) {
      const auto tile = TileFromArt(art, 160, column);
      std::ofstream out(dir / ("SET" + std::to_string(column) + "0.BIN"), std::ios::binary);
      out.write(tile.data(), static_cast<std::streamsize>(tile.size()));
    }
  }
  ~BenchSet() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// Runs the combiner with its console to /dev/null; false unless it exits with 0.
bool RunCombiner(const std::filesystem::path& dir, long& max_rss_kb) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(XB_QUILTOR_BIN, XB_QUILTOR_BIN, "SET", std::to_string(kTileWidth).c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  max_rss_kb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_CombineLargestSet(benchmark::State& state) {
  static BenchSet set;
  long peak_kb = 0;
  for (auto _ : state) {
    long rss_kb = 0;
    if (!RunCombiner(set.dir, rss_kb)) {
      state.SkipWithError("quiltor failed");
      return;
    }
    if (rss_kb > peak_kb) peak_kb = rss_kb;
  }
  state.SetBytesProcessed(state.iterations() * kPictureBytes);
  state.counters["peak_rss_MB"] = static_cast<double>(peak_kb) / 1024.0;
  state.counters["rss_per_picture"] =
      static_cast<double>(peak_kb) * 1024.0 / static_cast<double>(kPictureBytes);
  std::error_code ignored;
  state.counters["output_MB"] =
      static_cast<double>(std::filesystem::file_size(set.dir / "SET.XB", ignored)) / 1e6;
}

BENCHMARK(BM_CombineLargestSet)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
