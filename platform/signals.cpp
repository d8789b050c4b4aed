#include "platform/signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

#include "platform/keyboard.h"

namespace {

// Set before their handlers are installed, read only by the handlers.
void (*ending_undo)() = nullptr;
void (*resize_handler)() = nullptr;

void OnInterrupt(int) { BreakRaise(); }

void OnEndingSignal(int signal_number) {
  ending_undo();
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

}  // namespace

void InstallSignalHandling() {
  Install(SIGINT, OnInterrupt);
  // A file-size limit must show up as a short write, not end the process.
  signal(SIGXFSZ, SIG_IGN);
  // Console text nobody reads any more is dropped; the job itself goes on.
  signal(SIGPIPE, SIG_IGN);
}

void OnEndingSignals(void (*undo)()) {
  ending_undo = undo;
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) Install(signal_number, OnEndingSignal);
}

void OnResizeSignal(void (*handler)()) {
  resize_handler = handler;
  Install(SIGWINCH, OnResize);
}
