/*
 * Turns the command line into Xb2png.Options, ending with two lists, inputs and outputs, that pair
 * up by position. ParseCommandLine hands the options to TakeOption, which checks each value and
 * stores it. The arguments left over are then read in one of two ways: with -o they are all inputs
 * and the output names are made from them, otherwise they are one input and perhaps its output. A
 * command line that fits neither ends the program through Reject, before anything is rendered.
 */
#include "xb2png/options.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_line.h"
#include "common/output_file.h"
#include "common/outside_text.h"
#include "common/runtime.h"
#include "xb2png/xb2png_state.h"

namespace {

constexpr const char* Usage =
    "xb2png [options] INPUT [OUTPUT]\n"
    "  or:  xb2png [options] -o DIR INPUT...";

constexpr const char* AboutText =
    "Renders every cell of a picture into a 16-colour PNG, pixel for pixel as the\n"
    "viewer's X screen shows it. OUTPUT defaults to INPUT.png; - is standard output\n"
    "(the messages then go to standard error). With -o DIR each INPUT goes into\n"
    "DIR/INPUT.png (DIR made when missing); two INPUTs that come to one output are\n"
    "refused before anything is written. A PNG file is written whole or not at all,\n"
    "and never over its INPUT. One line a file: \"INPUT -> OUTPUT (W x H)\", or the\n"
    "INPUT, a colon and the message.\n"
    "\n"
    "Inputs:\n"
    "  XBIN                  checked as the viewer checks it\n"
    "  ADF                   read as morphan reads it\n"
    "  BIN                   a cell dump without a header, --width cells a line\n"
    "  ANSI art              read as ans2xb reads it: the same pixels as the PNG of\n"
    "                        the XBIN it writes\n"
    "\n"
    "The kind comes from the content (the XBIN id), else from a SAUCE record of\n"
    "character data (ANSI), else from the name: an extension of .adf or .bin, or for\n"
    "ANSI any of .ans, .asc, .diz, .nfo, .pcb, .ams, .mus and .txt; or from --format.\n"
    "\n"
    "SAUCE records:\n"
    "  BIN and ANSI          the record counts: its iCE flag draws attribute bit 7 as\n"
    "                        bright backgrounds (--ice to force it), its 9-dot letter\n"
    "                        spacing gives 9-dot characters (--dots overrides it),\n"
    "                        its width is the picture's (--width overrides it); a\n"
    "                        BIN's cells stop where the record's file size says, when\n"
    "                        that is neither 0 nor past the trailer\n"
    "  XBIN                  the picture's own blink flag counts; its record is not\n"
    "                        read\n"
    "  trailer               the SAUCE trailer is never part of the picture\n"
    "\n"
    "Exit status:\n"
    "  0                     every INPUT rendered\n"
    "  1                     a bad command line, an -o folder that cannot be made, or\n"
    "                        an INPUT that cannot be rendered (missing, unreadable,\n"
    "                        invalid, empty, over 2 GiB, or beyond the memory:\n"
    "                        \"Insufficient memory\")\n"
    "  2                     an OUTPUT that cannot be written (a full disk, a\n"
    "                        file-size limit, a device that refuses it)\n"
    "  255                   Ctrl-C\n"
    "\n"
    "With -o the status is the worst of all the files.\n";

constexpr const char* ExamplesText =
    "  xb2png art.xb         art.xb.png\n"
    "  xb2png art.xb big.png --scale=2\n"
    "                        every pixel 2 x 2\n"
    "  xb2png --lines=0:50 tall.xb top.png\n"
    "                        the first 50 lines only\n"
    "  xb2png --width=160 art.bin\n"
    "                        a BIN 160 cells wide\n"
    "  xb2png -o pngs *.xb *.adf\n"
    "                        a whole folder, one line a file\n"
    "  xb2png art.xb - | display -\n"
    "                        to a pipe\n";

// Each description at column 24, as the run time's options text has them.
constexpr const char* OptionsText =
    "  -o DIR                each INPUT into DIR/INPUT.png\n"
    "  --format=xb|adf|bin|ans\n"
    "                        the kind of every input\n"
    "  --width=N             cells a line of a BIN or ANSI (default from its SAUCE\n"
    "                        record, else 80)\n"
    "  --max-cells=N         the most cells an ANSI picture may have (default\n"
    "                        8388608)\n"
    "  --dots=8|9            dots a character (default from an ANSI or BIN SAUCE\n"
    "                        record, else 8)\n"
    "  --ice                 attribute bit 7 as bright backgrounds, whatever the\n"
    "                        picture or its SAUCE record says\n"
    "  --blink-hidden        blinking cells in the phase that hides them\n"
    "  --scale=N             every pixel N x N, 1 to 16 (default 1)\n"
    "  --lines=FIRST:COUNT   COUNT picture lines from line FIRST (counted from 0)\n"
    "  --jobs=N              threads, 1 to 256 (default one a core); a picture of at\n"
    "                        most a megabyte of pixel rows takes one\n"
    "  --memory=SIZE         the memory rendering may take: the bands of rows and the\n"
    "                        threads, fewer and smaller as it requires (default 256M;\n"
    "                        K, M, G: 1024, 1024^2, 1024^3 bytes); an ANSI picture's\n"
    "                        cells count against it\n"
    "  --fast                deflate at level 1, the rows unfiltered: quicker, for a\n"
    "                        PNG often twice as large or more\n";

// A whole decimal number from `low` to `high`; false when the text is not one.
bool NumberIn(const std::string& text, int64_t low, int64_t high, int64_t& value) {
  // Zero is accepted here without asking ParsePositiveOption, because FIRST in --lines counts from
  // 0. The range still decides: --scale=0 gets past this test and fails against the lower limit 1.
  if (text == "0") {
    value = 0;
  } else if (!ParsePositiveOption(text, value)) {
    return false;
  }
  // `value` holds the number even when it is out of range, so the result must be checked before
  // the number is relied on.
  return value >= low && value <= high;
}

// A number of bytes, with K, M or G for 1024, 1024^2 or 1024^3 of them.
bool TakeSize(const std::string& text, int64_t& bytes) {
  // The empty text is tested first because back() must not be called on it. The suffix must be a
  // capital; with any other last character the whole text goes to the number parser.
  const size_t unit = text.empty() ? std::string::npos : std::string_view("KMG").find(text.back());
  // The position in "KMG" gives the power of 1024: K is 0 and shifts by 10, M by 20, G by 30. For
  // 256M the count is 256 and the result 256 x 2^20 = 268435456.
  const int shift = unit == std::string::npos ? 0 : 10 * static_cast<int>(unit + 1);
  int64_t count = 0;
  // The limit on the count keeps the shifted result at 2^62 or less, inside int64_t. With M the
  // shift is 20, so counts up to 2^42 pass. Testing after the shift would be too late, as the
  // overflow would already have happened.
  if (!ParsePositiveOption(shift == 0 ? text : text.substr(0, text.size() - 1), count) ||
      count > (int64_t{1} << (62 - shift))) {
    return false;
  }
  bytes = count << shift;
  return true;
}

bool TakeLines(const std::string& text, Xb2pngOptions& options) {
  const size_t colon = text.find(':');
  int64_t first = 0;
  int64_t count = 0;
  // The order matters: the colon is tested first, so the substr calls run only with a real
  // position.
  if (colon == std::string::npos || !NumberIn(text.substr(0, colon), 0, 65535, first) ||
      !NumberIn(text.substr(colon + 1), 1, 65536, count)) {
    return false;
  }
  options.lines_given = true;
  options.first_line = static_cast<uint32_t>(first);
  options.line_count = static_cast<uint32_t>(count);
  return true;
}

// The names are matched exactly, in lower case; for another text the format stays as it was.
bool TakeFormat(const std::string& text, Xb2pngOptions& options) {
  if (text == "xb") options.format = InputFormat::Xbin;
  else if (text == "adf") options.format = InputFormat::Adf;
  else if (text == "bin") options.format = InputFormat::Bin;
  else if (text == "ans") options.format = InputFormat::Ansi;
  else return false;
  return true;
}

// Returns true when the name is one of this program's, even if its value is bad; `problem` then
// says what is wrong. False means that the name is not known here. The short option arrives with
// its dash, as "-o", and the long ones without theirs.
bool TakeOption(const std::string& name, bool has_value, const std::string& value,
                std::string& problem) {
  Xb2pngOptions& options = Xb2png.Options;
  if (name == "-o") {
    // An empty folder has to be refused here, because an empty output_dir later means that -o was
    // not given.
    if (value.empty()) problem = "-o needs a folder";
    options.output_dir = value;
    return true;
  }
  if (name == "ice" || name == "blink-hidden" || name == "fast") {
    // A switch given a value is still set, but the problem is reported as well.
    if (has_value) problem = "--" + name + " takes no value";
    (name == "ice" ? options.ice : name == "fast" ? options.fast : options.blink_hidden) = true;
    return true;
  }
  // This list and the branches below must agree. The last branch takes whatever is left, at
  // present jobs, so a name added here without its own branch would be read as a number of
  // threads.
  if (name != "format" && name != "width" && name != "dots" && name != "scale" && name != "lines" &&
      name != "jobs" && name != "max-cells" && name != "memory") {
    return false;
  }
  if (!has_value) {
    problem = "--" + name + " needs a value";
    return true;
  }
  // Number branches store the result before `ok` is looked at, so --dots=7 puts 7 into the
  // options; the problem set at the end is what refuses it.
  int64_t number = 0;
  bool ok = false;
  if (name == "format") {
    ok = TakeFormat(value, options);
  } else if (name == "lines") {
    ok = TakeLines(value, options);
  } else if (name == "width") {
    ok = NumberIn(value, 1, 65535, number);
    options.bin_width = static_cast<int>(number);
  } else if (name == "memory") {
    ok = TakeSize(value, options.memory);
  } else if (name == "max-cells") {
    // Unlike the other plain numbers, this one has no upper limit of its own here.
    ok = ParsePositiveOption(value, number);
    options.max_cells = static_cast<uint64_t>(number);
  } else if (name == "dots") {
    ok = NumberIn(value, 8, 9, number);
    options.dots = static_cast<int>(number);
  } else if (name == "scale") {
    ok = NumberIn(value, 1, 16, number);
    options.scale = static_cast<int>(number);
  } else {
    ok = NumberIn(value, 1, 256, number);
    options.jobs = static_cast<int>(number);
  }
  if (!ok) problem = BadOptionValue(name, value);
  return true;
}

constexpr OptionGroup Xb2pngOptionGroup{OptionsText, TakeOption, "o"};

// As the run time refuses a bad option: on standard error, exit code 1. The problem
// may name inputs.
[[noreturn]] void Reject(const std::string& problem) {
  std::fprintf(stderr, "%s\nUsage: %s\n", ShownName(problem).c_str(), Usage);
  ExitProgram(1);
}

// Drops the input's folders but keeps its extension: art/a.xb with folder pngs gives
// pngs/a.xb.png, so a.xb and a.adf do not clash. x/a.xb and y/a.xb do come to one name, which the
// caller has to catch.
std::string PngNameInFolder(const std::string& folder, const std::string& input) {
  const size_t slash = input.find_last_of('/');
  const std::string base = slash == std::string::npos ? input : input.substr(slash + 1);
  return folder + "/" + base + ".png";
}

}  // namespace

// On return there is at least one input, and outputs[i] belongs to inputs[i]; main relies on both
// when it looks at the first output and renders by index. The outputs are appended in the folder
// case, so that list has to be empty at the call.
void ParseXb2pngCommandLine(int argc, char** argv) {
  ParseCommandLine(argc, argv, ProgramHelp{Usage, AboutText, ExamplesText}, &Xb2pngOptionGroup);
  Xb2pngOptions& options = Xb2png.Options;
  std::vector<std::string> arguments;
  // ParamStr counts from 1, so the loop includes ParamCount() itself.
  for (int n = 1; n <= ParamCount(); ++n) arguments.push_back(ParamStr(n));
  if (!options.output_dir.empty()) {
    options.inputs = arguments;
    if (options.inputs.empty()) Reject("No input given");
    for (const std::string& input : options.inputs) {
      options.outputs.push_back(PngNameInFolder(options.output_dir, input));
    }
    // Checked over the whole list before any rendering, since inputs from different folders can
    // come to the same name in DIR. An empty string means no clash.
    const std::string shared = SharedOutputProblem(options.inputs, options.outputs, "rendered");
    if (!shared.empty()) Reject(shared);
    return;
  }
  if (arguments.empty() || arguments.size() > 2) Reject("Give one INPUT and at most one OUTPUT");
  options.inputs = {arguments[0]};
  // A second argument is taken as it stands, so "-" reaches main, which then sends its messages to
  // standard error. Without one, art.xb gives art.xb.png beside the input.
  options.outputs = {arguments.size() == 2 ? arguments[1] : arguments[0] + ".png"};
}
