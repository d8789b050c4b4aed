/*
 * Picks the front end that shows the emulated screen. A display named in the options must start,
 * or the program ends with code 1. Auto tries the window, then the terminal, and settles for
 * headless.
 */
#include "frontend/display.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/console.h"
#include "common/outside_text.h"
#include "common/runtime.h"
#include "common/screen_console.h"
#include "frontend/headless/headless.h"
#include "frontend/terminal/terminal_frontend.h"
#include "frontend/window/window_loader.h"

namespace {

bool DisplayServerNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as not set.
  return (x11 && *x11) || (wayland && *wayland);
}

// The reason may hold outside text: the DISPLAY named, a module's path.
[[noreturn]] void CannotStart(const char* kind, const std::string& reason) {
  std::fprintf(stderr, "Cannot start the %s display: %s\n", kind, ShownName(reason).c_str());
  ExitProgram(1);
}

}  // namespace

void StartDisplay(const PlatformOptions& options) {
  // Set ahead of the choice, so console text goes to the emulated screen whichever front end
  // starts.
  ConsoleSetScreenSink(ScreenPutText);
  std::string error;
  switch (options.display) {
    case DisplayKind::Window:
      if (!StartWindow(options, error)) CannotStart("window", error);
      return;
    case DisplayKind::Terminal:
      if (!StartTerminal(options, error)) CannotStart("terminal", error);
      return;
    case DisplayKind::None: StartHeadless(options); return;
    case DisplayKind::Auto: break;
  }
  // Keys or snapshots on the command line mean a scripted run: no person is watching.
  const bool scripted = options.keys_given || !options.snapshot_dir.empty();
  // A failed start is not reported here: the next choice is tried instead.
  if (!scripted && DisplayServerNamed() && StartWindow(options, error)) return;
  // Both ends must be terminals, so a run with piped input or redirected output goes headless.
  if (!scripted && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && StartTerminal(options, error)) {
    return;
  }
  StartHeadless(options);
}
