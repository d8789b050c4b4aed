// The emulated screen's hot paths: a text frame, a snapshot, a redraw into B800h.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/snapshot_png.h"
#include "pc/bios/video_bios.h"
#include "pc/display_window.h"
#include "pc/render/render.h"

namespace {

// A busy 80x25 screen: every character and attribute, some blinking.
void FillTextScreen() {
  BiosSetVideoMode(3);
  std::vector<uint8_t> cells(4000);
  for (size_t i = 0; i < 2000; ++i) {
    // Both factors are odd, so modulo 256 each sequence runs through all 256 byte values before it
    // repeats. Cell 37 gets character 259 - 256 = 3 and attribute 481 - 256 = 225, whose high bit
    // is set.
    cells[2 * i] = static_cast<uint8_t>(i * 7);
    cells[2 * i + 1] = static_cast<uint8_t>(i * 13);
  }
  MemWriteBlock(0xB8000, cells.data(), cells.size());
}

void BM_RenderTextFrame(benchmark::State& state) {
  FillTextScreen();
  Frame frame;
  for (auto _ : state) {
    RenderFrame(Vga(), true, true, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_RenderTextFrame)->Unit(benchmark::kMicrosecond);

void BM_WriteTextSnapshot(benchmark::State& state) {
  FillTextScreen();
  Frame frame;
  RenderFrame(Vga(), true, false, frame);
  const std::string path = "/tmp/pc_bench_snapshot.png";
  for (auto _ : state) {
    // The frame is rendered once before the loop, so the time is that of writing the PNG alone.
    if (!WriteSnapshotPng(path, frame)) state.SkipWithError("cannot write the snapshot");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteTextSnapshot)->Unit(benchmark::kMillisecond);

void BM_RedrawTextRows(benchmark::State& state) {
  BiosSetVideoMode(3);
  // One value fills characters and attributes alike: 80 cells of character 1Fh in attribute 1Fh.
  std::vector<uint8_t> row(160, 0x1F);
  for (auto _ : state) {
    // Row 24 starts at offset 3840 and ends at 4000, the end of the 80x25 page.
    for (uint32_t r = 0; r < 25; ++r) MemWriteBlock(0xB8000 + r * 160, row.data(), row.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RedrawTextRows)->Unit(benchmark::kMicrosecond);

}  // namespace
