// The renderer as a whole process: a 1024 x 4096-cell compressed picture (8192 x 65536
// pixels) in pixels a second, with every core and with one thread through libpng's
// rows; its peak memory for 256 and 4096 lines of the same width; and each corpus
// picture's time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/whole_process.h"
#include "bufile/buffered_file.h"
#include "xbin/compress_line.h"
#include "xbin/xbin_format.h"

namespace {

constexpr int Width = 1024;
constexpr int TallLines = 4096;
constexpr int ShortLines = 256;

// The inputs and outputs, removed when the benchmarks end.
const std::filesystem::path& BenchDir() { return BenchScratchDir("xb2png"); }

// Real art repeated over the picture when the corpus is there, so the runs and the
// deflate work are those of real pictures; else cells of the same kind made here.
std::vector<uint16_t> ArtCells() {
  std::ifstream in(std::string(XB_CORPUS_DIR) + "/bin/blocktronics__fil-close.bin",
                   std::ios::binary);
  const std::vector<char> art(std::istreambuf_iterator<char>(in), {});
  std::vector<uint16_t> cells(art.size() / 2);
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i] = static_cast<uint16_t>(static_cast<uint8_t>(art[2 * i]) |
                                     static_cast<uint8_t>(art[2 * i + 1]) << 8);
  }
  if (cells.size() >= 160) return cells;
  cells.assign(160 * 100, 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    const auto run = static_cast<uint16_t>(i / 7 + i / 160);
    cells[i] = static_cast<uint16_t>((0xB0 + run % 4) | (run * 37 % 256) << 8);
  }
  return cells;
}

std::string Picture(int lines) {
  const std::string path = (BenchDir() / ("art" + std::to_string(lines) + ".xb")).string();
  if (std::filesystem::exists(path)) return path;
  static const std::vector<uint16_t> art = ArtCells();
  const int art_rows = static_cast<int>(art.size() / 160);
  BufferedFile out;
  BfCreate(out, path.c_str());
  XbinHeader header = XbinHeaderBlank();
  header.width = Width;
  header.height = static_cast<uint16_t>(lines);
  header.fontsize = 16;
  header.flags = CompressFlag;
  uint8_t bytes[XbinHeaderSize];
  XbinHeaderEncode(header, bytes);
  BfWrite(out, bytes, XbinHeaderSize);
  std::vector<uint16_t> line(Width);
  for (int y = 0; y < lines; ++y) {
    for (int x = 0; x < Width; ++x)
      line[static_cast<size_t>(x)] = art[static_cast<size_t>((y % art_rows) * 160 + x % 160)];
    CompressLine(out, line.data(), Width);
  }
  BfClose(out);
  return path;
}

// Runs the renderer with its console on /dev/null; false unless it exits with 0.
bool Render(const std::vector<std::string>& args, long& max_rss_kb) {
  std::vector<std::string> argv = {XB_XB2PNG_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  const ProcessRun run = RunProcess(argv);
  max_rss_kb = run.max_rss_kib;
  return run.ok;
}

// Arg 0: every core; arg 1: one thread.
void BM_RenderLargePicture(benchmark::State& state) {
  const std::string input = Picture(TallLines);
  const std::string output = (BenchDir() / "large.png").string();
  std::vector<std::string> args = {input, output};
  if (state.range(0) == 1) args.insert(args.begin(), "--jobs=1");
  long rss_kb = 0;
  for (auto _ : state) {
    if (!Render(args, rss_kb)) {
      state.SkipWithError("xb2png failed");
      return;
    }
  }
  const double pixels = 8.0 * Width * 16.0 * TallLines;
  state.counters["pixels_per_second"] = benchmark::Counter(
      pixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["max_rss_kib"] = static_cast<double>(rss_kb);
  state.counters["png_MB"] = static_cast<double>(std::filesystem::file_size(output)) / 1e6;
}

BENCHMARK(BM_RenderLargePicture)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Arg: picture lines.
void BM_RenderPeakMemory(benchmark::State& state) {
  const std::string input = Picture(static_cast<int>(state.range(0)));
  const std::string output = (BenchDir() / "memory.png").string();
  long peak_kb = 0;
  for (auto _ : state) {
    long rss_kb = 0;
    if (!Render({input, output}, rss_kb)) {
      state.SkipWithError("xb2png failed");
      return;
    }
    peak_kb = std::max(peak_kb, rss_kb);
  }
  state.counters["max_rss_kib"] = static_cast<double>(peak_kb);
}

BENCHMARK(BM_RenderPeakMemory)
    ->Arg(ShortLines)
    ->Arg(TallLines)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Each XBIN of the corpus, as a user renders it.
void BM_RenderCorpusPicture(benchmark::State& state, const std::string& input) {
  const std::string output = (BenchDir() / "corpus.png").string();
  long rss_kb = 0;
  for (auto _ : state) {
    if (!Render({input, output}, rss_kb)) {
      state.SkipWithError("xb2png failed");
      return;
    }
  }
}

const bool CorpusRegistered = [] {
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(XB_CORPUS_DIR "/xb", missing)) {
    if (entry.path().extension() != ".xb") continue;
    benchmark::RegisterBenchmark(("BM_RenderCorpusPicture/" + entry.path().stem().string()).c_str(),
                                 BM_RenderCorpusPicture, entry.path().string())
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
