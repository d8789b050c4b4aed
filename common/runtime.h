#pragma once
// Program exit and the run time's own stops.
#include <cstdint>

// Runs the exit hooks (newest first), flushes the console and exits with `code`.
[[noreturn]] void ExitProgram(int code);
// Front ends register what must be undone on every way out (terminal state, window).
void AtProgramExit(void (*hook)());
// "Runtime error <number> at <address in hex>", then exit with code `number`.
[[noreturn]] void RuntimeError(int number, const void* address);
// Acts on a pending Ctrl-Break: "^C", line end, exit code 255.
void CheckBreak();
// Whether a Ctrl-Break is pending, for work on other threads: they stop at once and
// leave CheckBreak to the main thread.
bool BreakRequested();

// Run-time error numbers.
constexpr int RtDiskRead = 100;
constexpr int RtDiskWrite = 101;
constexpr int RtFileNotOpen = 103;
constexpr int RtInvalidFileOp = 5;  // a BufferedFile used after a failure
constexpr int RtHeapOverflow = 203;
constexpr int RtRangeCheck = 201;
