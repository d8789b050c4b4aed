// The converter on the largest ADF it takes, 65535 lines (10.5 MB), whose cells are
// real art repeated, so the runs are those of real pictures. Runs in-process over real
// files with the console copy to standard output switched off; reports ADF bytes/s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/console.h"
#include "morphan/adf_input.h"
#include "morphan/morphan_state.h"
#include "morphan/write_xbin.h"

namespace {

constexpr int kLines = 65535;

struct BenchAdf {
  std::filesystem::path dir;
  std::string adf_name;
  std::string xbin_name;
  int64_t size = 0;
  BenchAdf() {
    dir = std::filesystem::temp_directory_path() / ("morphan_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    adf_name = (dir / "BIG.ADF").string();
    xbin_name = (dir / "BIG.XB").string();
    std::ifstream in(std::string(XB_CORPUS_DIR) + "/bin/blocktronics__fil-close.bin",
                     std::ios::binary);
    const std::vector<char> art(std::istreambuf_iterator<char>(in), {});
    // The art is 160 cells wide: its left and right halves make two 80-cell lines.
    const size_t art_lines = art.size() / AdfLineSize;
    std::vector<char> adf(1 + AdfPaletteSize + AdfFontSize);
    for (size_t i = 0; i < adf.size(); ++i) adf[i] = static_cast<char>(i % 64);
    for (size_t line = 0; line < kLines; ++line) {
      const auto start = art.begin() + static_cast<long>((line % art_lines) * AdfLineSize);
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
  state.counters["xbin_bytes"] = static_cast<double>(std::filesystem::file_size(adf.xbin_name));
}
BENCHMARK(BM_ConvertLargestAdf)->Unit(benchmark::kMillisecond);

}  // namespace
