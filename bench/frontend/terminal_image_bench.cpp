// The terminal front end in a pixel mode: from a change of the screen (what a key does)
// to the new frame fully written to a pseudo-terminal that a reader drains, for kitty,
// sixel and iTerm2 at 720x400 scaled twice to 1440x800; and an unchanged frame, which
// must cost no bytes at all. Beside the sixel frame, its two parts alone: the encoding
// of the scaled frame, and the yardstick of writing a frame's bytes, made beforehand.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "common/screen_console.h"
#include "frontend/terminal/sixel_image.h"
#include "frontend/terminal/terminal_image.h"
#include "pc/bios/video_bios.h"
#include "pc/display_window.h"
#include "pc/render/render.h"

namespace {

constexpr TerminalGeometry Terminal{90, 50, 1440, 800};
// iTerm2 keeps the last row free (the cursor goes under the image): one row more.
constexpr TerminalGeometry ItermTerminal{90, 51, 1440, 816};

// Report-like text: every cell changes with the seed.
void FillText(uint8_t seed) {
  for (uint32_t i = 0; i < 80 * 25; ++i) {
    MemWrite(0xB8000 + 2 * i, static_cast<uint8_t>(32 + (i * 7 + seed) % 90));
    MemWrite(0xB8000 + 2 * i + 1, static_cast<uint8_t>(1 + (i / 80 + seed) % 15));
  }
}

// A pseudo-terminal whose other end is read and thrown away, as a fast terminal would.
struct DrainedPty {
  int master = -1;
  int slave = -1;
  std::atomic<bool> stop{false};
  std::thread reader;
  DrainedPty() {
    openpty(&master, &slave, nullptr, nullptr, nullptr);
    reader = std::thread([this] {
      char bytes[1 << 16];
      while (!stop && read(master, bytes, sizeof bytes) > 0) {
      }
    });
  }
  ~DrainedPty() {
    stop = true;
    close(slave);
    reader.join();
    close(master);
  }
  void WriteAll(const std::string& out) const {
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = write(slave, out.data() + done, out.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
};

void ImageFrames(benchmark::State& state, TerminalGraphics mode, bool change) {
  const TerminalGeometry& terminal = mode == TerminalGraphics::Iterm ? ItermTerminal : Terminal;
  TextMode3();
  FillText(0);
  TerminalImage image;
  OpenTerminalImage(image, mode, ColourDepth::TrueColour, {"TERM=xterm-256color"});
  DrainedPty pty;
  Frame frame;
  std::string out;
  RenderFrame(Vga(), true, false, frame);
  AppendTerminalFrame(image, frame, terminal, true, out);
  pty.WriteAll(out);
  uint8_t seed = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    if (change) FillText(++seed);
    RenderFrame(Vga(), true, false, frame);
    out.clear();
    AppendTerminalFrame(image, frame, terminal, false, out);
    pty.WriteAll(out);
    bytes += out.size();
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
  state.counters["image_width"] = image.placement.width;
  state.counters["image_height"] = image.placement.height;
  CloseTerminalImage(image);
}

void BM_KeyToKittyFrame(benchmark::State& state) {
  ImageFrames(state, TerminalGraphics::Kitty, true);
}
void BM_KeyToSixelFrame(benchmark::State& state) {
  ImageFrames(state, TerminalGraphics::Sixel, true);
}
void BM_KeyToItermFrame(benchmark::State& state) {
  ImageFrames(state, TerminalGraphics::Iterm, true);
}
void BM_UnchangedKittyFrame(benchmark::State& state) {
  ImageFrames(state, TerminalGraphics::Kitty, false);
}
void BM_UnchangedSixelFrame(benchmark::State& state) {
  ImageFrames(state, TerminalGraphics::Sixel, false);
}
// The report-like screen scaled to 1440x800, as the sixel frame sends it.
void ScaledTextFrame(Frame& scaled) {
  TextMode3();
  FillText(1);
  Frame frame;
  RenderFrame(Vga(), true, false, frame);
  ScaleFrame(frame, 2 * frame.width, 2 * frame.height, 2 * frame.width, 2 * frame.height, scaled);
}

void BM_EncodeSixelFrame(benchmark::State& state) {
  Frame scaled;
  ScaledTextFrame(scaled);
  SixelWork work;
  std::string out;
  for (auto _ : state) {
    out.clear();
    AppendSixelImage(scaled, work, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = static_cast<double>(out.size());
}

void BM_WriteSixelFrameBytes(benchmark::State& state) {
  Frame scaled;
  ScaledTextFrame(scaled);
  SixelWork work;
  std::string out;
  AppendSixelImage(scaled, work, out);
  DrainedPty pty;
  for (auto _ : state) pty.WriteAll(out);
  state.counters["bytes_per_frame"] = static_cast<double>(out.size());
}

BENCHMARK(BM_KeyToKittyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeyToSixelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeSixelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteSixelFrameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeyToItermFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnchangedKittyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnchangedSixelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
