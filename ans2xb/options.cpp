/*
 * Turns the command line into two lists of equal length in the shared options, where outputs[i] is
 * the file made from inputs[i]. The run time's parser goes first and hands the converter's own
 * options to a callback, which stores them; the remaining arguments are then read as one input
 * with an optional output, or, once a folder was given, as inputs only. Output names are derived
 * from the input names as text, without looking at the disk. A bad set of arguments ends the
 * program here, so the caller gets only usable lists.
 */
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
    "  or:  ans2xb [options] -o DIR INPUT...";

constexpr const char* AboutText =
    "Reads ANSI art, PCBoard art or code page 437 text into a canvas of cells, as the\n"
    "DOS console's ANSI driver on a VGA draws it, and writes it as a compressed XBIN:\n"
    "as wide as --width, else the SAUCE record's width, else 80; as tall as the lines\n"
    "written to. OUTPUT defaults to INPUT with its last extension replaced by .xb;\n"
    "with -o DIR each goes into DIR. Two INPUTs that come to one output are refused\n"
    "before anything is written, and an output is never one of the inputs; it is\n"
    "written whole or not at all. One line a file: \"INPUT -> OUTPUT (W x H)\", then\n"
    "any notes, or \"INPUT: \" and the message.\n"
    "\n"
    "SAUCE records:\n"
    "  width                 for character art, the record's first TInfo field is the\n"
    "                        canvas width (--width overrides it)\n"
    "  iCE colours           the record's flag (as ESC[?33h) makes a non-blink XBIN,\n"
    "                        where SGR 5 is a bright background\n"
    "  font                  the font name picks the font: IBM VGA the standard 8x16,\n"
    "                        IBM VGA50 and IBM EGA43 8x8, IBM EGA 8x14, the code page\n"
    "                        variants (IBM VGA 850, IBM EGA 865, ...) their code\n"
    "                        page's font; any other keeps 8x16, with a note\n"
    "  PCBoard               a record that says PCBoard, as a .pcb name does, has the\n"
    "                        @X colour codes read\n"
    "  carried along         the record and its comment block follow the image data,\n"
    "                        rewritten for the XBIN (file size, data type, width,\n"
    "                        height), its title, author, group, date, flags and font\n"
    "                        name kept\n"
    "\n"
    "Exit status:\n"
    "  0                     every INPUT converted\n"
    "  1                     a bad command line, or an INPUT that cannot be converted\n"
    "                        (missing, not text art, past what an XBIN holds or\n"
    "                        --max-cells, over 2 GiB)\n"
    "  2                     an OUTPUT that cannot be written\n"
    "  255                   Ctrl-C\n"
    "\n"
    "With -o the status is the worst of all the files.\n";

constexpr const char* ExamplesText =
    "  ans2xb art.ans        art.xb\n"
    "  ans2xb --width=160 wide.ans out.xb\n"
    "                        a canvas 160 cells wide\n"
    "  ans2xb -o xbins pack/*.ans\n"
    "                        a whole art pack, one line a file\n";

// Ties the number written out in the text below to the constant: changing the constant stops the
// build until both are brought into line.
static_assert(DefaultMaxCells == 8388608, "the options text gives the default");
// Each description at column 24, as the run time's options text has them.
constexpr const char* OptionsText =
    "  -o DIR                each INPUT into DIR, its last extension replaced by .xb\n"
    "  --width=N             canvas width in cells, 1 to 65535 (default: the SAUCE\n"
    "                        record's width for character art, else 80)\n"
    "  --max-cells=N         refuse a picture of more than N cells (default 8388608)\n";

// Returns whether the name is one of the converter's, not whether its value is good: a bad value
// still returns true, with the reason in problem. A short option arrives with its dash, a long one
// without, hence the "--" put back in the message below.
bool TakeOption(const std::string& name, bool has_value, const std::string& value,
                std::string& problem) {
  if (name == "-o") {
    // An empty folder has to be refused, because an empty output_dir is how the parser below knows
    // that -o was not given.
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
    // The help text repeats this upper limit and nothing ties the two together, so change both.
    if (!positive || number > 65535) problem = BadOptionValue(name, value);
    // Stored even when refused, so the value counts only while problem is empty. An accepted width
    // is at most 65535, which the cast keeps whole.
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
  // Callers go on as if the check had passed, for example by reading arguments[0], so this call
  // must not return.
  ExitProgram(1);
}

// The name with its last extension, if it has one, replaced by ".xb". A dot that
// starts the file's name (".profile") begins no extension.
std::string XbName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // Without a slash the name starts at 0, otherwise just after the last slash.
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find_last_of('.');
  // The comparison also catches a dot that belongs to a folder: in "a.b/c" the dot is at 1 and the
  // name starts at 4, giving "a.b/c.xb". "art.tar.ans" loses only its last part and gives
  // "art.tar.xb".
  if (dot == std::string::npos || dot <= name_start) return path + ".xb";
  return path.substr(0, dot) + ".xb";
}

std::string XbNameInFolder(const std::string& folder, const std::string& input) {
  const size_t slash = input.find_last_of('/');
  // The input's own folders are dropped: "pack/one.ans" with folder "xbins" gives "xbins/one.xb".
  // Inputs from different folders, or differing only in extension, can therefore come to one
  // output.
  return XbName(folder + "/" + (slash == std::string::npos ? input : input.substr(slash + 1)));
}

}  // namespace

void ParseAns2xbCommandLine(int argc, char** argv) {
  // Has to come first: it fills output_dir through TakeOption, and that decides below how the
  // arguments are read.
  ParseCommandLine(argc, argv, ProgramHelp{Usage, AboutText, ExamplesText}, &Ans2xbOptionGroup);
  Ans2xbOptions& options = Ans2xb.Options;
  std::vector<std::string> arguments;
  // ParamStr is read from 1 and the vector from 0, so ParamStr(1) becomes arguments[0].
  for (int n = 1; n <= ParamCount(); ++n) arguments.push_back(ParamStr(n));
  if (!options.output_dir.empty()) {
    options.inputs = arguments;
    if (options.inputs.empty()) Reject("No input given");
    for (const std::string& input : options.inputs) {
      options.outputs.push_back(XbNameInFolder(options.output_dir, input));
    }
    // Needed only with a folder, as the other form has a single output.
    const std::string shared = SharedOutputProblem(options.inputs, options.outputs, "converted");
    if (!shared.empty()) Reject(shared);
    return;
  }
  if (arguments.empty() || arguments.size() > 2) Reject("Give one INPUT and at most one OUTPUT");
  options.inputs = {arguments[0]};
  // The default output stays in the input's folder. An input already named "art.xb" comes to
  // itself here; ConvertFile refuses that pair before it writes.
  options.outputs = {arguments.size() == 2 ? arguments[1] : XbName(arguments[0])};
}
