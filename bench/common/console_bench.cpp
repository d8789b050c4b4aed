// Console throughput: the viewer's check pass writes one progress line per picture line,
// and separator lines go through the code page conversion.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <string>

#include "common/console.h"

namespace {

// Standard output goes to /dev/null while a benchmark runs; the report needs it back.
struct StdoutToNull {
  int saved = dup(1);
  StdoutToNull() {
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    close(null_fd);
  }
  ~StdoutToNull() {
    ConsoleFlush();
    dup2(saved, 1);
    close(saved);
  }
};

void BM_ProgressLine(benchmark::State& state) {
  StdoutToNull redirect;
  int64_t line = 0;
  for (auto _ : state) {
    WriteText("\r Checking line ");
    WriteNumber(++line);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressLine);

void BM_SeparatorLine(benchmark::State& state) {
  StdoutToNull redirect;
  const std::string separator(79, '\xC4');
  for (auto _ : state) WriteLine(separator);
  state.SetBytesProcessed(state.iterations() * 81);
}
BENCHMARK(BM_SeparatorLine);

}  // namespace
