// The whole viewer run on a large compressed picture, headless, Esc at the menu: the
// check pass dominates. Also the child's peak memory, which must not grow with the
// picture since the picture is never held in memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_pictures.h"

namespace {

struct ChildRun {
  int exit_code;
  long max_rss_kib;
};

ChildRun RunViewer(const std::string& picture) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    execl(XB_VISTREL_BIN, XB_VISTREL_BIN, "--display=none", picture.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

// About 64 MiB of runs: 8000 lines of 4000 pseudo-random cells.
const std::string& LargePicture() {
  static const std::string path = BenchScratchDir() + "/large.xb";
  static const int64_t size = WriteBenchPicture(path, 4000, 8300);
  (void)size;
  return path;
}

const std::string& EmptyPicture() {
  static const std::string path = [] {
    const std::string p = BenchScratchDir() + "/empty.xb";
    std::ofstream(p, std::ios::binary).write("XBIN\x1a\0\0\0\0\x10\0", 11);
    return p;
  }();
  return path;
}

void BM_CheckPass64MiB(benchmark::State& state) {
  const std::string& picture = LargePicture();
  std::ifstream in(picture, std::ios::binary | std::ios::ate);
  const int64_t size = in.tellg();
  for (auto _ : state) {
    const ChildRun run = RunViewer(picture);
    if (run.exit_code != 0) state.SkipWithError("viewer failed");
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_CheckPass64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PeakMemory(benchmark::State& state) {
  const std::string& picture = state.range(0) == 0 ? EmptyPicture() : LargePicture();
  long max_rss = 0;
  for (auto _ : state) {
    const ChildRun run = RunViewer(picture);
    if (run.exit_code != 0) state.SkipWithError("viewer failed");
    max_rss = run.max_rss_kib;
  }
  state.counters["max_rss_kib"] = static_cast<double>(max_rss);
}
// 0: the 11-byte empty picture; 1: the 64 MiB one.
BENCHMARK(BM_PeakMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
