#pragma once
// The command line, read as GNU tools read theirs: options anywhere before "--"
// (--name=value or --name, and a group's one-letter options as -L VALUE or -LVALUE),
// every other argument, and every one after "--", the program's own. "-" alone is an
// argument. The run time takes --heap, --help and --version itself; a layer above adds
// its options as one group.
#include <cstdint>
#include <string>
#include <string_view>

struct OptionGroup {
  const char* help;  // its lines in the options text
  // Takes one option: false when `name` is not the group's. A missing or bad value is
  // described in `problem`, and the command line is then refused.
  bool (*take)(const std::string& name, bool has_value, const std::string& value,
               std::string& problem);
  // The letters of the group's one-letter options, each of which takes a value; `take`
  // gets such an option by the name "-L". nullptr for none.
  const char* letters_with_value = nullptr;
};

// What --help shows around the options: `usage` is the program's command line (its
// first word the program's name, each further way of running on a line beginning
// "  or:  "), `about` the text in front of the options (what it does, its keys, its exit
// status: paragraphs, and lists under a heading ending in ':'), `examples` the lines
// after them.
struct ProgramHelp {
  std::string_view usage;
  std::string_view about;
  std::string_view examples;
};

// Parses the options and answers --help (the help and the options, exit 0) and
// --version (the program's name and version, exit 0). An unknown option or a bad value
// prints what is accepted and exits 1. `more` is the group a layer above adds, or nullptr.
void ParseCommandLine(int argc, char** argv, const ProgramHelp& help,
                      const OptionGroup* more = nullptr);
// The same for a run whose help is its command line alone, e.g. "vistrel FILE".
void ParseCommandLine(int argc, char** argv, std::string_view usage,
                      const OptionGroup* more = nullptr);

// A positive decimal number of at most 18 digits, so it cannot overflow.
bool ParsePositiveOption(const std::string& text, int64_t& value);
// "Bad value for --NAME: "VALUE"", the problem a group reports for a value it refuses.
std::string BadOptionValue(const std::string& name, const std::string& value);

// --heap=BYTES: the heap capacity StartRunTime applies.
int64_t HeapOption();
int ParamCount();
// Argument n, counted from 1, the options left out.
std::string ParamStr(int n);
