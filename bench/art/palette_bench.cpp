// The palette for the most colours a canvas holds, scattered over the whole cube so that
// every round of the clustering runs, with millions of cells behind them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "art/art_palette.h"
#include "art/canvas.h"

namespace {

std::vector<ColourUse> ScatteredColours() {
  std::vector<ColourUse> colours;
  std::vector<bool> seen(1 << 18);
  uint32_t seed = 1;
  while (colours.size() < CanvasMaxColours) {
    seed = seed * 1103515245 + 12345;
    const uint32_t colour = seed >> 8 & 0x3FFFF;
    if (seen[colour]) continue;
    seen[colour] = true;
    colours.push_back({colour, 1 + (seed >> 3) % 200, (seed >> 5) % 50});
  }
  return colours;
}

// Argument: the entries backgrounds may take (16, or 8 in a blinking picture).
void BM_ChoosePaletteForMostColours(benchmark::State& state) {
  const std::vector<ColourUse> colours = ScatteredColours();
  for (auto _ : state) {
    const PaletteChoice choice = ChoosePalette(colours, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(choice.palette);
  }
}
BENCHMARK(BM_ChoosePaletteForMostColours)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
