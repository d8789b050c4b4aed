#pragma once
// What the front-end tests drive: a private X server, a private tmux server, and the
// viewer as a child process that keeps running while the test types into it.
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/test_support.h"

// Whether a program can be found on PATH.
bool ToolAvailable(const std::string& name);

// A child started in the background, standard input from /dev/null, standard output
// and error into files; killed at destruction if still running.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();
};
void StartChild(Child& child, const std::vector<std::string>& argv,
                const std::vector<std::string>& env, const std::string& out_path);
// Waits up to `seconds`; the exit code, or -1 for a timeout or a death by signal.
int WaitChild(Child& child, int seconds);

// Xvfb on a display number it picks itself, with a screen of `size` ("WIDTHxHEIGHT";
// by default one that holds a window of 720x400 at scale 2).
struct XServer {
  Child process;
  std::string display;  // ":N", empty when it did not start
  // Ended with SIGTERM, so that it removes its socket: a stale one can be taken for a
  // free display by the next server while another is starting on it.
  ~XServer();
};
bool StartXServer(XServer& server, const std::string& size = "2048x1536");
// A window manager (openbox) on the server, once it answers; its output into `out_path`.
bool StartWindowManager(const XServer& server, Child& manager, const std::string& out_path);
// Runs a program against the server's display, for at most 20 seconds.
RunResult RunOnDisplay(const XServer& server, const std::vector<std::string>& argv);

// A tmux server on its own socket with one session running `command`.
struct TmuxSession {
  std::string socket;
  ~TmuxSession();
};
bool StartTmux(TmuxSession& session, const std::string& command, int columns, int rows);
RunResult Tmux(const TmuxSession& session, const std::vector<std::string>& arguments);
// The pane's text (with escapes when `escapes`), polled until it contains `wanted` or
// `seconds` pass; the last capture either way.
std::string WaitForPane(const TmuxSession& session, const std::string& wanted, bool escapes,
                        int seconds = 10);
// The process the pane's shell started (the program under test), or -1.
pid_t PaneChild(const TmuxSession& session);

std::string ReadTextFile(const std::string& path);

// A shell word for `text`.
std::string ShellQuote(const std::string& text);
