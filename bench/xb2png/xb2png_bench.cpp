// The renderer as a whole process, each against a yardstick of the same run: a
// 1024 x 4096-cell compressed picture (8192 x 65536 pixels) in pixels a second, with
// every core and with one thread; each corpus picture's PNG against zlib's level 9 of
// the same rows, unfiltered; the pictures of one screen against the program's own
// --version, and that against true; its peak memory for 1024 and 4096 lines of the same
// width, and for the widest line at the largest scale against the budget; and each
// corpus picture's time.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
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
// Enough lines that every band of the ring is used more than once, as in the tall one.
constexpr int ShortLines = 1024;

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

// A compressed picture `width` cells wide of the art above, as many lines as asked.
std::string Picture(int width, int lines) {
  const std::string path =
      (BenchDir() / ("art" + std::to_string(width) + "x" + std::to_string(lines) + ".xb")).string();
  if (std::filesystem::exists(path)) return path;
  static const std::vector<uint16_t> art = ArtCells();
  const int art_rows = static_cast<int>(art.size() / 160);
  BufferedFile out;
  BfCreate(out, path.c_str());
  XbinHeader header = XbinHeaderBlank();
  header.width = static_cast<uint16_t>(width);
  header.height = static_cast<uint16_t>(lines);
  header.fontsize = 16;
  header.flags = CompressFlag;
  uint8_t bytes[XbinHeaderSize];
  XbinHeaderEncode(header, bytes);
  BfWrite(out, bytes, XbinHeaderSize);
  std::vector<uint16_t> line(static_cast<size_t>(width));
  for (int y = 0; y < lines; ++y) {
    for (int x = 0; x < width; ++x)
      line[static_cast<size_t>(x)] = art[static_cast<size_t>((y % art_rows) * 160 + x % 160)];
    CompressLine(out, line.data(), static_cast<uint16_t>(width));
  }
  BfClose(out);
  return path;
}

ProcessRun Render(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {XB_XB2PNG_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv);
}

// Arg 0: every core; arg 1: one thread.
void BM_RenderLargePicture(benchmark::State& state) {
  const std::string input = Picture(Width, TallLines);
  const std::string output = (BenchDir() / "large.png").string();
  std::vector<std::string> args = {input, output};
  if (state.range(0) == 1) args.insert(args.begin(), "--jobs=1");
  long rss_kib = 0;
  for (auto _ : state) {
    const ProcessRun run = Render(args);
    if (!run.ok) {
      state.SkipWithError("xb2png failed");
      return;
    }
    rss_kib = run.max_rss_kib;
  }
  const double pixels = 8.0 * Width * 16.0 * TallLines;
  state.counters["pixels_per_second"] = benchmark::Counter(
      pixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["max_rss_kib"] = static_cast<double>(rss_kib);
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
  const std::string input = Picture(Width, static_cast<int>(state.range(0)));
  const std::string output = (BenchDir() / "memory.png").string();
  long peak_kib = 0;
  for (auto _ : state) {
    const ProcessRun run = Render({input, output});
    if (!run.ok) {
      state.SkipWithError("xb2png failed");
      return;
    }
    peak_kib = std::max(peak_kib, run.max_rss_kib);
  }
  state.counters["max_rss_kib"] = static_cast<double>(peak_kib);
}

BENCHMARK(BM_RenderPeakMemory)
    ->Arg(ShortLines)
    ->Arg(TallLines)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Arg: the budget in MiB. The widest line XBIN holds at the largest scale, a row of
// 4 MB, in bands of a row: the most a render takes for its width. --fast, whose plan is
// the same (rows of a band are too few for a second filter, and zlib's state is as large
// at either level), so that the run takes seconds.
void BM_PeakMemoryAgainstBudget(benchmark::State& state) {
  const std::string input = Picture(65535, 2);
  const std::string output = (BenchDir() / "widest.png").string();
  const std::string budget = "--memory=" + std::to_string(state.range(0)) + "M";
  long peak_kib = 0;
  for (auto _ : state) {
    const ProcessRun run = Render({budget, "--fast", "--scale=16", input, output});
    if (!run.ok) {
      state.SkipWithError("xb2png failed");
      return;
    }
    peak_kib = std::max(peak_kib, run.max_rss_kib);
  }
  state.counters["peak_MB"] = static_cast<double>(peak_kib) / 1024.0;
  state.counters["over_budget_MB"] =
      static_cast<double>(peak_kib) / 1024.0 - static_cast<double>(state.range(0));
}

BENCHMARK(BM_PeakMemoryAgainstBudget)
    ->Arg(32)
    ->Arg(256)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The corpus's XBINs, or those of at most `cells` cells.
std::vector<std::string> CorpusPictures(int64_t cells) {
  std::vector<std::string> pictures;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(XB_CORPUS_DIR "/xb", missing)) {
    std::ifstream in(entry.path(), std::ios::binary);
    uint8_t header[9] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (std::memcmp(header, "XBIN\x1a", 5) != 0) continue;
    const int64_t width = header[5] | header[6] << 8;
    const int64_t height = header[7] | header[8] << 8;
    if (width * height <= cells) pictures.push_back(entry.path().string());
  }
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

uint32_t BigEndian32(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

// The rows of the PNG at `path` unfiltered (the up filter undone), each with its filter
// byte, and the bytes of its other chunks; no rows when it cannot be read.
std::vector<uint8_t> UnfilteredRows(const std::string& path, int64_t& other_bytes) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> png(std::istreambuf_iterator<char>(in), {});
  std::vector<uint8_t> deflated;
  other_bytes = 8;
  uint32_t width = 0;
  uint32_t height = 0;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = BigEndian32(png.data() + at);
    const uint8_t* data = png.data() + at + 8;
    if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0) {
      deflated.insert(deflated.end(), data, data + length);
    } else {
      other_bytes += 12 + length;
    }
    if (std::memcmp(png.data() + at + 4, "IHDR", 4) == 0) {
      width = BigEndian32(data);
      height = BigEndian32(data + 4);
    }
    at += 12 + length;
  }
  const size_t row = (width + 1) / 2 + 1;
  std::vector<uint8_t> rows(row * height);
  uLongf size = rows.size();
  if (uncompress(rows.data(), &size, deflated.data(), deflated.size()) != Z_OK) return {};
  for (size_t y = 0; y < height; ++y) {
    uint8_t* line = rows.data() + y * row;
    if (line[0] == 2 && y > 0) {
      for (size_t i = 1; i < row; ++i) line[i] = static_cast<uint8_t>(line[i] + line[i - row]);
    }
    line[0] = 0;
  }
  return rows;
}

// What zlib's level 9 makes of `rows`: its size, 0 when it fails.
int64_t Level9(const std::vector<uint8_t>& rows) {
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, rows.data(), rows.size(), 9) != Z_OK) return 0;
  return static_cast<int64_t>(size);
}

// The size the PNG at `path` would have with its rows deflated by zlib at level 9,
// unfiltered, in one IDAT chunk, its other chunks as they are; 0 when it cannot be read.
int64_t Level9Size(const std::string& path) {
  int64_t other = 0;
  const std::vector<uint8_t> rows = UnfilteredRows(path, other);
  const int64_t deflated = rows.empty() ? 0 : Level9(rows);
  return deflated == 0 ? 0 : other + 12 + deflated;
}

// Every corpus picture's PNG over what zlib's level 9 makes of its rows unfiltered: the
// worst of them, and all of them together.
void BM_PngSizeAgainstLevel9(benchmark::State& state) {
  const std::vector<std::string> pictures = CorpusPictures(INT64_MAX);
  if (pictures.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  const std::string output = (BenchDir() / "size.png").string();
  double worst = 0;
  int64_t ours = 0;
  int64_t level9 = 0;
  for (auto _ : state) {
    for (const std::string& picture : pictures) {
      if (!Render({picture, output}).ok) {
        state.SkipWithError(("xb2png failed on " + picture).c_str());
        return;
      }
      const auto size = static_cast<int64_t>(std::filesystem::file_size(output));
      const int64_t yardstick = Level9Size(output);
      if (yardstick == 0) {
        state.SkipWithError(("cannot read the PNG of " + picture).c_str());
        return;
      }
      worst = std::max(worst, static_cast<double>(size) / static_cast<double>(yardstick));
      ours += size;
      level9 += yardstick;
    }
  }
  state.counters["worst_per_level9"] = worst;
  state.counters["total_per_level9"] = static_cast<double>(ours) / static_cast<double>(level9);
}

BENCHMARK(BM_PngSizeAgainstLevel9)->Unit(benchmark::kMillisecond)->Iterations(1);

// The seconds zlib's level 9 takes over the rows of the PNG at `path`, in this process:
// the least of a few tries.
double Level9Seconds(const std::string& path) {
  int64_t other = 0;
  const std::vector<uint8_t> rows = UnfilteredRows(path, other);
  double least = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Level9(rows));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    least = std::min(least, took.count());
  }
  return least;
}

// Each corpus picture of one screen or less, whole process, over the program's own
// --version run beside it in the same round: the worst picture, and the mean. The
// ceiling beside them: zlib's level 9 over the worst one's rows alone, in this process,
// over the same --version.
void BM_SmallPictureAgainstVersion(benchmark::State& state) {
  const std::vector<std::string> pictures = CorpusPictures(80 * 25);
  if (pictures.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  const std::string output = (BenchDir() / "small.png").string();
  std::vector<double> deflate_seconds;
  for (const std::string& picture : pictures) {
    if (!Render({picture, output}).ok) {
      state.SkipWithError(("xb2png failed on " + picture).c_str());
      return;
    }
    deflate_seconds.push_back(Level9Seconds(output));
  }
  std::vector<double> picture_seconds(pictures.size());
  std::vector<double> version_seconds(pictures.size());
  for (auto _ : state) {
    double round = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
      const ProcessRun version = Render({"--version"});
      const ProcessRun run = Render({pictures[i], output});
      if (!run.ok || !version.ok) {
        state.SkipWithError(("xb2png failed on " + pictures[i]).c_str());
        return;
      }
      picture_seconds[i] += run.seconds;
      version_seconds[i] += version.seconds;
      round += run.seconds;
    }
    state.SetIterationTime(round / static_cast<double>(pictures.size()));
  }
  double worst = 0;
  double sum = 0;
  size_t worst_picture = 0;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const double ratio = picture_seconds[i] / version_seconds[i];
    if (ratio > worst) worst_picture = i;
    worst = std::max(worst, ratio);
    sum += ratio;
  }
  const double version = version_seconds[worst_picture] / static_cast<double>(state.iterations());
  state.counters["worst_per_version"] = worst;
  state.counters["mean_per_version"] = sum / static_cast<double>(pictures.size());
  state.counters["level9_per_version"] = deflate_seconds[worst_picture] / version;
  state.SetLabel(std::filesystem::path(pictures[worst_picture]).filename().string());
}

BENCHMARK(BM_SmallPictureAgainstVersion)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// The program's start: --version, whole process, and over true's run beside it.
void BM_Xb2pngStartUp(benchmark::State& state) {
  double program = 0;
  double yardstick = 0;
  for (auto _ : state) {
    const ProcessRun run = Render({"--version"});
    const ProcessRun truth = RunProcess({"true"});
    if (!run.ok || !truth.ok) {
      state.SkipWithError("xb2png --version failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    program += run.seconds;
    yardstick += truth.seconds;
  }
  state.counters["per_true"] = program / yardstick;
}

BENCHMARK(BM_Xb2pngStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Each XBIN of the corpus, as a user renders it.
void BM_RenderCorpusPicture(benchmark::State& state, const std::string& input) {
  const std::string output = (BenchDir() / "corpus.png").string();
  for (auto _ : state) {
    if (!Render({input, output}).ok) {
      state.SkipWithError("xb2png failed");
      return;
    }
  }
}

const bool corpus_registered = [] {
  for (const std::string& picture : CorpusPictures(INT64_MAX)) {
    const std::string name = std::filesystem::path(picture).stem().string();
    benchmark::RegisterBenchmark(("BM_RenderCorpusPicture/" + name).c_str(), BM_RenderCorpusPicture,
                                 picture)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
