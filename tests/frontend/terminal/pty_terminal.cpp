/*
 * Runs a program on a pseudo-terminal and plays the terminal's side through the master descriptor.
 * StartOnPty fills in pid and master, which the other functions then use, and whatever is read
 * gathers in output. Waiting is done in short polls, so that deadlines hold even when the program
 * writes nothing.
 */
#include "frontend/terminal/pty_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

// Takes what the program wrote, waiting at most `ms`; false once the program is gone.
bool ReadSome(PtyProgram& program, int ms) {
  pollfd fd{program.master, POLLIN, 0};
  // A timeout is no sign that the program has ended, so it counts as still there.
  if (poll(&fd, 1, ms) <= 0) return true;
  char bytes[65536];
  const ssize_t n = read(program.master, bytes, sizeof bytes);
  if (n <= 0) return false;
  program.output.append(bytes, static_cast<size_t>(n));
  return true;
}

}  // namespace

PtyProgram::~PtyProgram() {
  // WaitPtyProgram sets pid to -1 once it has reaped the program, so a number the system may have
  // given to another process is not killed here.
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (master >= 0) close(master);
}

bool StartOnPty(PtyProgram& program, const std::vector<std::string>& argv,
                const std::vector<std::string>& env, int columns, int rows, int pixel_width,
                int pixel_height) {
  // The pointers borrow the strings of argv and env, and execve needs both arrays to end in a null
  // pointer. It does not search PATH, so argv[0] must be a path.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> environment;
  for (const auto& e : env) environment.push_back(const_cast<char*>(e.c_str()));
  environment.push_back(nullptr);
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns),
               static_cast<unsigned short>(pixel_width), static_cast<unsigned short>(pixel_height)};
  program.pid = forkpty(&program.master, nullptr, nullptr, &size);
  if (program.pid < 0) return false;
  if (program.pid == 0) {
    execve(args[0], args.data(), environment.data());
    // Reached only when execve fails; _exit ends the child without running the test's own exit
    // handlers.
    _exit(127);
  }
  return true;
}

bool ReadPtyUntil(PtyProgram& program, const std::function<bool(const std::string&)>& done,
                  int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done(program.output)) {
    if (std::chrono::steady_clock::now() > deadline || !ReadSome(program, 20)) {
      return done(program.output);
    }
  }
  return true;
}

void TypeOnPty(const PtyProgram& program, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(program.master, bytes.data(), bytes.size());
    if (n <= 0) return;
    // A write may take only part of the bytes; the rest goes in the next round.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

int WaitPtyProgram(PtyProgram& program, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (program.pid > 0 && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(program.pid, &status, WNOHANG) == program.pid) {
      program.pid = -1;
      // Output written just before the exit can still be waiting, so it is drained without
      // blocking.
      for (pollfd fd{program.master, POLLIN, 0}; poll(&fd, 1, 0) > 0;) {
        if (!ReadSome(program, 0)) break;
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A program blocked on a full terminal buffer would never exit, so reading goes on while
    // waiting.
    ReadSome(program, 20);
  }
  return -1;
}
