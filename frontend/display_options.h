#pragma once
// The front ends' options on every program's command line: which display, the keys
// and snapshots of a scripted run, and the window's scale.
#include <string>

#include "common/command_line.h"

enum class DisplayKind { Auto, Window, Terminal, None };

struct PlatformOptions {
  DisplayKind display = DisplayKind::Auto;
  bool keys_given = false;
  std::string keys;          // --keys=LIST, comma-separated key names
  std::string snapshot_dir;  // --snapshot=DIR; empty for none
  int scale = 0;  // --scale=N; 0 for the largest that fits the screen
};

// The group to hand to ParseCommandLine, with DisplayOptions() back at the defaults;
// parsing fills them.
const OptionGroup* DisplayOptionGroup();
const PlatformOptions& DisplayOptions();
