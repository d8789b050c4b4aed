// The menu as the user sees it on the console: prompts, echoes, the default-palette
// line, and shutdown, for every command and the keys that end the run.
#include <gtest/gtest.h>

#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

const std::string Prompt =
    "Display: <P>alette, <F>ont, <I>magedata, <X>BIN, All other keys quit : ";
const std::string Shutdown = "Closing XBIN...\nFreeing memory...\n";

// Standard output from the menu's first prompt on.
std::string MenuPart(const std::string& out) {
  const size_t at = out.find(Prompt);
  // Without a prompt the result is empty and the comparison fails plainly; substr with npos would
  // throw instead.
  return at == std::string::npos ? std::string() : out.substr(at);
}

// Adds just the parts its flags ask for: 48 palette bytes are 16 colours of three, and the font
// has 8 bytes a character for 256 or 512 characters.
TestPicture SmallPicture(uint8_t flags) {
  TestPicture picture;
  picture.width = 4;
  picture.height = 2;
  picture.fontsize = 8;
  picture.flags = flags;
  if (flags & PaletteFlag) picture.palette.assign(48, 21);
  if (flags & FontFlag) picture.font.assign((flags & Chars512Flag) ? 8 * 512 : 8 * 256, 0x3C);
  if (flags & CompressFlag) {
    for (int line = 0; line < 2; ++line) AppendLiteralRuns(picture.image, PatternLine(line, 4));
  } else {
    for (int line = 0; line < 2; ++line) {
      const auto cells = PatternLine(line, 4);
      picture.image.insert(picture.image.end(), cells.begin(), cells.end());
    }
  }
  // The height of 8 belongs to the font stored above; a picture without one is given height 16.
  if (!(flags & FontFlag)) picture.fontsize = 16;
  return picture;
}

// The screens' headings, which the console also copies to standard output.
const std::string PaletteHeadings =
    JoinLines({"", "", "              XBIN PALETTE", "             --------------", "",
               "  0    1    2    3    4    5    6    7", "", "", "", "", "", "",
               "  8    9    10   11   12   13   14   15"});

std::string FontHeadings(int part) {
  std::vector<std::string> lines = {
      "                               XBIN Font (Part " + std::to_string(part) + ")",
      "                              --------------------", "",
      "    x> 0 1 2 3 4 5 6 7 8 9 A B C D E F    x> 0 1 2 3 4 5 6 7 8 9 A B C D E F"};
  const char* digits = "0123456789ABCDEF";
  for (int r = 0; r < 8; ++r) {
    // A label such as "0x" ends at column 6, and 36 spaces put the right half's label at column
    // 42, under the second "x>" of the heading.
    lines.push_back(std::string("    ") + digits[r] + "x" + std::string(36, ' ') + digits[8 + r] +
                    "x");
    // Glyph rows stand two text rows apart, which leaves a blank line after each label line.
    lines.push_back("");
  }
  return JoinLines(lines);
}

// The menu echoes Esc as the glyph of byte 27 in code page 437, written as UTF-8, not as a raw
// control byte.
const std::string Esc = Utf8FromCp437("\x1b");

struct MenuCase {
  std::string name;
  uint8_t flags;
  std::string keys;
  std::string menu;  // expected output from the first prompt on
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

// Runs the real program for each case and compares everything from the first prompt to the end, so
// an extra or missing line anywhere in the menu fails.
class MenuTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuTest, Transcript) {
  const MenuCase& c = GetParam();
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"), XbinBytes(SmallPicture(c.flags)));
  const RunResult run = RunVistrel(dir, {"--keys=" + c.keys, "t.xb"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(MenuPart(run.out), c.menu);
}

// In FontOf512InTwoParts the two Esc keys close the two parts, and the Esc echoed at the last
// prompt comes once the key list is used up. In NoPaletteNoFont, F prints nothing after its echo.
// In ExtendedKeyQuits the arrow's character 0 ends the run, so the x behind it gets no prompt.
INSTANTIATE_TEST_SUITE_P(
    Viewer, MenuTest,
    ::testing::Values(MenuCase{"AllCommandsWithPaletteAndFont",
                               PaletteFlag | FontFlag | CompressFlag, "p,esc,f,esc,i,esc,x,esc,q",
                               Prompt + "P\n" + PaletteHeadings + Prompt + "F\n" + FontHeadings(1) +
                                   Prompt + "I\n" + Prompt + "X\n" + Prompt + "Q\n" + Shutdown},
                      MenuCase{"FontOf512InTwoParts", FontFlag | Chars512Flag, "f,esc,esc",
                               Prompt + "F\n" + FontHeadings(1) + FontHeadings(2) + Prompt + Esc +
                                   "\n" + Shutdown},
                      MenuCase{"LowerCaseEchoesCapital", PaletteFlag | FontFlag, "x,esc,enter",
                               Prompt + "X\n" + Prompt + "\r\n" + Shutdown},
                      MenuCase{"NoPaletteNoFont", 0, "p,f,space",
                               Prompt + "P\nDefault palette applies\n" + Prompt + "F\n" + Prompt +
                                   " \n" + Shutdown},
                      MenuCase{"ExtendedKeyQuits", 0, "up,x",
                               Prompt + Utf8FromCp437(std::string(1, '\0')) + "\n" + Shutdown},
                      MenuCase{"EscQuits", CompressFlag, "esc", Prompt + Esc + "\n" + Shutdown}),
    [](const auto& case_info) { return case_info.param.name; });

}  // namespace
