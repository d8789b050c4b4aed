#include "support/run_checks.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace {

// One entry of a folder tree, as far as a run could change it. FIFOs are never opened.
struct TreeEntry {
  std::filesystem::file_type type = std::filesystem::file_type::none;
  std::filesystem::perms permissions = std::filesystem::perms::none;
  std::vector<uint8_t> bytes;  // of a regular file
  std::string target;          // of a symbolic link
  bool operator==(const TreeEntry&) const = default;
};

using FileTree = std::map<std::string, TreeEntry>;  // by path relative to the root

FileTree ReadTree(const std::string& root) {
  FileTree tree;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    const auto status = item.symlink_status();
    TreeEntry entry;
    entry.type = status.type();
    entry.permissions = status.permissions();
    if (entry.type == std::filesystem::file_type::regular) entry.bytes = ReadWholeFile(item.path());
    if (entry.type == std::filesystem::file_type::symlink) {
      entry.target = std::filesystem::read_symlink(item.path()).string();
    }
    // Lexically: a link is an entry of its own, never the file it names.
    tree[item.path().lexically_relative(root).string()] = entry;
  }
  return tree;
}

bool UnderAnOutput(const std::string& path, const std::vector<std::string>& outputs) {
  for (const std::string& output : outputs) {
    if (path == output || path.rfind(output + "/", 0) == 0) return true;
  }
  return false;
}

// Names in a folder closed after an open for writing, while the watch lives. The
// kernel reports the close within the closing call, so after the child has been waited
// for, every such close of its own is queued.
struct WriteWatch {
  int fd = -1;
  explicit WriteWatch(const std::string& folder) {
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd >= 0 && inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MODIFY) < 0) {
      close(fd);
      fd = -1;
    }
  }
  ~WriteWatch() {
    if (fd >= 0) close(fd);
  }
  std::set<std::string> Written() const {
    std::set<std::string> names;
    alignas(inotify_event) char buffer[8192];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0) names.insert(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }
};

// The first path whose entry differs between two trees, or empty when none does.
std::string FirstDifference(const FileTree& before, const FileTree& after) {
  for (const auto& [path, entry] : before) {
    const auto found = after.find(path);
    if (found == after.end()) return path + " is gone";
    if (!(found->second == entry)) return path + " was changed";
  }
  for (const auto& [path, entry] : after) {
    if (before.count(path) == 0) return path + " was created";
  }
  return {};
}

// Names made in a folder while the watch lives.
struct CreateWatch {
  int fd = inotify_init1(IN_CLOEXEC);
  explicit CreateWatch(const std::string& folder) {
    inotify_add_watch(fd, folder.c_str(), IN_CREATE);
  }
  ~CreateWatch() { close(fd); }
  // The next new name, or empty when none comes within ten seconds.
  std::string Next() const {
    alignas(inotify_event) char buffer[4096];
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) return {};
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < static_cast<ssize_t>(sizeof(inotify_event))) return {};
    const auto* event = reinterpret_cast<const inotify_event*>(buffer);
    return event->len > 0 ? event->name : "";
  }
};

// The program in `folder`, its standard input on /dev/null and its other two streams
// into `log`.
pid_t StartLogged(const std::vector<std::string>& argv, const std::string& folder,
                  const std::string& log) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int null = open("/dev/null", O_RDONLY);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (null < 0 || out < 0 || chdir(folder.c_str()) != 0) _exit(126);
  dup2(null, 0);
  dup2(out, 1);
  dup2(out, 2);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

// Puts the regular files of a folder back as `before` had them, and removes those it
// did not have.
void RestoreTree(const std::string& root, const FileTree& before) {
  for (const auto& [path, entry] : ReadTree(root)) {
    if (before.count(path) == 0 && entry.type == std::filesystem::file_type::regular) {
      std::filesystem::remove(root + "/" + path);
    }
  }
  for (const auto& [path, entry] : before) {
    if (entry.type != std::filesystem::file_type::regular) continue;
    WriteWholeFile(root + "/" + path, entry.bytes);
    std::filesystem::permissions(root + "/" + path, entry.permissions);
  }
}

struct SignalledRun {
  bool caught = false;     // stopped with its temporary file there, and sent the signal
  std::string problem;     // what went wrong, beyond that
  int status = 0;          // as waitpid gives it
  double cpu_seconds = 0;  // processor time from going on with the signal pending to the end
};

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// The processor time a live process has used, all its threads, user and system; 0 when
// it cannot be read.
double CpuSecondsOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name, in parentheses, may hold spaces: the fields are counted from the
  // state after it, the third; user and system time are the 14th and 15th, in ticks.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 1));
  std::string skipped;
  for (int field = 3; field < 14; ++field) fields >> skipped;
  uint64_t user = 0;
  uint64_t system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

SignalledRun SignalOnce(const std::vector<std::string>& argv, const TempDir& dir, int signal_number,
                        double bound_cpu_seconds, const std::string& log) {
  SignalledRun run;
  const CreateWatch watch(dir.path);
  const pid_t pid = StartLogged(argv, dir.path, log);
  const std::string name = watch.Next();
  kill(pid, SIGSTOP);
  waitpid(pid, &run.status, WUNTRACED);
  const bool stopped = WIFSTOPPED(run.status);
  if (name.empty()) {
    run.problem = "nothing was made within ten seconds";
  } else if (name[0] != '.') {
    run.problem = "the output " + name + " was made under its own name";
  } else {
    run.caught = stopped && FileExists(dir.File(name));
  }
  if (run.caught) kill(pid, signal_number);
  if (!run.problem.empty()) kill(pid, SIGKILL);
  // The work done after the signal is the processor time used, which a loaded machine
  // does not stretch as it does the time on the clock. A run that goes on working is
  // stopped once past the bound; one that hangs idle, after a minute.
  const double cpu_at_stop = stopped ? CpuSecondsOf(pid) : 0;
  const auto hang_deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  if (stopped) kill(pid, SIGCONT);
  bool killed = !run.problem.empty();
  rusage usage{};
  while (stopped && wait4(pid, &run.status, WNOHANG, &usage) != pid) {
    if (run.caught && !killed && CpuSecondsOf(pid) - cpu_at_stop > bound_cpu_seconds) {
      kill(pid, SIGKILL);
      killed = true;
      run.problem = "it went on working: more than " + std::to_string(bound_cpu_seconds) +
                    " s of processor time after the signal";
    } else if (run.caught && !killed && std::chrono::steady_clock::now() > hang_deadline) {
      kill(pid, SIGKILL);
      killed = true;
      run.problem = "it did not end within a minute of the signal";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (stopped) run.cpu_seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime) - cpu_at_stop;
  return run;
}

}  // namespace

RunOptions ClosedStreams(std::vector<int> descriptors) {
  RunOptions options;
  options.closed = std::move(descriptors);
  return options;
}

std::vector<RunCase> StreamCases(const std::function<void(const TempDir&)>& setup,
                                 const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& outputs, const std::string& done,
                                 const std::string& first_ten_bytes) {
  RunOptions reader_gone;
  reader_gone.stdout_read_limit = 10;
  return {
      {"StandardOutputClosed", setup, arguments, ClosedStreams({1}), 0, "", false, outputs},
      {"InputAndOutputClosed", setup, arguments, ClosedStreams({0, 1}), 0, "", false, outputs},
      {"StandardErrorClosed", setup, arguments, ClosedStreams({2}), 0, done, false, outputs},
      {"AllThreeClosed", setup, arguments, ClosedStreams({0, 1, 2}), 0, "", false, outputs},
      {"ReaderGoneAfterTenBytes", setup, arguments, reader_gone, 0, first_ten_bytes, false,
       outputs},
  };
}

RunResult RunAndCheck(const std::string& program, const RunCase& test, const TempDir& dir) {
  if (test.setup) test.setup(dir);
  const FileTree before = ReadTree(dir.path);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), test.arguments.begin(), test.arguments.end());
  RunOptions options = test.options;
  options.cwd = dir.path;
  const WriteWatch watch(dir.path);
  EXPECT_GE(watch.fd, 0) << "no inotify watch on " << dir.path;
  const RunResult run = RunProgram(argv, options);
  const std::set<std::string> written = watch.fd >= 0 ? watch.Written() : std::set<std::string>{};

  EXPECT_FALSE(run.timed_out) << "the run did not end";
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, test.exit_code) << run.out << run.err;
  if (test.message.empty()) {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  } else {
    const std::string& stream = test.message_on_stderr ? run.err : run.out;
    EXPECT_NE(stream.find(test.message), std::string::npos)
        << "expected \"" << test.message << "\" in\n"
        << stream;
  }
  if (test.exit_code != 0) {
    EXPECT_EQ(run.out.find("Conversion complete."), std::string::npos) << run.out;
  }

  const FileTree after = ReadTree(dir.path);
  for (const auto& [path, entry] : before) {
    if (UnderAnOutput(path, test.outputs)) continue;
    const auto found = after.find(path);
    if (found == after.end()) {
      ADD_FAILURE() << path << " is gone";
    } else if (!(found->second == entry)) {
      ADD_FAILURE() << path << " was changed";
    }
    EXPECT_EQ(written.count(path), 0u) << path << " was opened for writing";
  }
  for (const auto& [path, entry] : after) {
    if (before.count(path) == 0 && !UnderAnOutput(path, test.outputs)) {
      ADD_FAILURE() << path << " was created";
    }
  }
  return run;
}

void ExpectSignalsEndTheRunLeavingNothing(const std::vector<std::string>& argv, const TempDir& dir,
                                          double bound_cpu_seconds) {
  const TempDir log_dir;
  const std::string log = log_dir.File("log");
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    const FileTree before = ReadTree(dir.path);
    SignalledRun run;
    for (int attempt = 0; attempt < 5 && !run.caught && run.problem.empty(); ++attempt) {
      run = SignalOnce(argv, dir, signal_number, bound_cpu_seconds, log);
      // Stopped after its last look at the signal, the run finished its output first and
      // the signal came too late to count.
      if (run.caught && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) run.caught = false;
      // A try that does not count may have left its output: the folder back as it was.
      if (!run.caught) RestoreTree(dir.path, before);
    }
    EXPECT_EQ(run.problem, "");
    EXPECT_TRUE(run.caught) << "every run got past its output before it could be stopped";
    if (!run.caught) continue;
    if (signal_number == SIGINT) {
      EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 255) << run.status;
      const std::vector<uint8_t> text = ReadWholeFile(log);
      const std::string tail(
          text.end() - static_cast<std::ptrdiff_t>(std::min<size_t>(text.size(), 3)), text.end());
      EXPECT_EQ(tail, "^C\n");
    } else {
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal_number) << run.status;
    }
    EXPECT_LT(run.cpu_seconds, bound_cpu_seconds);
    EXPECT_EQ(FirstDifference(before, ReadTree(dir.path)), "");
  }
}

::testing::AssertionResult ViewerAccepts(const std::string& picture) {
  const RunResult run = RunProgram({XB_VISTREL_BIN, "--display=none", picture});
  if (run.exit_code == 0 && run.out.find("XBIN checks out ok...") != std::string::npos) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the viewer rejects " << picture << ":\n" << run.out;
}

std::string DeepFolder(int levels) {
  std::string folder;
  for (int level = 0; level < levels; ++level) folder += std::string(DeepFolderPart - 1, 'd') + "/";
  return folder;
}

void WriteFileMakingFolders(const TempDir& dir, const std::string& path,
                            const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(dir.File(path)).parent_path());
  WriteWholeFile(dir.File(path), bytes);
}

std::string NameOfLength(const std::string& stem, size_t length, char fill) {
  std::string name = stem;
  name.resize(length, fill);
  return name;
}

std::string UnwritableFolder(const TempDir& dir) {
  if (geteuid() != 0) {
    const std::string folder = dir.File("locked");
    mkdir(folder.c_str(), 0555);
    return folder;
  }
  const std::string folder = "/proc/1";
  const std::string probe = folder + "/xbtest";
  if (mkdir(probe.c_str(), 0700) == 0) {
    rmdir(probe.c_str());
    return {};
  }
  return folder;
}
