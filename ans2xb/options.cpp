#include "ans2xb/options.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ans2xb/ans2xb_state.h"
#include "common/command_line.h"
#include "common/output_file.h"
#include "common/outside_text.h"
#include "common/runtime.h"

namespace {

constexpr const char* Usage =
    "ans2xb [options] INPUT [OUTPUT]\n"
    "  or:  ans2xb [options] -o DIR INPUT...\n"
    "OUTPUT defaults to INPUT with its last extension replaced by .xb; -o puts each into DIR.\n"
    "INPUT is ANSI art, PCBoard art or code page 437 text, with or without a SAUCE trailer.";

static_assert(DefaultMaxCells == 8388608, "the options text gives the default");
constexpr const char* OptionsText =
    "  --width=N        canvas width in cells, 1 to 65535 (default: the SAUCE record's\n"
    "                   width for character art, else 80)\n"
    "  --max-cells=N    refuse a picture of more than N cells (default 8388608)\n";

bool TakeOption(const std::string& name, bool has_value, const std::string& value,
                std::string& problem) {
  if (name == "-o") {
    if (value.empty()) problem = "-o needs a folder";
    Ans2xb.Options.output_dir = value;
    return true;
  }
  if (name != "width" && name != "max-cells") return false;
  if (!has_value) {
    problem = "--" + name + " needs a value";
    return true;
  }
  ArtLoadOptions& load = Ans2xb.Options.load;
  int64_t number = 0;
  const bool positive = ParsePositiveOption(value, number);
  if (name == "width") {
    if (!positive || number > 65535) problem = BadOptionValue(name, value);
    load.width = static_cast<uint32_t>(number);
  } else {
    if (!positive) problem = BadOptionValue(name, value);
    load.max_cells = static_cast<uint64_t>(number);
  }
  return true;
}

constexpr OptionGroup Ans2xbOptionGroup{OptionsText, TakeOption, "o"};

// As the run time refuses a bad option: on standard error, exit code 1. The problem
// may name inputs.
[[noreturn]] void Reject(const std::string& problem) {
  std::fprintf(stderr, "%s\nUsage: %s\n", ShownName(problem).c_str(), Usage);
  ExitProgram(1);
}

// The name with its last extension, if it has one, replaced by ".xb". A dot that
// starts the file's name (".profile") begins no extension.
std::string XbName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot <= name_start) return path + ".xb";
  return path.substr(0, dot) + ".xb";
}

std::string XbNameInFolder(const std::string& folder, const std::string& input) {
  const size_t slash = input.find_last_of('/');
  return XbName(folder + "/" + (slash == std::string::npos ? input : input.substr(slash + 1)));
}

}  // namespace

void ParseAns2xbCommandLine(int argc, char** argv) {
  ParseCommandLine(argc, argv, Usage, &Ans2xbOptionGroup);
  Ans2xbOptions& options = Ans2xb.Options;
  std::vector<std::string> arguments;
  for (int n = 1; n <= ParamCount(); ++n) arguments.push_back(ParamStr(n));
  if (!options.output_dir.empty()) {
    options.inputs = arguments;
    if (options.inputs.empty()) Reject("No input given");
    for (const std::string& input : options.inputs) {
      options.outputs.push_back(XbNameInFolder(options.output_dir, input));
    }
    const std::string shared = SharedOutputProblem(options.inputs, options.outputs, "converted");
    if (!shared.empty()) Reject(shared);
    return;
  }
  if (arguments.empty() || arguments.size() > 2) Reject("Give one INPUT and at most one OUTPUT");
  options.inputs = {arguments[0]};
  options.outputs = {arguments.size() == 2 ? arguments[1] : XbName(arguments[0])};
}
