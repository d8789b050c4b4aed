/*
 * Defines the viewer's options and help texts and puts them in front of the display options.
 * ViewerOptionGroup has to run before parsing: it stores the display group, joins the two help
 * texts and resets Viewer.Options. During parsing TakeViewerOption fills Viewer.Options and passes
 * names it does not know to the display group. CheckViewerCommandLine comes after parsing, because
 * whether options go together can be judged only when the whole command line has been read.
 */
#include "viewer/viewer_options.h"

#include <cstdio>
#include <string>

#include "common/runtime.h"
#include "viewer/viewer_state.h"

namespace {

// The display options' help is appended straight to this text, so its last line must keep its
// newline.
constexpr const char* ViewerOptionsText =
    "  --format=ans|bin|adf  FILE is ANSI art, a BIN or an ADF: shown (or checked) as\n"
    "                        the XBIN it converts into, from a temporary file\n"
    "  --sauce               the file's SAUCE record after the report\n"
    "  --check               check each FILE and write one line for it: no display,\n"
    "                        no menu\n"
    "  --json                with --check: each line a JSON object\n";

constexpr const char* AboutText =
    "Checks FILE, an XBIN picture, by every rule of the format and reports on it: the\n"
    "header, palette and font, then the image data, ending \"XBIN checks out ok...\" or\n"
    "with the first rule broken. Then it shows the picture on an emulated VGA, in a\n"
    "window when a display answers, else in the terminal (see --display), from a menu\n"
    "of one key each. With --format FILE is converted first, as the converters read\n"
    "it. With --check each FILE is checked by the same rules and nothing is shown:\n"
    "one line a file on standard output, \"FILE: ok WIDTHxHEIGHT FLAGS\" or \"FILE: \"\n"
    "and the message.\n"
    "\n"
    "Keys at the menu:\n"
    "  P                     the picture's own palette as numbered swatches\n"
    "  F                     the picture's own font as a table of glyphs\n"
    "  I                     the bare image data in the default colours and font\n"
    "  X                     the whole picture with its own palette, font, character\n"
    "                        height, blink setting and 512-character maps\n"
    "  any other key         quit\n"
    "\n"
    "Keys on the I and X screens (on the P and F screens any key goes back):\n"
    "  Up, Down              one line\n"
    "  Left, Right           one column\n"
    "  PgUp, PgDn            by the rows shown\n"
    "  Home, End             to the first and to the last top line\n"
    "  Ctrl+Left, Ctrl+Right\n"
    "                        by the columns shown\n"
    "  Ctrl+Home, Ctrl+End   to the left and to the right edge\n"
    "  mouse wheel           three lines a notch, in the window\n"
    "  Esc                   back to the menu\n"
    "  Ctrl+C, Ctrl+Break    stop: \"^C\", exit status 255\n"
    "\n"
    "Exit status:\n"
    "  0                     the picture checks out and the menu was left (with\n"
    "                        --check: every FILE checks out)\n"
    "  1                     a rule broken, a file that cannot be opened, read or\n"
    "                        converted, one over 2 GiB, no display that can start, or\n"
    "                        a bad command line\n"
    "  255                   Ctrl-C or Ctrl-Break\n";

constexpr const char* ExamplesText =
    "  vistrel art.xb        check art.xb and show it\n"
    "  vistrel --display=none art.xb > report.txt && echo valid\n"
    "                        check it in a script: every key read is Esc\n"
    "  vistrel --check --json *.xb > results.jsonl\n"
    "                        check many files, a JSON object for each\n"
    "  vistrel --format=ans --sauce art.ans\n"
    "                        ANSI art on the emulated VGA, with its SAUCE record\n"
    "  vistrel --display=none --keys=x,esc --snapshot=shots art.xb\n"
    "                        the menu, the whole picture and the menu again as\n"
    "                        shots/0001.png, shots/0002.png and shots/0003.png\n";

struct OptionsState {
  const OptionGroup* display = nullptr;
  std::string help;
  OptionGroup group{};
};

// The state is built at the first call and lives until the program ends, so the group and help
// pointers handed out stay usable after ViewerOptionGroup returns.
OptionsState& Options() {
  static OptionsState state;
  return state;
}

// Returns true for a name of the viewer's own even when its value is bad: the result says whose
// option it is, and `problem` carries the complaint. For other names the result is the display
// group's.
bool TakeViewerOption(const std::string& name, bool has_value, const std::string& value,
                      std::string& problem) {
  ViewerOptions& options = Viewer.Options;
  if (name == "format") {
    // Set before the value is looked at, since ArtKind::Ansi is also the default format and could
    // not show by itself that --format was given.
    options.convert = true;
    if (value == "ans") options.format = ArtKind::Ansi;
    else if (value == "bin") options.format = ArtKind::Bin;
    else if (value == "adf") options.format = ArtKind::Adf;
    else problem = BadOptionValue(name, value);
    return true;
  }
  // The three plain switches share one path: the name picks the field to set, and a null pointer
  // means that the name is not the viewer's. A new switch needs a line here and one in the help
  // text.
  bool* flag = name == "sauce"   ? &options.sauce
               : name == "check" ? &options.check
               : name == "json"  ? &options.json
                                 : nullptr;
  // This relies on ViewerOptionGroup having stored the display group; before that the pointer is
  // null.
  if (flag == nullptr) return Options().display->take(name, has_value, value, problem);
  if (has_value) problem = "--" + name + " takes no value";
  *flag = true;
  return true;
}

[[noreturn]] void Reject(const char* problem) {
  std::fprintf(stderr, "%s\nUsage: %s\n", problem, ViewerUsage);
  ExitProgram(1);
}

}  // namespace

// The extern declaration in the header makes this constant visible to other sources; const alone
// would keep it local here.
const ProgramHelp ViewerHelp{ViewerUsage, AboutText, ExamplesText};

const OptionGroup* ViewerOptionGroup(const OptionGroup* display) {
  OptionsState& state = Options();
  state.display = display;
  state.help = std::string(ViewerOptionsText) + display->help;
  // The group points into state.help, so the string is finished first and kept beside it. Another
  // call replaces both, and a help pointer copied from the earlier group must not be used after
  // that.
  state.group = OptionGroup{state.help.c_str(), TakeViewerOption};
  // Parsing only switches options on or replaces the format, so without this reset a setting from
  // an earlier parse would remain.
  Viewer.Options = ViewerOptions{};
  return &state.group;
}

void CheckViewerCommandLine() {
  const ViewerOptions& options = Viewer.Options;
  if (options.json && !options.check) Reject("--json goes with --check");
  if (options.sauce && options.check) Reject("--sauce does not go with --check");
  // --check takes any number of files from one up.
  if (options.check && ParamCount() == 0) Reject("--check needs at least one FILE");
}
