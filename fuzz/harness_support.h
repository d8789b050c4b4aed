#pragma once
// What every harness shares. The programs end through ExitProgram on bad input, which
// is their correct answer, not a fault; inside one fuzzing process such an end is
// turned into a C++ exception, so that the harness can check what was written and go
// on with the next input. Console text is captured instead of printed.
#include <string>
#include <string_view>

#include "support/fake_files.h"

// Thrown from the exit hook in place of ending the process.
struct ProgramExit {};

// Arms the exit hook (once: it stays armed until an exit uses it), switches standard
// output copying off and starts a fresh capture of console text.
void BeginProgramRun();
// The harnesses' fake file layer, emptied of the last input's files and put in use,
// and BeginProgramRun done: every input starts from the same nothing.
FakeFiles& BeginRunOnFakeFiles();
// Console text written since BeginProgramRun.
const std::string& CapturedConsole();
// The message of a fatal error in the captured text (the line after the abort line and
// its empty line), or empty when no abort line was written.
std::string FatalMessage(std::string_view abort_line);

// A real fault: the reason on standard error, then abort, which the fuzzer reports and
// keeps the input of.
[[noreturn]] void HarnessFailure(const std::string& reason);
