// Line compression over real art: the screen dumps of the corpus cut into 80-cell
// lines, compressed into a new file, beside the writing of their runs alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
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

// The lines compressed into a new file, against the bare loop beside it in the same
// round: the same runs, made beforehand, written one BfWrite a run into a new file (the
// file's part, which no compressor avoids). per_bare is the one time over the other.
void BM_CompressArtLines(benchmark::State& state) {
  const ArtCells art = ArtLines80();
  const std::vector<uint16_t> cells = ArtLineCells(art);
  const size_t lines = cells.size() / LineCells;
  state.SetLabel(art.label);
  const char* tmp = std::getenv("TMPDIR");
  const std::string path =
      std::string(tmp ? tmp : "/tmp") + "/compress_bench." + std::to_string(getpid());
  std::vector<uint8_t> runs(static_cast<size_t>(MaxLineRunBytes(LineCells)) * lines + RunSlack);
  std::vector<uint8_t> sizes(static_cast<size_t>(MaxLineRuns(LineCells)) * lines + RunSlack);
  int32_t run_count = 0;
  int32_t run_bytes = 0;
  for (size_t l = 0; l < lines; ++l) {
    const LineRuns made = CompressLineRuns(cells.data() + l * LineCells, LineCells,
                                           runs.data() + run_bytes, sizes.data() + run_count);
    run_count += made.count;
    run_bytes += made.bytes;
  }
  double compress_seconds = 0;
  double bare_seconds = 0;
  for (auto _ : state) {
    // Dropping the last round's file frees its pages: host work, not the compressor's.
    std::remove(path.c_str());
    auto start = std::chrono::steady_clock::now();
    BufferedFile out{};
    BfCreate(out, path.c_str());
    for (size_t l = 0; l < lines; ++l) CompressLine(out, cells.data() + l * LineCells, LineCells);
    BfClose(out);
    const std::chrono::duration<double> compressed = std::chrono::steady_clock::now() - start;
    std::remove(path.c_str());
    start = std::chrono::steady_clock::now();
    BufferedFile bare{};
    BfCreate(bare, path.c_str());
    WriteLineRuns(bare, runs.data(), sizes.data(), run_count);
    BfClose(bare);
    const std::chrono::duration<double> written = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(compressed.count());
    compress_seconds += compressed.count();
    bare_seconds += written.count();
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(lines * LineCells * 2));
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["runs"] = static_cast<double>(run_count);
  state.counters["out_bytes"] = static_cast<double>(run_bytes);
  state.counters["per_bare"] = compress_seconds / bare_seconds;
}
BENCHMARK(BM_CompressArtLines)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
