// One redraw of an 80 x 25 window at the right edge of a 32001-column compressed
// picture: every line is decoded from its start up to the last column.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_pictures.h"
#include "common/command_line.h"
#include "common/console.h"
#include "common/start_run_time.h"
#include "viewer/image_check.h"
#include "viewer/show_image.h"
#include "viewer/start_up.h"

namespace {

constexpr uint16_t Width = 32001;

void LoadWidePicture() {
  static bool loaded = false;
  if (loaded) return;
  const std::string path = BenchScratchDir() + "/wide.xb";
  WriteBenchPicture(path, Width, 25);
  std::string program = "vistrel";
  char* argv[] = {program.data(), const_cast<char*>(path.c_str()), nullptr};
  ParseCommandLine(2, argv, "vistrel FILE");
  StartRunTime();
  ConsoleSetStdoutCopy(false);
  StartViewer();
  CheckImageData();
  loaded = true;
}

void BM_RedrawAtRightEdge(benchmark::State& state) {
  LoadWidePicture();
  const ImageWindow window{0, Width - 80, 25, 80};
  for (auto _ : state) DrawImageWindow(window);
}
BENCHMARK(BM_RedrawAtRightEdge)->Unit(benchmark::kMicrosecond);

}  // namespace
