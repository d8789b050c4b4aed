// The terminal front end's redraw: composing the picture from the adapter and sending
// what changed, for a text screen that changed everywhere, one that did not change,
// and the 640x480 font table fitted into a terminal.
#include <benchmark/benchmark.h>

#include "common/screen_console.h"
#include "frontend/terminal/terminal_screen.h"
#include "pc/bios/video_bios.h"
#include "pc/display_window.h"

namespace {

// Raising the seed by one changes the character and the attribute byte of all 2000 cells, even
// where the sums wrap at 256. Cell 10 goes from 71 and 131 at seed 1 to 72 and 132 at seed 2.
void FillText(uint8_t seed) {
  for (uint32_t i = 0; i < 80 * 25; ++i) {
    MemWrite(0xB8000 + 2 * i, static_cast<uint8_t>(i * 7 + seed));
    MemWrite(0xB8000 + 2 * i + 1, static_cast<uint8_t>(i * 13 + seed));
  }
}

void BM_TerminalTextEveryCellChanged(benchmark::State& state) {
  TextMode3();
  TerminalView view;
  TerminalScratch scratch;
  TerminalPicture shown, wanted;
  std::string out;
  uint8_t seed = 0;
  // The first picture is composed before timing starts, so the first round already has something
  // to compare with.
  ComposeTerminalPicture(Vga(), 200, 60, view, scratch, shown);
  for (auto _ : state) {
    // Runs inside the timed loop, so its 4000 memory writes count in the figure.
    FillText(++seed);
    ComposeTerminalPicture(Vga(), 200, 60, view, scratch, wanted);
    out.clear();
    AppendTerminalUpdate(shown, wanted, false, ColourDepth::TrueColour, out);
    // The picture just sent becomes the base of the next comparison.
    std::swap(shown, wanted);
    benchmark::DoNotOptimize(out.data());
  }
  // The text is cleared each round, so this is the size of the last update, not a sum.
  state.counters["bytes_sent"] = static_cast<double>(out.size());
}
BENCHMARK(BM_TerminalTextEveryCellChanged);

void BM_TerminalTextUnchanged(benchmark::State& state) {
  TextMode3();
  FillText(1);
  TerminalView view;
  TerminalScratch scratch;
  TerminalPicture shown, wanted;
  std::string out;
  ComposeTerminalPicture(Vga(), 200, 60, view, scratch, shown);
  for (auto _ : state) {
    // The screen memory stays as it was filled, so the same base serves every round without a
    // swap.
    ComposeTerminalPicture(Vga(), 200, 60, view, scratch, wanted);
    out.clear();
    AppendTerminalUpdate(shown, wanted, false, ColourDepth::TrueColour, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TerminalTextUnchanged);

void BM_TerminalGraphicsComposed(benchmark::State& state) {
  BiosSetVideoMode(0x12);
  // Mode 0x12 has 80 bytes a line, 8 dots each, over 480 lines.
  for (uint32_t i = 0; i < 80 * 480; ++i) MemWrite(0xA0000 + i, static_cast<uint8_t>(i * 31));
  TerminalView view;
  TerminalScratch scratch;
  TerminalPicture picture;
  for (auto _ : state) {
    ComposeTerminalPicture(Vga(), 200, 60, view, scratch, picture);
    benchmark::DoNotOptimize(picture.cells.data());
  }
  // The adapter is shared by the whole process, so text mode is put back for whatever runs next.
  TextMode3();
}
BENCHMARK(BM_TerminalGraphicsComposed);

}  // namespace
