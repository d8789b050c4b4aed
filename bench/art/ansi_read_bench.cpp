// The ANSI reader over escape-dense art: every cell in colours of its own, with cursor
// moves and clears between lines, as art editors save 24-bit and iCE pictures. The
// input is built here, so the figure does not depend on the corpus.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "art/ansi_reader.h"

namespace {

constexpr uint32_t Width = 160;
constexpr int Lines = 2000;

std::string EscapeDenseArt() {
  std::string art;
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int line = 0; line < Lines; ++line) {
    for (uint32_t x = 0; x < Width;) {
      switch (next() % 4) {
        case 0:
          art += "\x1b[" + std::to_string(30 + next() % 8) + ";" + std::to_string(40 + next() % 8) +
                 "m";
          break;
        case 1: art += "\x1b[1;" + std::to_string(30 + next() % 8) + "m"; break;
        case 2:
          // 64 colours, more than a palette holds, as in art of many shades.
          art += "\x1b[1;" + std::to_string(next() % 4 * 85) + ";" +
                 std::to_string(next() % 4 * 85) + ";" + std::to_string(next() % 4 * 85) + "t";
          break;
        default:
          art += "\x1b[" + std::to_string(1 + next() % 3) + "C";
          x += 1;
          break;
      }
      art += static_cast<char>(0xB0 + next() % 4);
      ++x;
    }
    art += "\x1b[0m\r\n";
  }
  return art;
}

// The corpus's ANSI files one after another.
std::string CorpusArt() {
  std::string art;
  const std::filesystem::path folder = std::filesystem::path(XB_CORPUS_DIR) / "ans";
  if (!std::filesystem::is_directory(folder)) return art;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The art ends at its end-of-file byte, or at its SAUCE trailer where it has none.
    size_t end = bytes.size();
    for (const char* mark : {"\x1a", "COMNT", "SAUCE00"}) end = std::min(end, bytes.find(mark));
    art += bytes.substr(0, end) + "\x1b[0m\r\n";
  }
  return art;
}

void ReadArt(benchmark::State& state, const std::string& art, uint32_t width) {
  for (auto _ : state) {
    Canvas canvas;
    CanvasStart(canvas, width, uint64_t{1} << 30);
    AnsiReader reader;
    AnsiStart(reader, canvas, AnsiSettings{});
    AnsiFeed(reader, reinterpret_cast<const uint8_t*>(art.data()), art.size());
    benchmark::DoNotOptimize(canvas.height);
    if (reader.status != AnsiReading) {
      state.SkipWithError(("the art stopped at byte " + std::to_string(reader.offset)).c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * art.size()));
}

void BM_ReadEscapeDenseArt(benchmark::State& state) { ReadArt(state, EscapeDenseArt(), Width); }
BENCHMARK(BM_ReadEscapeDenseArt)->Unit(benchmark::kMillisecond);

void BM_ReadCorpusArt(benchmark::State& state) {
  const std::string art = CorpusArt();
  if (art.empty()) {
    state.SkipWithError("no corpus folder at " XB_CORPUS_DIR);
    return;
  }
  ReadArt(state, art, 160);
}
BENCHMARK(BM_ReadCorpusArt)->Unit(benchmark::kMillisecond);

}  // namespace
