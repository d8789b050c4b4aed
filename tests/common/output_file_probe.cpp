// A program that writes one output through the whole-or-nothing output file, for the
// tests that must see a whole process end: by its exit, a Ctrl-Break or a signal.
// Usage: output_file_probe MODE OUTPUT
//   write  the output made of 10000 bytes: exit 0 when committed, 2 when a write failed
//   stall  10000 bytes written, the temporary name on standard output, then a wait for
//          the signal that ends the run
//   exit   ExitProgram(3) in the middle of the output; `break` the same by Ctrl-Break
// A temporary file that cannot be started is exit code 3.
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console.h"
#include "common/dos_files.h"
#include "common/output_file.h"
#include "common/runtime.h"
#include "common/start_run_time.h"

namespace {

constexpr int32_t OutputBytes = 10000;

// The bytes of the output; false when they did not all reach it.
bool WriteBytes(const std::string& name) {
  std::vector<uint8_t> bytes(OutputBytes);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  DosFile file;
  DosAssign(file, name.c_str());
  if (!DosCreate(file)) return false;
  const bool whole = DosWrite(file, bytes.data(), OutputBytes) == OutputBytes;
  DosClose(file);
  return whole;
}

}  // namespace

int main(int argc, char** argv) {
  ParseCommandLine(argc, argv, "output_file_probe MODE OUTPUT");
  StartRunTime();
  const std::string mode = ParamStr(1);
  const std::string output = ParamStr(2);
  const std::string temporary = StartOutputFile(output);
  if (temporary.empty()) ExitProgram(3);
  const bool whole = WriteBytes(temporary);
  if (mode == "write") {
    if (!whole) {
      AbandonOutputFile(temporary);
      ExitProgram(2);
    }
    ExitProgram(CommitOutputFile(temporary, output) ? 0 : 2);
  }
  if (mode == "stall") {
    WriteLine(temporary);
    ConsoleFlush();
    for (;;) pause();
  }
  if (mode == "exit") ExitProgram(3);
  if (mode == "break") {
    std::raise(SIGINT);
    WriteText("after the break");
  }
  ExitProgram(99);
}
