#include "common/messages.h"

#include <string>

#include "common/console.h"
#include "common/runtime.h"

namespace {

struct MessagesState {
  std::string title;
  std::string abort_line;
  int fatal_exit_code = 1;
};

MessagesState& Messages() {
  static MessagesState state;
  return state;
}

}  // namespace

void SetProgramIdentity(const ProgramIdentity& identity) {
  auto& state = Messages();
  state.title = identity.title;
  state.abort_line = identity.abort_line;
  state.fatal_exit_code = identity.fatal_exit_code;
}

void WriteBanner() {
  WriteLine(Messages().title);
  WriteLine("Written for the XBIN toolset.");
  WriteLine("This program and its source are in the public domain.");
  WriteLineEnd();
}

void FatalError(std::string_view message) {
  WriteLineEnd();
  WriteLine(Messages().abort_line);
  WriteLineEnd();
  WriteLine(message);
  WriteLineEnd();
  ExitProgram(Messages().fatal_exit_code);
}

void WriteProgressCount(int64_t done, int64_t total) {
  WriteNumber(done);
  WriteChar('/');
  WriteNumber(total);
  WriteChar(13);
}

void EraseProgressLine() {
  WriteRight("", 79);
  WriteChar(13);
}
