#include "common/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/outside_text.h"
#include "common/runtime.h"
#include "platform/heap_model.h"

namespace {

struct CommandLineState {
  int64_t heap_bytes = DefaultHeapCapacity;
  std::vector<std::string> arguments;
  const OptionGroup* more = nullptr;
};

CommandLineState command_line;

constexpr const char* HeadingText = "Options:\n";
// The options texts put every description at one column (24), its further lines too,
// and an option too long for that column on a line of its own: the manual page's
// generator reads an option's description that way.
constexpr const char* RunTimeOptionsText =
    "  --heap=BYTES          the heap the program budgets against, a positive decimal\n"
    "                        number (default 1073741824)\n"
    "  --help                show this text\n"
    "  --version             show the program's name and version\n"
    "  --                    end the options: every argument after it is a name, even\n"
    "                        one that begins with -\n";

void WriteOptionsText(FILE* stream) {
  std::fputs(HeadingText, stream);
  if (command_line.more) std::fputs(command_line.more->help, stream);
  std::fputs(RunTimeOptionsText, stream);
}

// The problem quotes what was given, which may be a file name taken for an option.
[[noreturn]] void Reject(const std::string& problem) {
  std::fprintf(stderr, "%s\n", ShownName(problem).c_str());
  WriteOptionsText(stderr);
  ExitProgram(1);
}

[[noreturn]] void ShowHelp(const ProgramHelp& help) {
  WriteLine("Usage: " + std::string(help.usage));
  if (!help.about.empty()) {
    WriteText(help.about);
    WriteLineEnd();
  }
  WriteText(HeadingText);
  if (command_line.more) WriteText(command_line.more->help);
  WriteText(RunTimeOptionsText);
  if (!help.examples.empty()) {
    WriteLineEnd();
    WriteText("Examples:\n");
    WriteText(help.examples);
  }
  ExitProgram(0);
}

// `name` is a long option's name without its dashes, or "-L" for a letter option.
void ApplyOption(const std::string& name, bool has_value, const std::string& value,
                 const ProgramHelp& help) {
  if (name == "help") {
    if (has_value) Reject("--help takes no value");
    ShowHelp(help);
  }
  if (name == "version") {
    if (has_value) Reject("--version takes no value");
    // The program's name is the first word of its command line.
    WriteLine(std::string(help.usage.substr(0, help.usage.find(' '))) + " " XB_VERSION);
    ExitProgram(0);
  }
  if (name == "heap") {
    if (!has_value) Reject("--heap needs a value");
    if (!ParsePositiveOption(value, command_line.heap_bytes)) Reject(BadOptionValue(name, value));
    return;
  }
  std::string problem;
  if (command_line.more && command_line.more->take(name, has_value, value, problem)) {
    if (!problem.empty()) Reject(problem);
    return;
  }
  Reject("Unknown option " + (name[0] == '-' ? name : "--" + name));
}

void ApplyLongOption(const std::string& argument, const ProgramHelp& help) {
  const size_t equals = argument.find('=');
  const bool has_value = equals != std::string::npos;
  const std::string name = argument.substr(2, has_value ? equals - 2 : std::string::npos);
  // "---L" is no way of writing the letter option -L.
  if (name.empty() || name[0] == '-') Reject("Unknown option " + argument);
  ApplyOption(name, has_value, has_value ? argument.substr(equals + 1) : std::string(), help);
}

bool TakesLetter(char letter) {
  const char* letters = command_line.more ? command_line.more->letters_with_value : nullptr;
  return letters != nullptr && std::strchr(letters, letter) != nullptr;
}

}  // namespace

bool ParsePositiveOption(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value > 0;
}

std::string BadOptionValue(const std::string& name, const std::string& value) {
  return "Bad value for --" + name + ": \"" + value + "\"";
}

void ParseCommandLine(int argc, char** argv, const ProgramHelp& help, const OptionGroup* more) {
  command_line = CommandLineState{};
  command_line.more = more;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      command_line.arguments.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument[1] == '-') {
      ApplyLongOption(argument, help);
    } else if (!TakesLetter(argument[1])) {
      Reject("Unknown option " + argument.substr(0, 2));
    } else if (argument.size() > 2) {
      ApplyOption(argument.substr(0, 2), true, argument.substr(2), help);
    } else {
      // The next argument is the value, whatever it looks like, as GNU tools take it.
      const bool has_value = i + 1 < argc;
      ApplyOption(argument, has_value, has_value ? argv[++i] : std::string(), help);
    }
  }
}

void ParseCommandLine(int argc, char** argv, std::string_view usage, const OptionGroup* more) {
  ParseCommandLine(argc, argv, ProgramHelp{usage, {}, {}}, more);
}

int64_t HeapOption() { return command_line.heap_bytes; }

int ParamCount() { return static_cast<int>(command_line.arguments.size()); }

std::string ParamStr(int n) {
  if (n < 1 || n > ParamCount()) return std::string();
  return command_line.arguments[static_cast<size_t>(n - 1)];
}
