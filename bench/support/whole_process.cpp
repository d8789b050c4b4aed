/*
 * Runs commands as child processes and turns their wall time and peak memory into benchmark
 * figures. Each round of a comparison runs the program and then cat, both through the same
 * launcher and in the same folder, so both carry the same launch cost and resolve relative names
 * alike. The scratch folder is independent of the timing.
 */
#include "whole_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <system_error>

ProcessRun RunProcess(const std::vector<std::string>& argv, const std::string& dir) {
  std::vector<char*> args;
  // The pointers borrow from argv's strings, which must stay unchanged until the exec.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    // The child leaves by _exit, so it neither runs the parent's exit handlers nor flushes its
    // copies of the parent's buffers. Standard error is not redirected.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child, where getrusage would mix in the children waited for
  // earlier.
  wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return {exit_code == 0, took.count(), usage.ru_maxrss, exit_code};
}

bool TimeAgainstCat(benchmark::State& state, const std::vector<std::string>& argv,
                    const std::string& dir, const std::vector<std::string>& files, int64_t bytes) {
  std::vector<std::string> cat{"cat"};
  cat.insert(cat.end(), files.begin(), files.end());
  double program_seconds = 0;
  double cat_seconds = 0;
  long peak_kib = 0;
  for (auto _ : state) {
    const ProcessRun run = RunProcess(argv, dir);
    const ProcessRun copy = RunProcess(cat, dir);
    if (!run.ok || !copy.ok) {
      state.SkipWithError(run.ok ? "cat failed" : (argv[0] + " failed").c_str());
      return false;
    }
    state.SetIterationTime(run.seconds);
    program_seconds += run.seconds;
    cat_seconds += copy.seconds;
    if (run.max_rss_kib > peak_kib) peak_kib = run.max_rss_kib;
  }
  // A ratio of sums, so longer rounds weigh more: program times 2 and 6 s against cat times 1 and
  // 3 s give 8 / 4 = 2.
  state.counters["per_cat"] = program_seconds / cat_seconds;
  state.counters["peak_rss_MB"] = static_cast<double>(peak_kib) / 1024.0;
  state.SetBytesProcessed(state.iterations() * bytes);
  return true;
}

namespace {

struct ScratchFolder {
  std::filesystem::path path;
  explicit ScratchFolder(const std::string& program) {
    path =
        std::filesystem::temp_directory_path() / (program + "_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::filesystem::path& BenchScratchDir(const std::string& program) {
  // Built on the first call only: that call's name decides the folder, and later calls get the
  // same one whatever they pass.
  static const ScratchFolder folder(program);
  return folder.path;
}
