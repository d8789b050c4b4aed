// Line compression over real art: the screen dumps of the corpus cut into 80-cell
// lines, compressed into a new file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/art_cells.h"
#include "bufile/buffered_file.h"
#include "xbin/compress_line.h"

namespace {

constexpr size_t LineCells = 80;

std::vector<uint16_t> ArtLineCells(const ArtCells& art) {
  std::vector<uint16_t> cells;
  for (size_t i = 0; i + 1 < art.bytes.size(); i += 2) {
    cells.push_back(static_cast<uint16_t>(art.bytes[i] | art.bytes[i + 1] << 8));
  }
  return cells;
}

void BM_CompressArtLines(benchmark::State& state) {
  const ArtCells art = ArtLines80();
  const std::vector<uint16_t> cells = ArtLineCells(art);
  const size_t lines = cells.size() / LineCells;
  state.SetLabel(art.label);
  const char* tmp = std::getenv("TMPDIR");
  const std::string path =
      std::string(tmp ? tmp : "/tmp") + "/compress_bench." + std::to_string(getpid());
  int32_t runs_bytes = 0;
  for (auto _ : state) {
    // Dropping the last round's file frees its pages: host work, not the compressor's.
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
    BufferedFile out{};
    BfCreate(out, path.c_str());
    for (size_t l = 0; l < lines; ++l) CompressLine(out, cells.data() + l * LineCells, LineCells);
    runs_bytes = BfPos(out);
    BfClose(out);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(lines * LineCells * 2));
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["out_bytes"] = static_cast<double>(runs_bytes);
}
BENCHMARK(BM_CompressArtLines)->Unit(benchmark::kMillisecond);

}  // namespace
