/*
 * Writes the banner, the fatal stops and the progress counter through the console.
 * SetProgramIdentity comes first, since the banner and the stops read what it stored; until then
 * the texts are empty and the exit code is 1.
 */
#include "common/messages.h"

#include <string>
#include <string_view>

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
  // Copied into a string, so the caller's text need not outlive the call.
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

namespace {

[[noreturn]] void Abort(void (*write_message)(std::string_view), std::string_view message,
                        int exit_code) {
  WriteLineEnd();
  WriteLine(Messages().abort_line);
  WriteLineEnd();
  write_message(message);
  WriteLineEnd();
  WriteLineEnd();
  ExitProgram(exit_code);
}

}  // namespace

void FatalError(std::string_view message) { Abort(WriteName, message, Messages().fatal_exit_code); }

void FatalErrorLines(std::string_view lines) {
  Abort(WriteText, lines, Messages().fatal_exit_code);
}

void FatalErrorExitingWith(int exit_code, std::string_view message) {
  Abort(WriteName, message, exit_code);
}

namespace {

// The decimal digits of a count, written backwards so that they end at `end`.
char* DigitsEndingAt(char* end, uint32_t value) {
  // The test comes last so that 0 still gives one digit.
  do {
    const uint32_t rest = value / 10;
    *--end = static_cast<char>('0' + (value - 10 * rest));
    value = rest;
  } while (value != 0);
  return end;
}

}  // namespace

// One console write per count, built from its end: it is written for every line.
void WriteProgressCount(uint32_t done, uint32_t total) {
  // Room for two counts of 10 digits, the slash and the carriage return: 22 bytes.
  char text[24];
  char* const end = text + sizeof text;
  end[-1] = 13;
  // The total goes in first because the text grows towards the front: 3 of 120 becomes "3/120".
  char* begin = DigitsEndingAt(end - 1, total);
  *--begin = '/';
  begin = DigitsEndingAt(begin, done);
  WriteText(std::string_view(begin, static_cast<size_t>(end - begin)));
}

void EraseProgressLine() {
  // One column short of 80, so the cursor stays on this line for the carriage return.
  WriteRight("", 79);
  WriteChar(13);
}
