// Throughput of the block window: byte-wise reading and run-sized writing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bufile/buffered_file.h"

namespace {

constexpr int32_t FileSize = 64 << 20;

std::string ScratchName(const char* stem) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/" + stem + "." + std::to_string(getpid());
}

// The picture a viewer reads one byte at a time.
const std::string& ReadFile() {
  static const std::string name = [] {
    std::string path = ScratchName("bf_read_bench");
    std::vector<uint8_t> data(FileSize);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 >> 3);
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), out);
    std::fclose(out);
    std::atexit([] { std::remove(ReadFile().c_str()); });
    return path;
  }();
  return name;
}

void BM_ReadOneByteAtATime(benchmark::State& state) {
  BufferedFile f{};
  BfOpen(f, ReadFile().c_str(), BfModeOpen);
  if (f.Status != BfOk) state.SkipWithError("open failed");
  for (auto _ : state) {
    BfSeek(f, 0);
    uint32_t sum = 0;
    for (int32_t i = 0; i < FileSize; ++i) {
      uint8_t byte;
      BfRead(f, &byte, 1);
      sum += byte;
    }
    benchmark::DoNotOptimize(sum);
    if (f.Status != BfOk) state.SkipWithError("read failed");
  }
  BfClose(f);
  state.SetItemsProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_ReadOneByteAtATime)->Unit(benchmark::kMillisecond);

// Runs of 3 to 129 bytes, the sizes the line compressor hands over, into a new file.
void BM_WriteRuns(benchmark::State& state) {
  const std::string path = ScratchName("bf_write_bench");
  uint8_t run[129];
  for (int i = 0; i < 129; ++i) run[i] = static_cast<uint8_t>(i);
  int64_t written = 0;
  for (auto _ : state) {
    // Dropping the last round's file frees its pages: host work, not the window's.
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
    BufferedFile f{};
    BfCreate(f, path.c_str());
    int32_t total = 0;
    uint16_t length = 3;
    while (total < FileSize) {
      BfWrite(f, run, length);
      total += length;
      length = static_cast<uint16_t>(length == 129 ? 3 : length + 1);
    }
    BfClose(f);
    if (f.Status != BfOk) state.SkipWithError("write failed");
    written += total;
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(written);
}
BENCHMARK(BM_WriteRuns)->Unit(benchmark::kMillisecond);

}  // namespace
