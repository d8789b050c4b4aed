// The menu as the user sees it on the console: prompts, echoes, the default-palette
// line, and shutdown, for every command and the keys that end the run.
#include <gtest/gtest.h>

#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

const std::string Prompt = "Display: <P>alette, <F>ont, <I>magedata, <X>BIN, All other keys quit : ";
const std::string Shutdown = "Closing XBIN...\nFreeing memory...\n";

// Standard output from the menu's first prompt on.
std::string MenuPart(const std::string& out) {
  const size_t at = out.find(Prompt);
  return at == std::string::npos ? std::string() : out.substr(at);
}

TestPicture SmallPicture(uint8_t flags) {
  TestPicture picture;
  picture.width = 4;
  picture.height = 2;
  picture.fontsize = 8;
  picture.flags = flags;
  if (flags & PaletteFlag) picture.palette.assign(48, 21);
  if (flags & FontFlag) picture.font.assign(8 * 256, 0x3C);
  if (flags & CompressFlag) {
    for (int line = 0; line < 2; ++line) AppendLiteralRuns(picture.image, PatternLine(line, 4));
  } else {
    for (int line = 0; line < 2; ++line) {
      const auto cells = PatternLine(line, 4);
      picture.image.insert(picture.image.end(), cells.begin(), cells.end());
    }
  }
  if (!(flags & FontFlag)) picture.fontsize = 16;
  return picture;
}

struct MenuCase {
  std::string name;
  uint8_t flags;
  std::string keys;
  std::string menu;  // expected output from the first prompt on
};

class MenuTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuTest, Transcript) {
  const MenuCase& c = GetParam();
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"), XbinBytes(SmallPicture(c.flags)));
  const RunResult run = RunVistrel(dir, {"--keys=" + c.keys, "t.xb"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(MenuPart(run.out), c.menu);
}

const std::string Esc = Utf8FromCp437("\x1b");

INSTANTIATE_TEST_SUITE_P(
    Viewer, MenuTest,
    ::testing::Values(
        MenuCase{"AllCommandsWithPaletteAndFont",
                 PaletteFlag | FontFlag | CompressFlag,
                 "p,esc,f,esc,i,esc,x,esc,q",
                 Prompt + "P\n" + Prompt + "F\n" + Prompt + "I\n" + Prompt + "X\n" + Prompt +
                     "Q\n" + Shutdown},
        MenuCase{"LowerCaseEchoesCapital", PaletteFlag | FontFlag, "x,esc,enter",
                 Prompt + "X\n" + Prompt + "\r\n" + Shutdown},
        MenuCase{"NoPaletteNoFont", 0, "p,f,space",
                 Prompt + "P\nDefault palette applies\n" + Prompt + "F\n" + Prompt + " \n" +
                     Shutdown},
        MenuCase{"ExtendedKeyQuits", 0, "up,x",
                 Prompt + Utf8FromCp437(std::string(1, '\0')) + "\n" + Shutdown},
        MenuCase{"EscQuits", CompressFlag, "esc", Prompt + Esc + "\n" + Shutdown}),
    [](const auto& case_info) { return case_info.param.name; });

}  // namespace
