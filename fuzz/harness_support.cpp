/*
 * Makes it possible to run a program repeatedly in one process. A single static state holds the
 * exit-hook flag and the console text, which the sink appends to. A harness begins a run first,
 * then runs the program, and afterwards reads the text or picks the fatal message out of it.
 */
#include "fuzz/harness_support.h"

#include <cstdio>
#include <cstdlib>

#include "common/console.h"
#include "common/runtime.h"
#include "platform/host_files.h"

namespace {

struct HarnessState {
  bool exit_hook_armed = false;
  std::string console;
};

HarnessState& Harness() {
  static HarnessState state;
  return state;
}

void ThrowInsteadOfExit() {
  // Cleared before the throw leaves the function, so that the next BeginProgramRun registers the
  // hook again.
  Harness().exit_hook_armed = false;
  throw ProgramExit{};
}

void CaptureConsoleText(std::string_view text) { Harness().console.append(text); }

}  // namespace

void BeginProgramRun() {
  HarnessState& state = Harness();
  if (!state.exit_hook_armed) {
    AtProgramExit(ThrowInsteadOfExit);
    state.exit_hook_armed = true;
  }
  ConsoleSetStdoutCopy(false);
  ConsoleSetScreenSink(CaptureConsoleText);
  state.console.clear();
}

FakeFiles& BeginRunOnFakeFiles() {
  static FakeFiles files;
  files.files.clear();
  UseFileLayer(&files);
  BeginProgramRun();
  return files;
}

const std::string& CapturedConsole() { return Harness().console; }

std::string FatalMessage(std::string_view abort_line) {
  // FatalError writes: line end, abort line, line end, empty line, message, line end.
  const std::string& text = Harness().console;
  const std::string marker = std::string(abort_line) + "\r\n\r\n";
  // The last match wins. With abort line "A", the text "\r\nA\r\n\r\nbad\r\n" matches at 2, the
  // message starts at 7 and ends at 10, giving "bad".
  const size_t at = text.rfind(marker);
  if (at == std::string::npos) return {};
  const size_t start = at + marker.size();
  const size_t end = text.find("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void HarnessFailure(const std::string& reason) {
  std::fprintf(stderr, "harness failure: %s\n", reason.c_str());
  std::fflush(stderr);
  std::abort();
}
