// A small program over the run-time services, for the tests that must see a whole
// process: its standard output, its exit code or the signal that ended it.
// Usage: runtime_probe [platform options] MODE [ARGS...]
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console.h"
#include "common/dos_files.h"
#include "common/memory.h"
#include "common/messages.h"
#include "common/runtime.h"
#include "common/start_run_time.h"
#include "frontend/display_options.h"
#include "platform/keyboard.h"

namespace {

// The first parameter picks one mode, which exercises one service and reports through the console
// routines. The exit hooks write to standard error instead, apart from the buffered output. The
// file modes print a byte count or, from the helpers, a negative number for the step that failed.
// Modes that come back end in ExitProgram(0), while others are meant to end the process on the
// way, with a marker text after the call to show if they did not.
void ShowParameters() {
  WriteNumber(ParamCount());
  for (int n = 1; n <= ParamCount(); ++n) WriteText(" [" + ParamStr(n) + "]");
  WriteLineEnd();
  const auto& options = DisplayOptions();
  WriteText("display=");
  WriteNumber(static_cast<int>(options.display));
  WriteText(" keys=");
  // The dash keeps keys that were not given apart from keys given as an empty text.
  WriteText(options.keys_given ? options.keys : "-");
  WriteText(" snapshot=");
  WriteText(options.snapshot_dir);
  WriteText(" scale=");
  WriteNumber(options.scale);
  WriteText(" free=");
  WriteNumber(MaxAvail());
  WriteLineEnd();
}

void ShowConsoleForms() {
  WriteText("[");
  // The marks make padding visible: "ab" leaves three of five columns to fill, while "toolong" is
  // four characters over its width.
  WriteRight("ab", 5);
  WriteText("|");
  WriteRight("toolong", 3);
  WriteText("|");
  WriteNumber(0);
  WriteText("|");
  WriteNumber(-42);
  WriteText("|");
  // This is 2 to the power 32, which would print as 0 if cut to 32 bits.
  WriteNumber(4294967296);
  WriteText("]");
  WriteLineEnd();
  // The length is given because the text holds a NUL, at which a view made from the pointer alone
  // would end after four bytes.
  WriteText(std::string_view("\xC4\xC4\xB3\x01\x00\x7F", 6));
  WriteLine("");
  WriteProgressCount(12, 50);
  WriteProgressCount(13, 50);
  EraseProgressLine();
  WriteChar(13);
  WriteChar(10);
  WriteLine("end");
}

// The sink is handed only the text, so the bytes are gathered outside it. They are copied, as a
// view does not keep its text alive.
std::string screen_bytes;
void CollectScreenText(std::string_view text) { screen_bytes.append(text); }

// The screen sink sees the raw code page bytes, with standard output switched off.
void ShowScreenSink() {
  ConsoleSetScreenSink(CollectScreenText);
  ConsoleSetStdoutCopy(false);
  WriteText("A\xC4");
  WriteLineEnd();
  // Both settings are put back before the report, or the numbers would go to the sink and grow the
  // string while the loop walks it.
  ConsoleSetStdoutCopy(true);
  ConsoleSetScreenSink(nullptr);
  for (char c : screen_bytes) {
    // Without the cast, 0xC4 would print as -60 where char is signed, instead of 196.
    WriteNumber(static_cast<uint8_t>(c));
    WriteChar(' ');
  }
  WriteLineEnd();
}

void Hook1() { std::fputs("hook1 ", stderr); }
void Hook2() { std::fputs("hook2 ", stderr); }

// Writes zeros at a position of a file that is created unless it exists; the count
// written.
int32_t WriteZerosAt(const char* name, int32_t position, int32_t count) {
  DosFile file;
  DosAssign(file, name);
  // -2 is a failed open and create, -3 a failed seek; neither can be taken for a number of bytes.
  if (!DosOpenExisting(file, false) && !DosCreate(file)) return -2;
  if (!DosSeek(file, position)) return -3;
  std::vector<uint8_t> zeros(static_cast<size_t>(count));
  int32_t written = DosWrite(file, zeros.data(), count);
  DosClose(file);
  return written;
}

int32_t ReadAt(const char* name, int32_t position, int32_t count) {
  DosFile file;
  DosAssign(file, name);
  if (!DosOpenExisting(file, true)) return -2;
  if (!DosSeek(file, position)) return -3;
  std::vector<uint8_t> buffer(static_cast<size_t>(count));
  int32_t done = DosRead(file, buffer.data(), count);
  DosClose(file);
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  SetProgramIdentity({"PROBE Converter V1.00.", "PROBE V1.00.  Execution aborted.", 2});
  ParseCommandLine(argc, argv, "runtime_probe MODE [ARGS...]", DisplayOptionGroup());
  StartRunTime();
  const std::string mode = ParamStr(1);
  const std::string argument = ParamStr(2);
  if (mode == "params") {
    ShowParameters();
  } else if (mode == "console") {
    ShowConsoleForms();
  } else if (mode == "screen-sink") {
    ShowScreenSink();
  } else if (mode == "banner") {
    WriteBanner();
  } else if (mode == "fatal") {
    // Leaves a progress count on an unfinished line, to show how the error message follows it.
    WriteText("12/50\r");
    FatalError("Error opening file ART00.BIN");
  } else if (mode == "hooks") {
    // Two hooks make their order visible. The text after them has no line end, so it also shows
    // whether the exit flushes the output.
    AtProgramExit(Hook1);
    AtProgramExit(Hook2);
    WriteText("buffered");
    ExitProgram(7);
  } else if (mode == "break") {
    AtProgramExit(Hook1);
    WriteText("before");
    BreakRaise();
    WriteText("after");
  } else if (mode == "sigint") {
    WriteText("before");
    std::raise(SIGINT);
    WriteText("after");
  } else if (mode == "read-directory") {
    DosFile file;
    DosAssign(file, argument.c_str());
    // Opened past DosOpenExisting to get a valid handle on which reading fails, so the error comes
    // from the read and not from the open.
    file.handle = ::open(argument.c_str(), O_RDONLY | O_DIRECTORY);
    uint8_t buffer[16];
    DosRead(file, buffer, sizeof buffer);
    WriteLine("read returned");
  } else if (mode == "size") {
    DosFile file;
    DosAssign(file, argument.c_str());
    if (!DosOpenExisting(file, true)) return 3;
    WriteNumber(DosSize(file));
    WriteLineEnd();
  } else if (mode == "write-at") {
    WriteNumber(WriteZerosAt(argument.c_str(), std::stoi(ParamStr(3)), std::stoi(ParamStr(4))));
    WriteLineEnd();
  } else if (mode == "read-at") {
    WriteNumber(ReadAt(argument.c_str(), std::stoi(ParamStr(3)), std::stoi(ParamStr(4))));
    WriteLineEnd();
  } else if (mode == "getmem") {
    // The cast wraps at 65536, so an argument of 65537 asks for 1 byte. FreeMem is given the size
    // cut the same way.
    void* block = GetMem(static_cast<uint16_t>(std::stoi(argument)));
    WriteLine("allocated");
    FreeMem(block, static_cast<uint16_t>(std::stoi(argument)));
  } else {
    return 99;
  }
  ExitProgram(0);
}
