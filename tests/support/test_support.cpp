/*
 * Gives tests scratch folders, whole-file access, text helpers and a way to run a program and
 * collect what it did. A run forks a child whose output and error go into two pipes; the parent
 * polls both until they end or the deadline passes, then reaps the child for its exit code, signal
 * and peak memory. File helpers throw on failure, while a child that cannot be set up or started
 * reports it by exit code 126 or 127.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "xbtest.XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so the pattern must be a writable string.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only files behind; make them removable first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path, ignored);
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string ReadOnlyFile(const TempDir& dir) {
  if (geteuid() != 0) {
    std::string path = dir.File("read_only.xb");
    WriteWholeFile(path, {'X', 'B', 'I', 'N', 26, 1, 2, 3});
    chmod(path.c_str(), 0444);
    return path;
  }
  const char* candidate = "/sys/devices/system/cpu/online";
  int fd = open(candidate, O_RDWR);
  if (fd >= 0) {
    close(fd);
    return {};
  }
  // Only a refusal for lack of permission counts; when the file does not exist, errno is ENOENT
  // and the path comes back empty.
  return errno == EACCES ? candidate : std::string();
}

namespace {

// Takes one read's worth from a descriptor that poll reported. End of file or a real error clears
// `open`, while EINTR and EAGAIN leave it set for the next poll. A negative limit means none.
void Drain(int fd, std::string& into, bool& open, int64_t limit = -1) {
  char buffer[65536];
  size_t wanted = sizeof buffer;
  // Never asks for more than is left: with a limit of 10 and 4 bytes held, at most 6 are read.
  if (limit >= 0) wanted = std::min(wanted, static_cast<size_t>(limit) - into.size());
  ssize_t n = read(fd, buffer, wanted);
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    open = false;
  }
  if (limit >= 0 && into.size() >= static_cast<size_t>(limit)) open = false;
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Standard input is at its end from the start, so a program that reads it does not wait on the
    // terminal.
    int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // Only fds 1 and 2 may hold the pipes: a grandchild that outlives the program
    // (a server it starts) must not keep the parent reading.
    for (int fd : {out_pipe[0], err_pipe[0], out_pipe[1], err_pipe[1], null_in}) {
      if (fd > 2) close(fd);
    }
    // Done after the dup2 calls, which would otherwise open these descriptors again.
    for (int fd : options.closed) close(fd);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    if (options.file_size_limit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                   static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.address_space_limit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.address_space_limit),
                   static_cast<rlim_t>(options.address_space_limit)};
      setrlimit(RLIMIT_AS, &limit);
    }
    for (const auto& name : options.unset) unsetenv(name.c_str());
    // putenv keeps the pointer rather than a copy; the strings in `options` last until execv
    // replaces the process.
    for (const auto& entry : options.env) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // The parent must drop its own write ends, or the reads would never see end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  RunResult result;
  bool out_open = true, err_open = true;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  while (out_open || err_open) {
    // poll skips negative descriptors, so a finished stream no longer wakes the loop.
    pollfd fds[2] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0}};
    // Waking at least every 200 ms lets the deadline be checked even when the child is silent.
    int ready = poll(fds, 2, 200);
    if (ready > 0) {
      if (out_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        Drain(out_pipe[0], result.out, out_open, options.stdout_read_limit);
        // The reader is gone from here on: the child's next write meets a broken pipe.
        if (!out_open) close(out_pipe[0]);
      }
      if (err_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
        Drain(err_pipe[0], result.err, err_open);
    }
    if (std::chrono::steady_clock::now() > deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
  }
  // The output pipe was already closed in the loop if it ended there; closing it twice could hit a
  // reused descriptor.
  if (out_open) close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this child, not a total over all earlier runs.
  wait4(pid, &status, 0, &usage);
  result.max_rss_kib = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::string AsanOptionsWithoutLeakCheck() {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (sanitizer ? std::string(sanitizer) + ":" : "") +
         "detect_leaks=0";
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Returns 0 for bytes that cannot start a sequence: continuation bytes 80h to BFh, C0h and C1h,
// which would only begin overlong forms, and F5h upwards, beyond U+10FFFF.
int Utf8SequenceLength(uint8_t lead) {
  return lead < 0x80                   ? 1
         : lead >= 0xC2 && lead < 0xE0 ? 2
         : lead >= 0xE0 && lead < 0xF0 ? 3
         : lead >= 0xF0 && lead < 0xF5 ? 4
                                       : 0;
}

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b", and empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
