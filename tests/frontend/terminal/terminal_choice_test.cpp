// What the terminal front end chooses on a pseudo-terminal the test answers for: the
// protocol from the terminal's answers (cells, soon, when it answers nothing) and the
// colour depth from the environment.
#include <gtest/gtest.h>

#include <set>

#include "frontend/image_match.h"
#include "frontend/terminal/pty_terminal.h"
#include "support/test_support.h"
#include "viewer/xbin_fixture.h"

namespace {

constexpr const char* MenuEnd = "All other keys quit";

class TerminalChoiceTest : public testing::Test {
 protected:
  void SetUp() override {
    picture_file = dir.File("plain.xb");
    WriteWholeFile(picture_file, XbinBytes(PatternPicture(80, 25)));
  }

  bool Start(PtyProgram& viewer, const std::vector<std::string>& env) {
    return StartOnPty(viewer, {XB_VISTREL_BIN, "--display=terminal", picture_file}, env, 90, 50,
                      1440, 800);
  }

  TempDir dir;
  std::string picture_file;
};

TEST_F(TerminalChoiceTest, TheTerminalsAnswerChoosesTheProtocol) {
  struct Case {
    const char* name;
    std::string answer;  // empty: the terminal stays silent
    std::string drawn;   // what the screen is then drawn with
  };
  const Case cases[] = {
      {"silent", "", "38;5;"},
      {"device attributes without sixel", "\x1b[?62;22c", "38;5;"},
      {"sixel", "\x1b[?62;4;22c", "\x1bP0;1;0q"},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", "\x1b_Ga=T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyProgram viewer;
    ASSERT_TRUE(Start(viewer, {"TERM=xterm-256color"}));
    ASSERT_TRUE(ReadPtyUntil(
        viewer, [](const std::string& out) { return Contains(out, "\x1b[c"); }, 5000))
        << "the device attributes were asked for";
    if (!c.answer.empty()) TypeOnPty(viewer, c.answer);
    // A silent terminal is given up on at the query's own deadline: the screen comes
    // with nothing typed, where a viewer that waited for an answer would never draw.
    EXPECT_TRUE(ReadPtyUntil(
        viewer, [&](const std::string& out) { return Contains(out, c.drawn); }, 5000));
    const bool image =
        Contains(viewer.output, "\x1bP0;1;0q") || Contains(viewer.output, "\x1b_Ga=T");
    EXPECT_EQ(image, c.drawn[0] == 0x1b);
    TypeOnPty(viewer, "\x1b");
    EXPECT_EQ(WaitPtyProgram(viewer, 10), 0);
  }
}

// Symbols: the graphics screens with chafa's block symbols (more shapes than the half
// block of cells), the text screens still as cells, and no image anywhere.
TEST_F(TerminalChoiceTest, SymbolsDrawGraphicsScreensWithBlockSymbols) {
  const std::string own_palette = dir.File("palette.xb");
  WriteWholeFile(own_palette, CustomFontPicture());
  PtyProgram viewer;
  ASSERT_TRUE(StartOnPty(
      viewer, {XB_VISTREL_BIN, "--display=terminal", "--terminal-graphics=symbols", own_palette},
      {"TERM=xterm-256color"}, 100, 40, 0, 0));
  ASSERT_TRUE(ReadPtyUntil(
      viewer, [](const std::string& out) { return Contains(out, MenuEnd); }, 5000));
  const size_t menu_end = viewer.output.size();
  TypeOnPty(viewer, "p");
  // Block elements are U+2580 to U+259F: E2 96 80 to E2 96 9F in UTF-8.
  std::set<std::string> shapes;
  ReadPtyUntil(
      viewer,
      [&](const std::string& out) {
        for (size_t at = out.find("\xe2\x96", menu_end); at != std::string::npos;
             at = out.find("\xe2\x96", at + 3)) {
          shapes.insert(out.substr(at, 3));
        }
        return shapes.size() >= 4;
      },
      5000);
  EXPECT_GE(shapes.size(), 4u) << "block symbols of several shapes";
  TypeOnPty(viewer, "\x1b\x1b");
  EXPECT_EQ(WaitPtyProgram(viewer, 10), 0);
  EXPECT_FALSE(Contains(viewer.output, "\x1bP0;1;0q") || Contains(viewer.output, "\x1b_Ga=T"));
}

TEST_F(TerminalChoiceTest, TwentyFourBitColourOnlyWhereTheEnvironmentDeclaresIt) {
  struct Case {
    std::vector<std::string> env;
    bool true_colour;
  };
  const Case cases[] = {{{"TERM=xterm-256color"}, false},
                        {{"TERM=xterm-256color", "COLORTERM=truecolor"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env.back());
    PtyProgram viewer;
    ASSERT_TRUE(Start(viewer, c.env));
    ASSERT_TRUE(ReadPtyUntil(
        viewer, [](const std::string& out) { return Contains(out, MenuEnd); }, 5000));
    TypeOnPty(viewer, "\x1b");
    EXPECT_EQ(WaitPtyProgram(viewer, 10), 0);
    const bool direct = Contains(viewer.output, "38;2;") || Contains(viewer.output, "48;2;");
    EXPECT_EQ(direct, c.true_colour);
    EXPECT_EQ(Contains(viewer.output, "38;5;"), !c.true_colour);
  }
}

}  // namespace
