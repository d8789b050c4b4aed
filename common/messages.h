#pragma once
// The programs' shared message forms: banner, fatal error, progress.
#include <cstdint>
#include <string_view>

// Who is running: fixes the banner, the abort line and the fatal exit code. The texts,
// here and in every message a program writes, are the programs' own, word for word
// (two spaces after "V1.00.", typos included): frozen, never corrected.
struct ProgramIdentity {
  std::string_view title;       // banner line 1, e.g. "QUILTOR Converter V1.00."
  std::string_view abort_line;  // e.g. "QUILTOR V1.00.  Execution aborted."
  int fatal_exit_code;          // 1 in the viewer, 2 in the converters
};
void SetProgramIdentity(const ProgramIdentity& identity);

// The three banner lines and an empty line.
void WriteBanner();
// Line end, the abort line, an empty line, the message, an empty line; then exit. The
// message may name a file, so it is written as outside text (WriteName).
[[noreturn]] void FatalError(std::string_view message);
// The same for a message of the program's own lines, its line breaks kept.
[[noreturn]] void FatalErrorLines(std::string_view lines);
// FatalError with the exit code given in place of the program's.
[[noreturn]] void FatalErrorExitingWith(int exit_code, std::string_view message);
// A counter "i/n" followed by a carriage return, no line feed.
void WriteProgressCount(uint32_t done, uint32_t total);
// 79 spaces and a carriage return: erases a finished progress line.
void EraseProgressLine();
