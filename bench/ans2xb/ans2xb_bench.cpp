// The converter as a whole process: one run with -o over every ANSI file of the corpus,
// and one on the largest picture it takes by default, each against cat of the same
// files; the largest picture's loading alone beside it, in-process; and its peak memory
// refusing a 1 KB file that reaches a billion lines down.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art/art_load.h"
#include "art/art_picture.h"
#include "art/art_xbin_write.h"
#include "bench/support/art_cells.h"
#include "bench/support/whole_process.h"
#include "bufile/buffered_file.h"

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

// The largest picture the converter takes by default (DefaultMaxCells): 52428 lines of
// 160 cells of real art, written as an art editor saves it, a colour sequence at each
// change of attribute; and its canvas's image bytes, 2 a cell.
constexpr uint32_t LargestWidth = 160;
constexpr uint32_t LargestLines = static_cast<uint32_t>(DefaultMaxCells / LargestWidth);
constexpr int64_t LargestCellBytes = int64_t{2} * LargestWidth * LargestLines;

const std::string& LargestArt() {
  static const std::string path = [] {
    const ArtCells art = WideArt();
    const size_t rows = art.bytes.size() / (2 * LargestWidth);
    std::string ansi;
    int attribute = -1;
    for (uint32_t line = 0; line < LargestLines; ++line) {
      const uint8_t* row = art.bytes.data() + 2 * LargestWidth * (line % rows);
      for (uint32_t x = 0; x < LargestWidth; ++x) {
        const uint8_t glyph = row[2 * x];
        const uint8_t attr = row[2 * x + 1];
        if (attr != attribute) {
          ansi += "\x1b[0;" + std::string(attr & 8 ? "1;" : "") + (attr & 128 ? "5;" : "") +
                  std::to_string(30 + (attr & 7)) + ";" + std::to_string(40 + (attr >> 4 & 7)) +
                  "m";
          attribute = attr;
        }
        // The controls the reader acts on are drawn as blanks; the line wraps by itself.
        const bool control = glyph < 32 && glyph != 1 && glyph != 2;
        ansi += static_cast<char>(control ? ' ' : glyph);
      }
    }
    const std::string file = (BenchDir() / "largest.ans").string();
    std::ofstream(file, std::ios::binary) << ansi;
    return file;
  }();
  return path;
}

// The whole run on the largest picture, in bytes of the picture's cells a second.
void BM_ConvertLargestAnsiProcess(benchmark::State& state) {
  const std::string& art = LargestArt();
  const std::string output = (BenchDir() / "largest.xb").string();
  TimeAgainstCat(state, {XB_ANS2XB_BIN, "--width=" + std::to_string(LargestWidth), art, output},
                 ".", {art}, LargestCellBytes);
  state.counters["ansi_MB"] = static_cast<double>(std::filesystem::file_size(art)) / 1e6;
}
BENCHMARK(BM_ConvertLargestAnsiProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The same file read into its canvas in-process, and the canvas written as an XBIN: the
// reading, a byte at a time, is what the whole run waits for; the writing is on every
// core.
void BM_LoadAndWriteLargestAnsi(benchmark::State& state) {
  const std::string& art = LargestArt();
  const std::string output = (BenchDir() / "in_process.xb").string();
  ArtLoadOptions options;
  options.width = LargestWidth;
  double load_seconds = 0;
  double write_seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ArtLoad load;
    if (!LoadArtFile(art, options, load).empty()) {
      state.SkipWithError("the largest art does not load");
      return;
    }
    const auto loaded = std::chrono::steady_clock::now();
    ArtPicture picture;
    MakeArtPicture(load, picture);
    BufferedFile out{};
    BfCreate(out, output.c_str());
    if (!WriteArtXbin(out, picture, load)) state.SkipWithError("the XBIN could not be written");
    BfClose(out);
    const auto written = std::chrono::steady_clock::now();
    load_seconds += std::chrono::duration<double>(loaded - start).count();
    write_seconds += std::chrono::duration<double>(written - loaded).count();
  }
  state.SetBytesProcessed(state.iterations() * LargestCellBytes);
  state.counters["load_ms"] = load_seconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["write_ms"] = write_seconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["write_bytes_per_second"] = static_cast<double>(LargestCellBytes) *
                                             static_cast<double>(state.iterations()) /
                                             write_seconds;
}
BENCHMARK(BM_LoadAndWriteLargestAnsi)->Unit(benchmark::kMillisecond)->Iterations(10);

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
