#include "common/command_line.h"

#include <cstdio>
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

constexpr const char* HeadingText = "Options, before the program's own arguments:\n";
constexpr const char* RunTimeOptionsText =
    "  --heap=BYTES     heap capacity, a positive decimal number (default 1073741824)\n"
    "  --help           show this text\n"
    "  --version        show the program's name and version\n"
    "  --               ends the options\n";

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

void ApplyOption(const std::string& name, bool has_value, const std::string& value,
                 std::string_view usage) {
  if (name == "help") {
    if (has_value) Reject("--help takes no value");
    WriteLine("Usage: " + std::string(usage));
    WriteText(HeadingText);
    if (command_line.more) WriteText(command_line.more->help);
    WriteText(RunTimeOptionsText);
    ExitProgram(0);
  }
  if (name == "version") {
    if (has_value) Reject("--version takes no value");
    // The program's name is the first word of its command line.
    WriteLine(std::string(usage.substr(0, usage.find(' '))) + " " XB_VERSION);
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
  Reject("Unknown option --" + name);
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

void ParseCommandLine(int argc, char** argv, std::string_view usage, const OptionGroup* more) {
  command_line = CommandLineState{};
  command_line.more = more;
  int i = 1;
  for (; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--") {
      ++i;
      break;
    }
    if (argument.size() < 3 || argument.compare(0, 2, "--") != 0) break;
    size_t equals = argument.find('=');
    bool has_value = equals != std::string::npos;
    std::string name = argument.substr(2, has_value ? equals - 2 : std::string::npos);
    std::string value = has_value ? argument.substr(equals + 1) : std::string();
    ApplyOption(name, has_value, value, usage);
  }
  for (; i < argc; ++i) command_line.arguments.emplace_back(argv[i]);
}

int64_t HeapOption() { return command_line.heap_bytes; }

int ParamCount() { return static_cast<int>(command_line.arguments.size()); }

std::string ParamStr(int n) {
  if (n < 1 || n > ParamCount()) return std::string();
  return command_line.arguments[static_cast<size_t>(n - 1)];
}
