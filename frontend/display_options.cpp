/*
 * Keeps the front ends' settings in one file-wide object and supplies the option group that fills
 * it. DisplayOptionGroup puts the object back to its defaults and returns the help text paired
 * with TakeDisplayOption, which checks one option at a time and stores its value. DisplayOptions
 * hands out the same object, so the group has to be fetched before parsing and the settings read
 * after it.
 */
#include "frontend/display_options.h"

#include <cstdint>

namespace {

PlatformOptions display_options;

// Each description at column 24, as the run time's options text has them.
constexpr const char* DisplayOptionsText =
    "  --display=auto|window|terminal|none\n"
    "                        where the screen is shown (default auto: a window when a\n"
    "                        display answers, else the terminal when standard input\n"
    "                        and output are terminals, else none)\n"
    "  --keys=LIST           the keys to type, by name with commas between: a-z,\n"
    "                        0-9, esc, enter, space, up, down, left, right, pgup,\n"
    "                        pgdn, home, end, ctrl-left, ctrl-right, ctrl-home,\n"
    "                        ctrl-end, break (Ctrl-Break), 0xNN (the character of\n"
    "                        that code); once they are used up every key is Esc\n"
    "  --snapshot=DIR        the screen as DIR/0001.png, DIR/0002.png, ... at every\n"
    "                        key wait (DIR made when missing)\n"
    "  --scale=N             window scale, 1 to 16 (default: the largest that fits\n"
    "                        the screen)\n"
    "  --terminal-graphics=auto|kitty|sixel|iterm|symbols|cells\n"
    "                        how the terminal draws the screen (default auto: what it\n"
    "                        can show)\n"
    "  --terminal-colours=auto|16|256|truecolor\n"
    "                        the terminal's colour depth (default auto: what it\n"
    "                        declares)\n";

// Matches the exact lower-case word. On false `kind` keeps its earlier value, as do the targets of
// the two parsers below.
bool ParseDisplay(const std::string& text, DisplayKind& kind) {
  if (text == "auto") kind = DisplayKind::Auto;
  else if (text == "window") kind = DisplayKind::Window;
  else if (text == "terminal") kind = DisplayKind::Terminal;
  else if (text == "none") kind = DisplayKind::None;
  else return false;
  return true;
}

bool ParseTerminalGraphics(const std::string& text, TerminalGraphics& graphics) {
  if (text == "auto") graphics = TerminalGraphics::Auto;
  else if (text == "kitty") graphics = TerminalGraphics::Kitty;
  else if (text == "sixel") graphics = TerminalGraphics::Sixel;
  else if (text == "iterm") graphics = TerminalGraphics::Iterm;
  else if (text == "symbols") graphics = TerminalGraphics::Symbols;
  else if (text == "cells") graphics = TerminalGraphics::Cells;
  else return false;
  return true;
}

bool ParseTerminalColours(const std::string& text, TerminalColours& colours) {
  if (text == "auto") colours = TerminalColours::Auto;
  else if (text == "16") colours = TerminalColours::Colours16;
  else if (text == "256") colours = TerminalColours::Colours256;
  else if (text == "truecolor") colours = TerminalColours::TrueColour;
  else return false;
  return true;
}

// False means only that the name is not one of this group's. A known name gives true even when its
// value is bad; the caller learns of that from `problem`, which is not touched on success.
bool TakeDisplayOption(const std::string& name, bool has_value, const std::string& value,
                       std::string& problem) {
  if (name != "display" && name != "keys" && name != "snapshot" && name != "scale" &&
      name != "terminal-graphics" && name != "terminal-colours") {
    return false;
  }
  auto& options = display_options;
  // Checked ahead of the branches, so a bare --scale gives "--scale needs a value" and `value` is
  // not looked at.
  if (!has_value) {
    problem = "--" + name + " needs a value";
  } else if (name == "display") {
    if (!ParseDisplay(value, options.display)) problem = BadOptionValue(name, value);
  } else if (name == "keys") {
    // An empty list leaves `keys` just as it is without the option; the flag tells the two apart.
    // The names are not checked here: StartHeadless has ParseKeyList do it.
    options.keys_given = true;
    options.keys = value;
  } else if (name == "snapshot") {
    // An empty folder name is refused because an empty snapshot_dir stands for no snapshots.
    if (value.empty()) problem = BadOptionValue(name, value);
    options.snapshot_dir = value;
  } else if (name == "terminal-graphics") {
    if (!ParseTerminalGraphics(value, options.terminal_graphics)) {
      problem = BadOptionValue(name, value);
    }
  } else if (name == "terminal-colours") {
    if (!ParseTerminalColours(value, options.terminal_colours)) {
      problem = BadOptionValue(name, value);
    }
  } else {
    // Only scale gets this far, so a name added to the test at the top needs its own branch above
    // this one. The limit is checked in 64 bits before the cast: 16 is stored, 17 is refused and
    // leaves the scale as it was.
    int64_t scale = 0;
    if (!ParsePositiveOption(value, scale) || scale > 16) problem = BadOptionValue(name, value);
    else options.scale = static_cast<int>(scale);
  }
  return true;
}

constexpr OptionGroup DisplayGroup{DisplayOptionsText, TakeDisplayOption};

}  // namespace

const OptionGroup* DisplayOptionGroup() {
  // References handed out earlier by DisplayOptions see this reset too.
  display_options = PlatformOptions{};
  return &DisplayGroup;
}

const PlatformOptions& DisplayOptions() { return display_options; }
