// Outputs the system refuses: a file-size limit, a full device, a folder that takes no
// new file, and a run ended by a signal in the middle of its output. The exit code is
// the other programs' (2, or the signal), no output and no temporary file is left, and
// an output that was there stays as it was.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ans2xb/ans2xb_fixture.h"
#include "support/run_checks.h"

namespace {

using ::testing::HasSubstr;

const std::vector<uint8_t> kOld = Bytes("an old output");

// Art of `lines` lines of `width` cells whose colours change often, so that its XBIN
// is about two bytes a cell.
std::vector<uint8_t> NoisyArt(int width, int lines) {
  std::string art;
  uint32_t state = 12345;
  for (int line = 0; line < lines; ++line) {
    for (int x = 0; x < width; x += 4) {
      state = state * 1103515245u + 12345u;
      art += "\x1b[" + std::to_string(30 + (state >> 8) % 8) + ";" +
             std::to_string(40 + (state >> 12) % 8) + "m";
      for (int i = 0; i < 4; ++i) art += static_cast<char>(33 + (state >> (16 + i)) % 90);
    }
  }
  return Bytes(art);
}

TEST(Ans2xbOutputFault, AFileSizeLimitLeavesNothingAndTheOldOutputAsItWas) {
  TempDir dir;
  WriteWholeFile(dir.File("small.ans"), NoisyArt(80, 4));
  WriteWholeFile(dir.File("large.ans"), NoisyArt(80, 60));
  for (const char* name : {"small", "large"}) {
    const std::string input = std::string(name) + ".ans";
    ASSERT_EQ(RunAns2xb(dir, {input, "free.xb"}).exit_code, 0);
    const std::vector<uint8_t> free = ReadWholeFile(dir.File("free.xb"));
    std::filesystem::remove(dir.File("free.xb"));
    const auto size = static_cast<int64_t>(free.size());
    for (const int64_t limit : {int64_t{0}, int64_t{11}, int64_t{4096}, size - 1}) {
      if (limit >= size) continue;
      for (const bool existing : {false, true}) {
        SCOPED_TRACE(input + " limit " + std::to_string(limit) + (existing ? " over" : ""));
        if (existing) WriteWholeFile(dir.File("out.xb"), kOld);
        const std::set<std::string> before = Names(dir.path);
        RunOptions options;
        options.file_size_limit = limit;
        const RunResult run = RunAns2xb(dir, {input, "out.xb"}, options);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.out.find(" -> "), std::string::npos) << run.out;
        // A block refused in the lines is the line compressor's fatal error; the last
        // block, written back at the close, is the file's own line.
        const bool in_lines = limit / 4096 < (size - 1) / 4096;
        EXPECT_THAT(run.out,
                    HasSubstr(in_lines ? "Error Writing File" : input + ": Error writing out.xb"));
        EXPECT_EQ(Names(dir.path), before);
        if (existing) {
          EXPECT_EQ(ReadWholeFile(dir.File("out.xb")), kOld);
        }
        std::filesystem::remove(dir.File("out.xb"));
      }
    }
    RunOptions exact;
    exact.file_size_limit = size;
    EXPECT_EQ(RunAns2xb(dir, {input, "out.xb"}, exact).exit_code, 0);
    EXPECT_EQ(ReadWholeFile(dir.File("out.xb")), free);
    std::filesystem::remove(dir.File("out.xb"));
  }
}

// A FIFO or a terminal cannot be written: the block-buffered file needs positions.
TEST(Ans2xbOutputFault, DevicesAreWrittenInPlaceAndNeverRemoved) {
  TempDir dir;
  WriteWholeFile(dir.File("t.ans"), NoisyArt(80, 4));
  std::filesystem::create_symlink("/dev/null", dir.File("null.xb"));
  std::filesystem::create_symlink("/dev/full", dir.File("full.xb"));
  ASSERT_EQ(mkfifo(dir.File("fifo.xb").c_str(), 0644), 0);
  const RunResult null = RunAns2xb(dir, {"t.ans", "null.xb"});
  EXPECT_EQ(null.exit_code, 0);
  EXPECT_THAT(null.out, HasSubstr("t.ans -> null.xb (80 x 4)"));
  const RunResult full = RunAns2xb(dir, {"t.ans", "full.xb"});
  EXPECT_EQ(full.exit_code, 2);
  EXPECT_THAT(full.out, HasSubstr("t.ans: Error writing full.xb"));
  const RunResult fifo = RunAns2xb(dir, {"t.ans", "fifo.xb"});
  EXPECT_EQ(fifo.exit_code, 2);
  EXPECT_THAT(fifo.out, HasSubstr("t.ans: Error creating fifo.xb"));
  EXPECT_EQ(Names(dir.path), (std::set<std::string>{"fifo.xb", "full.xb", "null.xb", "t.ans"}));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo.xb")));
  EXPECT_EQ(std::filesystem::read_symlink(dir.File("full.xb")), "/dev/full");
  EXPECT_EQ(std::filesystem::read_symlink(dir.File("null.xb")), "/dev/null");
}

TEST(Ans2xbOutputFault, AFolderThatTakesNoNewFileIsAnErrorCreatingTheOutput) {
  TempDir dir;
  WriteWholeFile(dir.File("t.ans"), NoisyArt(80, 4));
  const std::string folder = UnwritableFolder(dir);
  if (folder.empty()) GTEST_SKIP() << "no folder here refuses new files";
  const std::set<std::string> before = Names(folder);
  const RunResult run = RunAns2xb(dir, {"t.ans", folder + "/t.xb"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_THAT(run.out, HasSubstr("t.ans: Error creating " + folder + "/t.xb"));
  EXPECT_EQ(Names(folder), before);
}

// Watches a folder for new names; the first hidden one is the run's temporary file.
struct CreateWatch {
  int fd = inotify_init1(IN_CLOEXEC);
  explicit CreateWatch(const std::string& folder) {
    inotify_add_watch(fd, folder.c_str(), IN_CREATE);
  }
  ~CreateWatch() { close(fd); }
  // The first new hidden name, or empty when none comes within ten seconds.
  std::string NextHidden() const {
    alignas(inotify_event) char buffer[4096];
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, 10000) > 0) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && event->name[0] == '.') return event->name;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return {};
  }
};

// The run is stopped as soon as its temporary file appears, so that the signal is known
// to come while the output is being written; a run that got further is tried again.
// SIGTERM ends it at once; Ctrl-C (SIGINT, the run time's Ctrl-Break) before the output
// takes its place, with exit code 255.
TEST(Ans2xbOutputFault, ASignalWhileTheOutputIsWrittenLeavesNothing) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) + (existing ? " over an old output" : ""));
      TempDir dir;
      WriteWholeFile(dir.File("t.ans"), NoisyArt(1000, 2000));
      bool stopped_mid_write = false;
      for (int attempt = 0; attempt < 5 && !stopped_mid_write; ++attempt) {
        if (existing) WriteWholeFile(dir.File("t.xb"), kOld);
        if (!existing) std::filesystem::remove(dir.File("t.xb"));
        const std::set<std::string> before = Names(dir.path);
        const CreateWatch watch(dir.path);
        const pid_t pid = StartAns2xb(dir, {"--width=1000", "t.ans"});
        const std::string temporary = watch.NextHidden();
        kill(pid, SIGSTOP);
        stopped_mid_write = !temporary.empty() && FileExists(dir.File(temporary));
        if (stopped_mid_write) kill(pid, signal_number);
        kill(pid, SIGCONT);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (!stopped_mid_write) continue;
        if (signal_number == SIGINT) {
          EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << status;
        } else {
          EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        }
        EXPECT_EQ(Names(dir.path), before);
        if (existing) {
          EXPECT_EQ(ReadWholeFile(dir.File("t.xb")), kOld);
        }
      }
      EXPECT_TRUE(stopped_mid_write) << "every run finished before it could be stopped";
    }
  }
}

}  // namespace
