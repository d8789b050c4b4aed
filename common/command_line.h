#pragma once
// The command line. Every program first takes platform options from the front of its
// arguments (--name=value or --name; "--" ends them) and counts only the rest as its own.
#include <cstdint>
#include <string>
#include <string_view>

enum class DisplayKind { Auto, Window, Terminal, None };

struct PlatformOptions {
  DisplayKind display = DisplayKind::Auto;
  bool keys_given = false;
  std::string keys;          // --keys=LIST, comma-separated key names
  std::string snapshot_dir;  // --snapshot=DIR; empty for none
  int64_t heap_bytes = int64_t{1} << 30;
  int scale = 2;
};

// Parses the options, applies --heap, and answers --help (the program's command line
// and the options, exit 0). An unknown option or a bad value prints what is accepted
// and exits 1. `usage` is the program's own command line, e.g. "vistrel FILE".
void ParseCommandLine(int argc, char** argv, std::string_view usage);

const PlatformOptions& Options();
int ParamCount();
// Argument n, counted from 1 after the options.
std::string ParamStr(int n);
