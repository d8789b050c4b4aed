// The whole viewer run, headless, ending at the menu: on a large compressed picture,
// where the check pass dominates, and on one screen, where start-up does. Also the
// child's peak memory, which must not grow with the
// picture since the picture is never held in memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/support/whole_process.h"
#include "bench_pictures.h"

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
