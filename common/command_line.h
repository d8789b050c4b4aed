#pragma once
// The command line. Every program first takes options from the front of its arguments
// (--name=value or --name; "--" ends them) and counts only the rest as its own. The run
// time takes --heap, --help and --version itself; a layer above adds its options as one group.
#include <cstdint>
#include <string>
#include <string_view>

struct OptionGroup {
  const char* help;  // its lines in the options text
  // Takes one option: false when `name` is not the group's. A missing or bad value is
  // described in `problem`, and the command line is then refused.
  bool (*take)(const std::string& name, bool has_value, const std::string& value,
               std::string& problem);
};

// Parses the options and answers --help (the program's command line and the options,
// exit 0) and --version (the program's name and version, exit 0). An unknown option or a bad value
// prints what is accepted and exits 1. `usage` is the program's own command line, e.g. "vistrel
// FILE"; `more` is the group a front end adds, or nullptr.
void ParseCommandLine(int argc, char** argv, std::string_view usage,
                      const OptionGroup* more = nullptr);

// A positive decimal number of at most 18 digits, so it cannot overflow.
bool ParsePositiveOption(const std::string& text, int64_t& value);
// "Bad value for --NAME: "VALUE"", the problem a group reports for a value it refuses.
std::string BadOptionValue(const std::string& name, const std::string& value);

// --heap=BYTES: the heap capacity StartRunTime applies.
int64_t HeapOption();
int ParamCount();
// Argument n, counted from 1 after the options.
std::string ParamStr(int n);
