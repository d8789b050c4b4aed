// Every program's --help and the manual page made from it: what it does, its keys or
// tile names and SAUCE records, its exit status and examples, and only the options it
// has use for, laid out so that every description reaches the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

struct HelpCase {
  const char* name;
  const char* program;
  const char* page;                // the manual page the build writes, under the build folder
  std::vector<std::string> says;   // in --help, each
  std::vector<std::string> lists;  // its .SS lists, each in the page
  bool shows_screens;              // takes the display options
};

// clang-format off
const HelpCase Cases[] = {
    {"vistrel", XB_VISTREL_BIN, "/viewer/vistrel.1",
     {"\n  P ", "\n  F ", "\n  I ", "\n  X ", "\n  PgUp, PgDn ", "\n  Home, End ", "\n  Esc ",
      "\n  Ctrl+Home, Ctrl+End ", "\n  0 ", "\n  1 ", "\n  255 ", "vistrel --check --json",
      "--keys=LIST", "--format=ans|bin|adf"},
     {"Keys at the menu:", "Keys on the I and X screens", "Exit status:"}, true},
    {"quiltor", XB_QUILTOR_BIN, "/quiltor/quiltor.1",
     {"BaseName00.BIN", "BaseName10.BIN", "BaseName01.BIN", "differs from it only in the case",
      "SAUCE trailer", "file type x 2", "\n  0 ", "\n  1 ", "\n  2 ", "quiltor SCREEN 160"},
     {"Tile names:", "SAUCE records:", "Exit status:"}, false},
    {"morphan", XB_MORPHAN_BIN, "/morphan/morphan.1",
     {"SAUCE trailer", "\n  0 ", "\n  1 ", "\n  2 ", "morphan ART.ADF ART.XB"},
     {"SAUCE records:", "Exit status:"}, false},
    {"xb2png", XB_XB2PNG_BIN, "/xb2png/xb2png.1",
     {"iCE flag", "letter", "\n  0 ", "\n  1 ", "\n  2 ", "\n  255 ", "--blink-hidden",
      "--lines=FIRST:COUNT", "-o DIR", "xb2png -o pngs"},
     {"Inputs:", "SAUCE records:", "Exit status:"}, false},
    {"ans2xb", XB_ANS2XB_BIN, "/ans2xb/ans2xb.1",
     {"TInfo", "font name", "comment block", "\n  0 ", "\n  1 ", "\n  2 ", "--max-cells=N",
      "-o DIR", "ans2xb -o xbins"},
     {"SAUCE records:", "Exit status:"}, false},
};
// clang-format on

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

// The lines from the one after `heading` up to the next empty line.
std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& heading) {
  std::vector<std::string> block;
  bool in = false;
  for (const std::string& line : lines) {
    if (in && line.empty()) break;
    if (in) block.push_back(line);
    if (line == heading) in = true;
  }
  return block;
}

// The layout the manual page's generator reads: an item two spaces in, its description at
// column 24 on its line or on the next, each further line of it at column 24.
::testing::AssertionResult LaidOutInColumns(const std::vector<std::string>& block) {
  if (block.empty()) return ::testing::AssertionFailure() << "no lines";
  for (const std::string& line : block) {
    const bool further = line.find_first_not_of(' ') == 24;
    const bool item = line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ';
    // An item's text ends at its first two spaces; its description, if on its line, then
    // starts at column 24.
    const size_t gap = line.find("  ", 2);
    const bool placed = gap == std::string::npos || line.find_first_not_of(' ', gap) == 24;
    if (!further && !(item && placed)) {
      return ::testing::AssertionFailure() << "out of its column: \"" << line << "\"";
    }
    if (line.size() > 80) return ::testing::AssertionFailure() << "past 80 columns: " << line;
  }
  return ::testing::AssertionSuccess();
}

class HelpTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpTest, SaysWhatTheProgramDoesAndLaysItOutForItsPage) {
  const HelpCase& c = GetParam();
  const RunResult help = RunProgram({c.program, "--help"});
  ASSERT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out.rfind("Usage: " + std::string(c.name) + " ", 0), 0u) << help.out;
  for (const std::string& text : c.says) {
    EXPECT_NE(help.out.find(text), std::string::npos) << "\"" << text << "\" in\n" << help.out;
  }
  const std::vector<std::string> lines = SplitLines(help.out);
  for (const char* heading : {"Options:", "Examples:"}) {
    EXPECT_TRUE(LaidOutInColumns(Block(lines, heading))) << heading;
  }
  for (const std::string& list : c.lists) {
    std::string heading;
    for (const std::string& line : lines) {
      if (line.rfind(list, 0) == 0 && line.back() == ':') heading = line;
    }
    EXPECT_TRUE(LaidOutInColumns(Block(lines, heading))) << list;
  }
  for (const char* display : {"--display", "--keys", "--snapshot", "--terminal-"}) {
    EXPECT_EQ(help.out.find(display) != std::string::npos, c.shows_screens) << display;
  }
}

// A converter has no screen: the display options are refused, as any other it lacks.
TEST_P(HelpTest, OnlyAProgramWithAScreenTakesTheDisplayOptions) {
  const HelpCase& c = GetParam();
  if (c.shows_screens) GTEST_SKIP() << "the viewer takes them";
  const RunResult run = RunProgram({c.program, "--display=none", "a", "b"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("Unknown option --display"), std::string::npos) << run.err;
}

// The page help2man wrote at build time, as the roff it is: each section, each list
// under its heading, and every option and example a tagged paragraph with its text,
// never one whose description the generator could not place (.HP, .IP).
TEST_P(HelpTest, TheManualPageHasEverySectionAndEveryDescription) {
  const HelpCase& c = GetParam();
  const std::string path = std::string(XB_BUILD_DIR) + c.page;
  if (!FileExists(path)) GTEST_SKIP() << "no manual page at " << path << " (no help2man)";
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  const std::string page(bytes.begin(), bytes.end());
  for (const char* section : {".SH DESCRIPTION\n", ".SH OPTIONS\n", ".SH EXAMPLES\n"}) {
    EXPECT_NE(page.find(section), std::string::npos) << section;
  }
  for (const std::string& list : c.lists) {
    EXPECT_NE(page.find(".SS \"" + list), std::string::npos) << list;
  }
  EXPECT_NE(page.find(".TP\n\\fB\\-\\-heap\\fR=\\fI\\,BYTES\\/\\fR\nthe heap"), std::string::npos);
  const std::vector<std::string> lines = SplitLines(page);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i], ".HP") << "line " << i;
    EXPECT_NE(lines[i], ".IP") << "line " << i;
    if (lines[i] == ".TP") {
      ASSERT_LT(i + 2, lines.size());
      EXPECT_NE(lines[i + 1][0], '.') << "line " << i + 1;
      EXPECT_NE(lines[i + 2][0], '.') << "an item without its text at line " << i + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, HelpTest, ::testing::ValuesIn(Cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
