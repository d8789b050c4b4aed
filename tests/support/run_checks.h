#pragma once
// A built program run as a user would run it, in a folder of its own, and what must
// hold afterwards whatever the user did to its streams, names and links: the exit code
// and message asked for, every file that was there unchanged and never opened for
// writing, and nothing new but the run's outputs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

struct RunCase {
  std::string label;
  std::function<void(const TempDir&)> setup;  // the files the run finds
  std::vector<std::string> arguments;         // after the program's name
  RunOptions options;                         // cwd is the case's folder
  int exit_code = 0;
  // Expected in standard output (standard error with `message_on_stderr`). Empty: the
  // user closed standard output, and neither stream may carry anything.
  std::string message;
  bool message_on_stderr = false;
  // Paths (relative to the folder) the run may create or change, with what lies under
  // them; everything else must stay as it was.
  std::vector<std::string> outputs;
};

// Options that close standard streams in the child (0, 1, 2), as `>&-` does.
RunOptions ClosedStreams(std::vector<int> descriptors);

// The rows every program's table starts with, for a run of `arguments` on what `setup`
// writes: standard output closed, input and output, error, all three, and a reader
// that goes away after ten bytes. A complete run says `done` last and starts with
// `first_ten_bytes`.
std::vector<RunCase> StreamCases(const std::function<void(const TempDir&)>& setup,
                                 const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& outputs, const std::string& done,
                                 const std::string& first_ten_bytes);

// Runs the case in `dir` and checks all of the above; the result, for checks of the
// outputs.
RunResult RunAndCheck(const std::string& program, const RunCase& test, const TempDir& dir);

// Runs `argv` in `dir` once for each of SIGINT, SIGTERM and SIGHUP, each sent while the
// run writes its output: the run is stopped (SIGSTOP) the moment its temporary file (a
// new hidden name) appears in `dir`, sent the signal and let go on; a run that got past
// its output first is tried again. Each must end having used less than
// `bound_cpu_seconds` of processor time after going on: by Ctrl-Break for SIGINT ("^C"
// last, exit code 255), by the signal itself for the others, leaving `dir` as it was. An
// output made under its own name fails at once.
void ExpectSignalsEndTheRunLeavingNothing(const std::vector<std::string>& argv, const TempDir& dir,
                                          double bound_cpu_seconds);

// Whether the viewer, run headless, checks the picture through to "XBIN checks out ok".
::testing::AssertionResult ViewerAccepts(const std::string& picture);

// A relative path of nested folders, each part DeepFolderPart bytes with its slash.
// Names in it can exceed the programs' name text while every part stays a valid name.
constexpr size_t DeepFolderPart = 61;
std::string DeepFolder(int levels);
// Writes the file at `path` (relative to `dir`), making the folders it lies in.
void WriteFileMakingFolders(const TempDir& dir, const std::string& path,
                            const std::vector<uint8_t>& bytes);

// A name of `length` bytes: `stem` padded with letters from `fill`.
std::string NameOfLength(const std::string& stem, size_t length, char fill = 'n');

// A folder path under which creating a file fails even for root (a process's folder in
// /proc), or, for another user, a folder of `dir` without write permission; empty when
// neither is found.
std::string UnwritableFolder(const TempDir& dir);
