#include "common/command_line.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/runtime.h"
#include "platform/heap_model.h"
#include "platform/keyboard.h"

namespace {

struct CommandLineState {
  PlatformOptions options;
  std::vector<std::string> arguments;
};

CommandLineState command_line;

constexpr const char* kOptionsText =
    "Options, before the program's own arguments:\n"
    "  --display=auto|window|terminal|none  where the screen is shown (default auto)\n"
    "  --keys=LIST      keys to type, comma-separated key names\n"
    "  --snapshot=DIR   save screen snapshots into DIR\n"
    "  --heap=BYTES     heap capacity, a positive decimal number (default 1073741824)\n"
    "  --scale=N        window scale, 1 to 16 (default 2)\n"
    "  --help           show this text\n"
    "  --               ends the options\n";

[[noreturn]] void Reject(const std::string& problem) {
  std::fprintf(stderr, "%s\n%s", problem.c_str(), kOptionsText);
  ExitProgram(1);
}

// A positive decimal number of at most 18 digits, so it cannot overflow.
bool ParsePositive(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value > 0;
}

bool ParseDisplay(const std::string& text, DisplayKind& kind) {
  if (text == "auto") kind = DisplayKind::Auto;
  else if (text == "window") kind = DisplayKind::Window;
  else if (text == "terminal") kind = DisplayKind::Terminal;
  else if (text == "none") kind = DisplayKind::None;
  else return false;
  return true;
}

void ApplyOption(const std::string& name, bool has_value, const std::string& value,
                 std::string_view usage) {
  auto& options = command_line.options;
  const std::string bad_value = "Bad value for --" + name + ": \"" + value + "\"";
  if (name == "help") {
    if (has_value) Reject("--help takes no value");
    WriteLine("Usage: " + std::string(usage));
    WriteText(kOptionsText);
    ExitProgram(0);
  }
  if (!has_value && (name == "display" || name == "keys" || name == "snapshot" ||
                     name == "heap" || name == "scale")) {
    Reject("--" + name + " needs a value");
  }
  if (name == "display") {
    if (!ParseDisplay(value, options.display)) Reject(bad_value);
  } else if (name == "keys") {
    options.keys_given = true;
    options.keys = value;
  } else if (name == "snapshot") {
    if (value.empty()) Reject(bad_value);
    options.snapshot_dir = value;
  } else if (name == "heap") {
    if (!ParsePositive(value, options.heap_bytes)) Reject(bad_value);
  } else if (name == "scale") {
    int64_t scale = 0;
    if (!ParsePositive(value, scale) || scale > 16) Reject(bad_value);
    options.scale = static_cast<int>(scale);
  } else {
    Reject("Unknown option --" + name);
  }
}

}  // namespace

void ParseCommandLine(int argc, char** argv, std::string_view usage) {
  InstallSignalHandling();
  command_line = CommandLineState{};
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
  HeapSetCapacity(command_line.options.heap_bytes);
}

const PlatformOptions& Options() { return command_line.options; }

int ParamCount() { return static_cast<int>(command_line.arguments.size()); }

std::string ParamStr(int n) {
  if (n < 1 || n > ParamCount()) return std::string();
  return command_line.arguments[static_cast<size_t>(n - 1)];
}
