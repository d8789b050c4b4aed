// The converter on the largest ADF it takes, 65535 lines (10.5 MB), whose cells are
// real art repeated, so the runs are those of real pictures: in-process over real
// files with the console copy to standard output switched off, and as a whole process
// against cat of the ADF; reports ADF bytes/s. And its start-up on a one-screen ADF.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/art_cells.h"
#include "bench/support/whole_process.h"
#include "common/console.h"
#include "morphan/adf_input.h"
#include "morphan/morphan_state.h"
#include "morphan/write_xbin.h"

namespace {

constexpr int Lines = 65535;

struct BenchAdf {
  std::filesystem::path dir;
  std::string adf_name;
  std::string xbin_name;
  int64_t size = 0;
  ArtCells art;
  explicit BenchAdf(size_t lines = Lines) {
    dir = std::filesystem::temp_directory_path() /
          ("morphan_bench." + std::to_string(getpid()) + "." + std::to_string(lines));
    std::filesystem::create_directories(dir);
    adf_name = (dir / "BIG.ADF").string();
    xbin_name = (dir / "BIG.XB").string();
    art = WideArt();
    // The art is 160 cells wide: its left and right halves make two 80-cell lines.
    const size_t art_lines = art.bytes.size() / AdfLineSize;
    std::vector<char> adf(1 + AdfPaletteSize + AdfFontSize);
    for (size_t i = 0; i < adf.size(); ++i) adf[i] = static_cast<char>(i % 64);
    for (size_t line = 0; line < lines; ++line) {
      const auto start = art.bytes.begin() + static_cast<long>((line % art_lines) * AdfLineSize);
      adf.insert(adf.end(), start, start + AdfLineSize);
    }
    std::ofstream out(adf_name, std::ios::binary);
    out.write(adf.data(), static_cast<std::streamsize>(adf.size()));
    size = static_cast<int64_t>(adf.size());
  }
  ~BenchAdf() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

void BM_ConvertLargestAdf(benchmark::State& state) {
  static const BenchAdf adf;
  ConsoleSetStdoutCopy(false);
  for (auto _ : state) {
    Morphan.AdfName = adf.adf_name;
    Morphan.XbinName = adf.xbin_name;
    ReadAdfLayout();
    WriteConvertedXbin();
  }
  ConsoleSetStdoutCopy(true);
  state.SetBytesProcessed(state.iterations() * adf.size);
  state.SetLabel(adf.art.label);
  state.counters["xbin_bytes"] = static_cast<double>(std::filesystem::file_size(adf.xbin_name));
}
BENCHMARK(BM_ConvertLargestAdf)->Unit(benchmark::kMillisecond);

// The same conversion as a whole process, as a user runs it, against cat of the ADF.
void BM_ConvertLargestAdfProcess(benchmark::State& state) {
  static const BenchAdf adf;
  TimeAgainstCat(state, {XB_MORPHAN_BIN, adf.adf_name, adf.xbin_name}, ".", {adf.adf_name},
                 adf.size);
}
BENCHMARK(BM_ConvertLargestAdfProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Start-up: an ADF of one 80 by 25 screen.
void BM_MorphanStartUp(benchmark::State& state) {
  static const BenchAdf adf(25);
  TimeAgainstCat(state, {XB_MORPHAN_BIN, adf.adf_name, adf.xbin_name}, ".", {adf.adf_name}, 0);
}
BENCHMARK(BM_MorphanStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
