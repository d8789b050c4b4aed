#pragma once
// Programs timed as a user runs them: a whole process, console on /dev/null, next to
// the host's own copy of the same bytes (`cat FILES > /dev/null`) timed in the same
// round, so that the ratio holds on a loaded machine where the times do not.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ProcessRun {
  bool ok;           // exited with code 0
  double seconds;    // wall time from start to exit
  long max_rss_kib;  // the child's peak resident memory
  int exit_code;     // -1 when it did not exit (a signal ended it)
};

// Runs argv (argv[0] looked up on PATH unless it holds a '/') in `dir`, with standard
// input and output on /dev/null.
ProcessRun RunProcess(const std::vector<std::string>& argv, const std::string& dir = ".");

// One run of the program per iteration, its wall time the iteration's (register the
// benchmark with UseManualTime). Sets the counters per_cat (the program's time over
// cat's of `files`, summed over the iterations) and peak_rss_MB, and `bytes` a round
// as the bytes processed. False, with the benchmark skipped, when a run fails.
bool TimeAgainstCat(benchmark::State& state, const std::vector<std::string>& argv,
                    const std::string& dir, const std::vector<std::string>& files, int64_t bytes);

// A scratch folder for the program's inputs and outputs (under the system's temporary
// folder, named after `program` and the process), removed when the program ends.
const std::filesystem::path& BenchScratchDir(const std::string& program);
