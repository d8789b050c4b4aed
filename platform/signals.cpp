#include "platform/signals.h"

#include <signal.h>

#include "platform/keyboard.h"

namespace {

void OnInterrupt(int) { BreakRaise(); }

}  // namespace

void InstallSignalHandling() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a waiter blocked in the host should wake up and see the break.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  // A file-size limit must show up as a short write, not end the process.
  signal(SIGXFSZ, SIG_IGN);
}
