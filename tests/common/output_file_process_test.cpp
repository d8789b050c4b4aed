// The whole-or-nothing output file seen from outside a process on the host's files: a
// full disk, a full device, an unwritable folder, an exit, a Ctrl-Break or a signal in
// the middle of the output leave no temporary file and no output, and an output that was
// there stays as it was; a completed one is all there.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/run_checks.h"
#include "support/test_support.h"

namespace {

// Each test works in a new temporary directory and judges the probe by what is left there: the set
// of names, the bytes of the output and how the process ended. Runs that end by themselves go
// through Probe, which hands back the exit code, the signal and the captured text. A run that has
// to be killed goes through StartStalled, which returns a live child that the test itself must
// signal, wait for and close the pipe of. Old is put at the output's path beforehand, so that a
// touched output shows as different bytes.
const std::vector<uint8_t> Old = {'o', 'l', 'd'};

RunResult Probe(const TempDir& dir, const std::string& mode, const std::string& output,
                RunOptions options = {}) {
  options.cwd = dir.path;
  return RunProgram({XB_OUTPUT_FILE_PROBE, mode, output}, options);
}

// The iterator gives names in no fixed order, which the set evens out. It skips "." and ".." but
// lists other dot names, so a temporary file left behind is seen.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(OutputFileProcess, ACompletedOutputReplacesTheOldOneWhole) {
  TempDir dir;
  WriteWholeFile(dir.File("out.xb"), Old);
  const RunResult run = Probe(dir, "write", "out.xb");
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::vector<uint8_t> bytes = ReadWholeFile(dir.File("out.xb"));
  ASSERT_EQ(bytes.size(), 10000u);
  // The probe writes byte i as i * 7 cut to 8 bits: 9999 * 7 is 69993, which leaves 105.
  EXPECT_EQ(bytes[9999], static_cast<uint8_t>(9999 * 7));
  EXPECT_EQ(Names(dir.path), (std::set<std::string>{"out.xb"}));
}

// Each way a run can stop short, with and without an output there before.
TEST(OutputFileProcess, AnOutputNotCompletedLeavesNothingAndTheOldOneAsItWas) {
  RunOptions small_disk;
  // Less than the 10000 bytes the probe writes, so the write falls short and the probe takes its
  // exit 2 path.
  small_disk.file_size_limit = 4096;
  const struct {
    std::string label;
    std::string mode;
    RunOptions options;
    int exit_code;
  } cases[] = {
      {"FileSizeLimit", "write", small_disk, 2},
      {"ExitProgram", "exit", {}, 3},
      {"CtrlBreak", "break", {}, 255},
  };
  for (const auto& c : cases) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(c.label + (existing ? " over an existing output" : ""));
      TempDir dir;
      if (existing) WriteWholeFile(dir.File("out.xb"), Old);
      const RunResult run = Probe(dir, c.mode, "out.xb", c.options);
      // Holds for the break too: SIGINT must become an ordinary exit with 255. A probe that ran on
      // past it would exit with 99.
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
      if (existing) {
        EXPECT_EQ(Names(dir.path), (std::set<std::string>{"out.xb"}));
        EXPECT_EQ(ReadWholeFile(dir.File("out.xb")), Old);
      } else {
        EXPECT_EQ(Names(dir.path), (std::set<std::string>{}));
      }
    }
  }
}

TEST(OutputFileProcess, AFullDeviceIsWrittenInPlaceAndKept) {
  TempDir dir;
  // Writes to /dev/full fail for lack of space. Going through a link also shows a wrong commit,
  // since a rename onto the name would replace the link itself.
  std::filesystem::create_symlink("/dev/full", dir.File("full.xb"));
  const RunResult run = Probe(dir, "write", "full.xb");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(Names(dir.path), (std::set<std::string>{"full.xb"}));
  EXPECT_EQ(std::filesystem::read_symlink(dir.File("full.xb")), "/dev/full");
  EXPECT_TRUE(FileExists("/dev/full"));
}

TEST(OutputFileProcess, AnUnwritableFolderGetsNoTemporaryFile) {
  TempDir dir;
  const std::string folder = UnwritableFolder(dir);
  if (folder.empty()) GTEST_SKIP() << "no folder here refuses new files";
  const std::set<std::string> before = Names(folder);
  // Exit code 3 means the start was refused before a byte was written; 2 would mean that the probe
  // got as far as writing.
  EXPECT_EQ(Probe(dir, "write", folder + "/out.xb").exit_code, 3);
  EXPECT_EQ(Names(folder), before);
}

// The probe stopped with its temporary file half written, as it said on its first line.
struct StalledProbe {
  pid_t pid = -1;
  int out = -1;
  std::string temporary;
};

StalledProbe StartStalled(const TempDir& dir) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  StalledProbe probe;
  probe.pid = fork();
  if (probe.pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    // The child leaves by _exit, so that it does not run the test program's exit handlers or flush
    // its copied buffers.
    if (chdir(dir.path.c_str()) != 0) _exit(126);
    execl(XB_OUTPUT_FILE_PROBE, XB_OUTPUT_FILE_PROBE, "stall", "out.xb", nullptr);
    _exit(127);
  }
  // With this copy of the write end open, the death of the child would not show as end of file
  // below.
  close(out[1]);
  probe.out = out[0];
  std::string line;
  char c;
  // The probe names its file only after writing and closing it, so the line also tells that the
  // bytes are there. Each wait is at most 30 seconds; a timeout or an early end leaves a short or
  // empty name, which the caller's prefix check refuses.
  pollfd ready{probe.out, POLLIN, 0};
  while (poll(&ready, 1, 30000) > 0 && read(probe.out, &c, 1) == 1 && c != '\n') line += c;
  probe.temporary = line;
  return probe;
}

TEST(OutputFileProcess, AnEndingSignalInTheMiddleRemovesTheTemporaryFile) {
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) + (existing ? " over an output" : ""));
      TempDir dir;
      if (existing) WriteWholeFile(dir.File("out.xb"), Old);
      const StalledProbe probe = StartStalled(dir);
      ASSERT_GT(probe.pid, 0);
      ASSERT_EQ(probe.temporary.rfind(".out.xb.", 0), 0u) << probe.temporary;
      EXPECT_EQ(ReadWholeFile(dir.File(probe.temporary)).size(), 10000u);
      kill(probe.pid, signal_number);
      int status = 0;
      // Once the child is reaped its cleanup is over, so the folder can be listed without a race.
      waitpid(probe.pid, &status, 0);
      close(probe.out);
      // Removing the file and then exiting normally is not enough: the parent must still see death
      // by the signal it sent.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
      if (existing) {
        EXPECT_EQ(Names(dir.path), (std::set<std::string>{"out.xb"}));
        EXPECT_EQ(ReadWholeFile(dir.File("out.xb")), Old);
      } else {
        EXPECT_EQ(Names(dir.path), (std::set<std::string>{}));
      }
    }
  }
}

}  // namespace
