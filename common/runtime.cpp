#include "common/runtime.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/console.h"
#include "platform/keyboard.h"

namespace {

struct RuntimeState {
  std::vector<void (*)()> exit_hooks;
};

RuntimeState& Runtime() {
  static RuntimeState state;
  return state;
}

// Each hook is taken off the list before it runs, so a hook that itself ends the
// program does not run again.
void RunExitHooks() {
  auto& hooks = Runtime().exit_hooks;
  while (!hooks.empty()) {
    auto hook = hooks.back();
    hooks.pop_back();
    hook();
  }
}

}  // namespace

void ExitProgram(int code) {
  RunExitHooks();
  ConsoleFlush();
  std::exit(code & 0xFF);
}

void AtProgramExit(void (*hook)()) { Runtime().exit_hooks.push_back(hook); }

void RuntimeError(int number, const void* address) {
  // The report goes out after the front end has restored the terminal, so it stays
  // visible once the program has ended.
  RunExitHooks();
  BreakClear();
  char report[64];
  std::snprintf(report, sizeof report, "Runtime error %d at %llX", number,
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
  WriteLine(report);
  ExitProgram(number);
}

void CheckBreak() {
  if (!BreakPending()) return;
  BreakClear();
  RunExitHooks();
  WriteText("^C");
  WriteLineEnd();
  ExitProgram(255);
}

bool BreakRequested() { return BreakPending(); }
