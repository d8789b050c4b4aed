// The converter as a whole process: one run with -o over every ANSI file of the corpus,
// against cat of the same files; and its peak memory refusing a 1 KB file that reaches a
// billion lines down.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/whole_process.h"

namespace {

// The inputs and outputs, removed when the benchmarks end.
const std::filesystem::path& BenchDir() { return BenchScratchDir("ans2xb"); }

std::vector<std::string> CorpusArt() {
  std::vector<std::string> paths;
  std::error_code missing;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(XB_CORPUS_DIR) + "/ans", missing)) {
    if (entry.is_regular_file()) paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

void BM_ConvertAnsiCorpus(benchmark::State& state) {
  const std::vector<std::string> art = CorpusArt();
  if (art.empty()) {
    state.SkipWithError("no corpus ANSI files at " XB_CORPUS_DIR "/ans");
    return;
  }
  int64_t bytes = 0;
  for (const std::string& path : art)
    bytes += static_cast<int64_t>(std::filesystem::file_size(path));
  const std::filesystem::path out = BenchDir() / "xbins";
  std::filesystem::create_directories(out);
  std::vector<std::string> argv = {XB_ANS2XB_BIN, "-o", out.string()};
  argv.insert(argv.end(), art.begin(), art.end());
  TimeAgainstCat(state, argv, ".", art, bytes);
  state.counters["files"] = static_cast<double>(art.size());
}
BENCHMARK(BM_ConvertAnsiCorpus)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// 1 KB of art: a line, the cursor to the far right and the line cleared, then a billion
// lines down with a glyph there and more moves and clears after it.
std::string HostileArt() {
  const std::string path = (BenchDir() / "down.ans").string();
  std::string art = "Top line\r\n\x1b[99999C\x1b[K\x1b[1000000000BX\x1b[99999C\x1b[J\x1b[2K";
  art.resize(1024, ' ');
  std::ofstream(path, std::ios::binary) << art;
  return path;
}

// The refusal's peak resident memory, which must not grow with the lines reached.
void BM_HostileAnsiPeakMemory(benchmark::State& state) {
  const std::string input = HostileArt();
  const std::string output = (BenchDir() / "down.xb").string();
  long peak_kib = 0;
  for (auto _ : state) {
    const ProcessRun run = RunProcess({XB_ANS2XB_BIN, input, output});
    if (run.exit_code != 1 || std::filesystem::exists(output)) {
      state.SkipWithError("ans2xb did not refuse the file (exit code 1, no output)");
      return;
    }
    state.SetIterationTime(run.seconds);
    peak_kib = std::max(peak_kib, run.max_rss_kib);
  }
  state.counters["max_rss_kib"] = static_cast<double>(peak_kib);
}
BENCHMARK(BM_HostileAnsiPeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
