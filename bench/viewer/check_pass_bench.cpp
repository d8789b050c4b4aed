// The whole viewer run, headless, ending at the menu: on a large compressed picture,
// where the check pass dominates, beside the bare chain of its run headers, and on one
// screen, where start-up does. Also the child's peak memory, which must not grow with
// the picture since the picture is never held in memory.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/whole_process.h"
#include "bench_pictures.h"
#include "xbin/xbin_format.h"

namespace {

// About 64 MiB of runs: 8000 lines of 4000 pseudo-random cells.
const std::string& LargePicture() {
  static const std::string path = BenchScratchDir() + "/large.xb";
  static const int64_t size = WriteBenchPicture(path, 4000, 8300);
  (void)size;
  return path;
}

const std::string& EmptyPicture() {
  static const std::string path = [] {
    const std::string p = BenchScratchDir() + "/empty.xb";
    std::ofstream(p, std::ios::binary).write("XBIN\x1a\0\0\0\0\x10\0", 11);
    return p;
  }();
  return path;
}

// The whole run against cat of the picture: the check pass reads every run once, so
// its bound is the reading of the file.
void BM_CheckPass64MiB(benchmark::State& state) {
  const std::string& picture = LargePicture();
  std::ifstream in(picture, std::ios::binary | std::ios::ate);
  const int64_t size = in.tellg();
  TimeAgainstCat(state, {XB_VISTREL_BIN, "--display=none", picture}, ".", {picture}, size);
}
BENCHMARK(BM_CheckPass64MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The bare loop the check pass cannot go below, against cat of the same file in the same
// round: the chain from each run's header to the next over the picture's bytes, held in
// memory, with each line's cells counted, as the check pass steps over them.
void BM_RunChainOf64MiB(benchmark::State& state) {
  const std::string& picture = LargePicture();
  std::ifstream in(picture, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  constexpr std::array<uint8_t, 256> RunBytes = [] {
    std::array<uint8_t, 256> sizes{};
    for (int h = 0; h < 256; ++h) {
      sizes[static_cast<size_t>(h)] =
          static_cast<uint8_t>(1 + RunDataLength(static_cast<uint8_t>(h)));
    }
    return sizes;
  }();
  double chain_seconds = 0;
  double cat_seconds = 0;
  uint64_t lines = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    lines = 0;
    uint32_t column = 0;
    for (size_t at = XbinHeaderSize; at < bytes.size(); at += RunBytes[bytes[at]]) {
      column += static_cast<uint32_t>(RunCount(bytes[at]));
      if (column >= 4000) {
        column = 0;
        ++lines;
      }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(lines);
    state.SetIterationTime(took.count());
    chain_seconds += took.count();
    cat_seconds += RunProcess({"cat", picture}).seconds;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["per_cat"] = chain_seconds / cat_seconds;
}
BENCHMARK(BM_RunChainOf64MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Start-up to the menu on one screen's picture, the time a user waits for the report.
void BM_ViewerStartUp(benchmark::State& state) {
  static const std::string picture = [] {
    const std::string path = BenchScratchDir() + "/screen.xb";
    WriteBenchPicture(path, 80, 25);
    return path;
  }();
  TimeAgainstCat(state, {XB_VISTREL_BIN, "--display=none", picture}, ".", {picture}, 0);
}
BENCHMARK(BM_ViewerStartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

void BM_PeakMemory(benchmark::State& state) {
  const std::string& picture = state.range(0) == 0 ? EmptyPicture() : LargePicture();
  long max_rss = 0;
  for (auto _ : state) {
    const ProcessRun run = RunProcess({XB_VISTREL_BIN, "--display=none", picture});
    if (!run.ok) state.SkipWithError("viewer failed");
    max_rss = run.max_rss_kib;
  }
  state.counters["max_rss_kib"] = static_cast<double>(max_rss);
}
// 0: the 11-byte empty picture; 1: the 64 MiB one.
BENCHMARK(BM_PeakMemory)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
