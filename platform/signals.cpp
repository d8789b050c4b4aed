#include "platform/signals.h"

#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/keyboard.h"

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

// Each set before the handler that reads it is installed, read only by the handlers.
constexpr int MaxEndingUndos = 4;
void (*ending_undos[MaxEndingUndos])() = {};
volatile sig_atomic_t ending_undo_count = 0;
void (*stop_handler)() = nullptr;
void (*resume_handler)() = nullptr;
void (*resize_handler)() = nullptr;

void OnInterrupt(int) { BreakRaise(); }

void OnEndingSignal(int signal_number) {
  for (sig_atomic_t i = ending_undo_count; i > 0; --i) ending_undos[i - 1]();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void OnResize(int) { resize_handler(); }

// No SA_RESTART: a wait blocked in the host wakes up and sees what the handler changed.
void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal_number, &action, nullptr);
}

// The default action is taken in the middle: the process stops inside raise() and goes
// on from there when continued.
void OnStop(int) {
  const int saved_errno = errno;
  stop_handler();
  Install(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  Install(SIGTSTP, OnStop);
  resume_handler();
  errno = saved_errno;
}

}  // namespace

void InstallSignalHandling() {
  Install(SIGINT, OnInterrupt);
  // A file-size limit must show up as a short write, not end the process.
  signal(SIGXFSZ, SIG_IGN);
  // Console text nobody reads any more is dropped; the job itself goes on.
  signal(SIGPIPE, SIG_IGN);
}

void OnEndingSignals(void (*undo)()) {
  if (ending_undo_count == MaxEndingUndos) std::abort();  // a program registers a fixed few
  ending_undos[ending_undo_count] = undo;
  ending_undo_count = ending_undo_count + 1;
  for (int signal_number : EndingSignals) Install(signal_number, OnEndingSignal);
}

void HoldEndingSignals(bool hold) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : EndingSignals) sigaddset(&set, signal_number);
  sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

void OnStopSignal(void (*stop)(), void (*resume)()) {
  stop_handler = stop;
  resume_handler = resume;
  Install(SIGTSTP, OnStop);
}

void OnResizeSignal(void (*handler)()) {
  resize_handler = handler;
  Install(SIGWINCH, OnResize);
}
