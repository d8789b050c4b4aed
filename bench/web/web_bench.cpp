// The web page's goals: in headless Chromium, the page's start to its first frame on a
// 100 KB picture and a key to its frame; the module's download, its .wasm and .js
// gzip-compressed; and the module's run over the 64 MiB picture under Node, where the
// check pass dominates, against the native viewer's in the same round.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/whole_process.h"
#include "bench/viewer/bench_pictures.h"

namespace {

const std::string Site = XB_WEB_SITE;
constexpr int PageRounds = 10;

bool SiteBuilt(benchmark::State& state) {
  if (std::filesystem::exists(Site + "/vistrel.wasm")) return true;
  state.SkipWithError("no web build (./run web makes it)");
  return false;
}

// What a command prints on standard output; empty when it fails.
std::string Output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : std::string();
}

// The times page_times.js measured, in milliseconds: first frames, then keys to frames.
struct PageTimes {
  bool ok = false;
  std::vector<double> first_frame;
  std::vector<double> key_to_frame;
};

std::vector<double> NumbersAfter(const std::string& json, const std::string& key) {
  std::vector<double> numbers;
  size_t at = json.find("\"" + key + "\":[");
  if (at == std::string::npos) return numbers;
  at = json.find('[', at) + 1;
  const size_t end = json.find(']', at);
  while (at < end) {
    size_t used = 0;
    numbers.push_back(std::stod(json.substr(at, end - at), &used));
    at += used + 1;
  }
  return numbers;
}

const PageTimes& MeasuredPageTimes() {
  static const PageTimes times = [] {
    PageTimes t;
    const std::string picture = BenchScratchDir() + "/page.xb";
    WriteBenchPicture(picture, 160, 312);  // about 100 KB
    const std::string out = Output("node " XB_SOURCE_DIR "/bench/web/page_times.js " + Site + " " +
                                   picture + " " + std::to_string(PageRounds) + " " XB_WEB_NPM);
    t.ok = !out.empty();
    t.first_frame = NumbersAfter(out, "firstFrame");
    t.key_to_frame = NumbersAfter(out, "keyToFrame");
    return t;
  }();
  return times;
}

void ReportTimes(benchmark::State& state, const std::vector<double>& ms) {
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(ms[i++ % ms.size()] / 1000);
}

void BM_PageFirstFrame(benchmark::State& state) {
  if (!SiteBuilt(state)) return;
  const PageTimes& times = MeasuredPageTimes();
  if (!times.ok || times.first_frame.empty()) {
    state.SkipWithError("the page was not measured");
    return;
  }
  ReportTimes(state, times.first_frame);
}
BENCHMARK(BM_PageFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(PageRounds);

void BM_KeyToPageFrame(benchmark::State& state) {
  if (!SiteBuilt(state)) return;
  const PageTimes& times = MeasuredPageTimes();
  if (!times.ok || times.key_to_frame.empty()) {
    state.SkipWithError("the page was not measured");
    return;
  }
  ReportTimes(state, times.key_to_frame);
}
BENCHMARK(BM_KeyToPageFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2 * PageRounds);

size_t GzipSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::vector<unsigned char> out(deflateBound(&z, static_cast<uLong>(bytes.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  const size_t size = z.total_out;
  deflateEnd(&z);
  return size;
}

void BM_PageDownloadGzip(benchmark::State& state) {
  if (!SiteBuilt(state)) return;
  size_t bytes = 0;
  for (auto _ : state) bytes = GzipSize(Site + "/vistrel.wasm") + GzipSize(Site + "/vistrel.js");
  state.counters["gzip_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PageDownloadGzip)->Unit(benchmark::kMillisecond)->Iterations(1);

// The native viewer as a whole process and the module under Node from its start to the
// menu, each on the 64 MiB picture, one after the other each round; the module's time
// is the iteration's, the ratio of the sums per_native.
void BM_ModuleCheckPass64MiB(benchmark::State& state) {
  if (!SiteBuilt(state)) return;
  static const std::string picture = [] {
    const std::string path = BenchScratchDir() + "/large.xb";
    WriteBenchPicture(path, 4000, 8300);
    return path;
  }();
  double native = 0, module = 0;
  for (auto _ : state) {
    const ProcessRun n = RunProcess({XB_VISTREL_BIN, "--display=none", picture});
    const std::string ms =
        Output("node " XB_SOURCE_DIR "/bench/web/run_module.js " + Site + " " + picture);
    if (!n.ok || ms.empty()) {
      state.SkipWithError("a run failed");
      return;
    }
    native += n.seconds;
    module += std::stod(ms) / 1000;
    state.SetIterationTime(std::stod(ms) / 1000);
  }
  state.counters["per_native"] = module / native;
}
BENCHMARK(BM_ModuleCheckPass64MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
