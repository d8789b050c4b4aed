#pragma once
// The front ends' options on every program's command line: which display, the keys
// and snapshots of a scripted run, the window's scale, and how the terminal draws.
#include <string>

#include "common/command_line.h"

enum class DisplayKind { Auto, Window, Terminal, None };
// How the terminal front end draws: what the terminal was found to show, or the user's pick.
enum class TerminalGraphics { Auto, Kitty, Sixel, Iterm, Symbols, Cells };
enum class TerminalColours { Auto, Colours16, Colours256, TrueColour };

struct PlatformOptions {
  DisplayKind display = DisplayKind::Auto;
  bool keys_given = false;
  std::string keys;          // --keys=LIST, comma-separated key names
  std::string snapshot_dir;  // --snapshot=DIR; empty for none
  int scale = 0;             // --scale=N; 0 for the largest that fits the screen
  TerminalGraphics terminal_graphics = TerminalGraphics::Auto;
  TerminalColours terminal_colours = TerminalColours::Auto;
};

// The group to hand to ParseCommandLine, with DisplayOptions() back at the defaults;
// parsing fills them.
const OptionGroup* DisplayOptionGroup();
const PlatformOptions& DisplayOptions();
