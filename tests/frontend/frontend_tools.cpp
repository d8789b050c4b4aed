/*
 * Starts, watches and ends the outside programs the front-end tests use: background children, an X
 * server with its window manager, and a tmux server. A positive pid in a Child means a process
 * still to be reaped; once it is reaped the pid becomes -1, so a destructor cannot signal a number
 * the system has given to another process. The X server has to be started before anything that
 * uses its display, and StartTmux has to set the socket name before the other tmux calls.
 */
#include "frontend/frontend_tools.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The pointers lead into the strings of `argv`, which must outlive them. The closing null is how
// execvp finds the end of the list.
std::vector<char*> ArgPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const auto& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

bool ToolAvailable(const std::string& name) {
  return RunProgram({"/bin/sh", "-c", "command -v " + name + " >/dev/null"}).exit_code == 0;
}

Child::~Child() {
  // This test matters because kill with pid -1 would signal every process the user may signal.
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

void StartChild(Child& child, const std::vector<std::string>& argv,
                const std::vector<std::string>& env, const std::string& out_path) {
  std::vector<char*> args = ArgPointers(argv);
  child.pid = fork();
  // The parent leaves here, and so does a failed fork, whose pid of -1 makes WaitChild return -1
  // at once.
  if (child.pid != 0) return;
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  // Servers the child starts (tmux) must not hold on to the test's own pipes.
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  for (const auto& entry : env) putenv(const_cast<char*>(entry.c_str()));
  execvp(args[0], args.data());
  // Reached only when execvp fails. _exit skips the exit handlers and buffered output copied from
  // the test process; 127 is the shell's code for a command not found.
  _exit(127);
}

// Polls every 20 ms so that the wait can be given up. After a timeout the pid stays set, and the
// Child's destructor still kills the process.
int WaitChild(Child& child, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (child.pid > 0) {
    int status = 0;
    const pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) {
      child.pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

XServer::~XServer() {
  if (process.pid <= 0) return;
  kill(process.pid, SIGTERM);
  // If the server outlasts these 5 seconds, the destructor of `process`, which runs after this
  // body, kills it.
  WaitChild(process, 5);
}

// Forks by itself rather than through StartChild, which closes descriptors from 3 up: Xvfb must
// inherit the pipe's write end under the number given in -displayfd.
bool StartXServer(XServer& server, const std::string& size) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const std::string fd_text = std::to_string(fds[1]);
  std::vector<std::string> argv = {"Xvfb", "-displayfd", fd_text,     "-screen",
                                   "0",    size + "x24", "-nolisten", "tcp"};
  std::vector<char*> args = ArgPointers(argv);
  server.process.pid = fork();
  if (server.process.pid == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(args[0], args.data());
    _exit(127);
  }
  // With the parent's copy closed, a server that dies early ends the pipe, and the loop below
  // stops without waiting out its 10 seconds.
  close(fds[1]);
  // Xvfb writes the display number it took once it accepts connections.
  std::string number;
  pollfd fd{fds[0], POLLIN, 0};
  while (poll(&fd, 1, 10000) == 1) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  if (number.empty()) return false;
  server.display = ":" + number;
  return true;
}

// Started again when it stops at once: on a busy machine a new server may refuse the
// first connection.
bool StartWindowManager(const XServer& server, Child& manager, const std::string& out_path) {
  const std::string display = "DISPLAY=" + server.display;
  RunOptions options;
  options.env = {display};
  options.timeout_seconds = 5;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (manager.pid <= 0) StartChild(manager, {"openbox", "--sm-disable"}, {display}, out_path);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (RunProgram({"/usr/bin/env", "wmctrl", "-m"}, options).exit_code == 0) return true;
    // Reaps a manager that has ended; the -1 makes the next pass start another.
    if (waitpid(manager.pid, nullptr, WNOHANG) == manager.pid) manager.pid = -1;
  }
  return false;
}

RunResult RunOnDisplay(const XServer& server, const std::vector<std::string>& argv) {
  RunOptions options;
  options.env = {"DISPLAY=" + server.display};
  options.timeout_seconds = 20;
  return RunProgram(argv, options);
}

TmuxSession::~TmuxSession() {
  if (!socket.empty()) Tmux(*this, {"kill-server"});
}

RunResult Tmux(const TmuxSession& session, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/usr/bin/env", "tmux", "-L", session.socket, "-f", "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  RunOptions options;
  options.timeout_seconds = 20;
  return RunProgram(argv, options);
}

bool StartTmux(TmuxSession& session, const std::string& command, int columns, int rows) {
  session.socket = "xb-frontends-" + std::to_string(getpid()) + "-" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  Child client;
  StartChild(client,
             {"tmux", "-L", session.socket, "-f", "/dev/null", "new-session", "-d", "-x",
              std::to_string(columns), "-y", std::to_string(rows), "-s", "t", command},
             {}, "/dev/null");
  // With -d the client exits once the session exists, so its exit code tells whether the start
  // worked.
  return WaitChild(client, 20) == 0;
}

std::string WaitForPane(const TmuxSession& session, const std::string& wanted, bool escapes,
                        int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::string text;
  while (true) {
    std::vector<std::string> arguments = {"capture-pane", "-p", "-t", "t"};
    if (escapes) arguments.push_back("-e");
    text = Tmux(session, arguments).out;
    if (text.find(wanted) != std::string::npos || std::chrono::steady_clock::now() > deadline) {
      return text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

pid_t PaneChild(const TmuxSession& session) {
  const std::string shell = Tmux(session, {"display-message", "-p", "-t", "t", "#{pane_pid}"}).out;
  const long shell_pid = std::strtol(shell.c_str(), nullptr, 10);
  if (shell_pid <= 0) return -1;
  std::ifstream children("/proc/" + std::to_string(shell_pid) + "/task/" +
                         std::to_string(shell_pid) + "/children");
  long child = -1;
  // When the shell has no child there is nothing to extract, and `child` keeps its -1.
  children >> child;
  return static_cast<pid_t>(child);
}

std::string ReadTextFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
    // added and the word reopened: it's becomes 'it'\''s'.
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}
