// The terminal front end in a private tmux server: the report and menu on the pane,
// the picture in 24-bit colour, every row of a screen taller than the pane reachable,
// and the terminal given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <sstream>

#include "frontend/frontend_tools.h"
#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

// 80x25 cells, one cell of attribute 1Fh at the top left; palette entry 1 is a colour
// no default palette has, so seeing it proves the picture's DAC colours are used.
std::vector<uint8_t> PictureWithOwnPalette() {
  TestPicture picture;
  picture.width = 80;
  picture.height = 25;
  picture.flags = PaletteFlag;
  picture.palette.assign(48, 0);
  picture.palette[3] = 63;  // entry 1: red 63, green 0, blue 32
  picture.palette[5] = 32;
  for (int i = 0; i < 80 * 25; ++i) {
    picture.image.push_back('#');
    picture.image.push_back(i == 0 ? 0x1F : 0x07);
  }
  return XbinBytes(picture);
}

class TerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!ToolAvailable("tmux")) GTEST_SKIP() << "tmux is not installed";
    picture_file = dir.File("own.xb");
    WriteWholeFile(picture_file, PictureWithOwnPalette());
  }

  // The viewer in a pane, in 24-bit colour and a UTF-8 locale; afterwards the shell
  // reports its exit code and the terminal's settings, and keeps the pane open.
  void Start(TmuxSession& tmux, const std::string& file, int columns = 100, int rows = 40) {
    const std::string command = "COLORTERM=truecolor LC_ALL=C.UTF-8 " +
                                std::string(XB_VISTREL_BIN) + " --display=terminal " +
                                ShellQuote(file) + "; echo EXIT=$?; stty -a; exec sleep 600";
    ASSERT_TRUE(StartTmux(tmux, command, columns, rows));
  }

  void Keys(const std::string& keys) { Tmux(session, {"send-keys", "-t", "t", keys}); }

  // Waits for the exit line; checks the code and that echo and canonical input are back.
  void ExpectEnded(const TmuxSession& tmux, const std::string& exit_line) {
    const std::string pane = WaitForPane(tmux, "echoke", false);
    EXPECT_NE(pane.find(exit_line), std::string::npos) << pane;
    std::istringstream words(pane.substr(pane.find("EXIT=")));
    bool echo = false, icanon = false, isig = false;
    for (std::string word; words >> word;) {
      echo = echo || word == "echo";
      icanon = icanon || word == "icanon";
      isig = isig || word == "isig";
    }
    EXPECT_TRUE(echo && icanon && isig) << pane;
  }

  TempDir dir;
  std::string picture_file;
  TmuxSession session;
};

TEST_F(TerminalTest, ReportMenuPictureColoursAndEscEsc) {
  Start(session, picture_file);
  const std::string menu = WaitForPane(session, "All other keys quit", false);
  EXPECT_NE(menu.find("XBIN checks out ok..."), std::string::npos) << menu;
  EXPECT_NE(menu.find("Display: <P>alette, <F>ont, <I>magedata, <X>BIN, All other keys quit :"),
            std::string::npos)
      << menu;
  EXPECT_NE(menu.find("───────"), std::string::npos) << "code page 437 separator";

  Keys("x");
  // Colour 15 of that palette is black; the background is entry 1.
  const std::string picture = WaitForPane(session, "48;2;255;0;130m#", true);
  EXPECT_NE(picture.find("38;2;0;0;0m"), std::string::npos) << picture;
  EXPECT_NE(picture.find("48;2;255;0;130m#"), std::string::npos) << picture;

  Keys("Escape");
  WaitForPane(session, "All other keys quit", false);
  Keys("Escape");
  ExpectEnded(session, "EXIT=0");
  // The last screen stays readable above the shell's lines.
  const std::string after = WaitForPane(session, "EXIT=", false);
  EXPECT_LT(after.find("Freeing memory..."), after.find("EXIT=0")) << after;
}

// 80 x 50 cells in an 8-line font, so the screen has 50 rows and the viewer itself
// never scrolls; each line starts with its number.
std::vector<uint8_t> FiftyRowPicture() {
  TestPicture picture;
  picture.width = 80;
  picture.height = 50;
  picture.fontsize = 8;
  picture.flags = FontFlag;
  picture.font.assign(8 * 256, 0x18);
  for (int line = 0; line < 50; ++line) {
    char label[8];
    std::snprintf(label, sizeof label, "L%02d", line);
    for (int column = 0; column < 80; ++column) {
      picture.image.push_back(column < 3 ? static_cast<uint8_t>(label[column]) : '.');
      picture.image.push_back(0x07);
    }
  }
  return XbinBytes(picture);
}

std::string Label(int line) {
  char label[16];
  std::snprintf(label, sizeof label, "L%02d", line);
  return label;
}

TEST_F(TerminalTest, EveryRowIsReachableAt80x24) {
  const std::string tall = dir.File("tall.xb");
  WriteWholeFile(tall, FiftyRowPicture());
  Start(session, tall, 80, 24);
  const std::string menu = WaitForPane(session, "All other keys quit :", false);
  EXPECT_NE(menu.find("Display: <P>alette, <F>ont, <I>magedata, <X>BIN, All other keys quit :"),
            std::string::npos)
      << menu;

  Keys("x");
  EXPECT_NE(WaitForPane(session, Label(23), false).find(Label(0)), std::string::npos);
  // Each Down brings the next row into view, to the last.
  for (int line = 24; line < 50; ++line) {
    Keys("Down");
    const std::string pane = WaitForPane(session, Label(line), false);
    ASSERT_NE(pane.find(Label(line)), std::string::npos) << pane;
  }
  // Shift+Up pans back by hand, Shift+Down forward again; neither reaches the viewer.
  Keys("S-Up");
  EXPECT_NE(WaitForPane(session, Label(25), false).find(Label(25)), std::string::npos);
  Keys("S-Down");
  const std::string back = WaitForPane(session, "L49", false);
  EXPECT_EQ(back.find(Label(25)), std::string::npos) << back;
  Keys("Escape");
  WaitForPane(session, "All other keys quit", false);
  Keys("Escape");
  ExpectEnded(session, "EXIT=0");
}

TEST_F(TerminalTest, ArrowKeyAtTheMenuEndsTheRun) {
  Start(session, picture_file);
  WaitForPane(session, "All other keys quit", false);
  Keys("Up");
  ExpectEnded(session, "EXIT=0");
}

TEST_F(TerminalTest, CtrlCIsCtrlBreakAndGivesTheTerminalBack) {
  Start(session, picture_file);
  WaitForPane(session, "All other keys quit", false);
  Keys("C-c");
  ExpectEnded(session, "EXIT=255");
  EXPECT_NE(WaitForPane(session, "^C", false).find("^C"), std::string::npos);
}

TEST_F(TerminalTest, FatalErrorStaysOnScreenAndGivesTheTerminalBack) {
  const std::string bad = dir.File("bad.xb");
  WriteWholeFile(bad, {'N', 'O', 'T', ' ', 'X', 'B', 'I', 'N', 0, 0, 0, 0});
  Start(session, bad);
  ExpectEnded(session, "EXIT=1");
  EXPECT_NE(
      WaitForPane(session, "Execution aborted.", false).find("Vistrel V1.00.  Execution aborted."),
      std::string::npos);
}

// A name that would retitle the pane if it acted: the report on the screen shows it as
// the console does, its UTF-8 letter as the code page 437 one, its controls as glyphs.
TEST_F(TerminalTest, ANameIsShownNeverObeyed) {
  const std::string name = dir.File("caf\xc3\xa9\x1b]2;owned\x07.xb");
  WriteWholeFile(name, PictureWithOwnPalette());
  Start(session, name);
  const std::string menu = WaitForPane(session, "All other keys quit", false);
  EXPECT_NE(menu.find("caf\u00e9\u2190]2;owned\u2022.xb)..."), std::string::npos) << menu;
  EXPECT_NE(Tmux(session, {"display-message", "-p", "-t", "t", "#{pane_title}"}).out, "owned\n");
  Keys("Escape");
  ExpectEnded(session, "EXIT=0");
}

TEST_F(TerminalTest, EndingSignalsGiveTheTerminalBack) {
  struct Case {
    int signal_number;
    const char* exit_line;
  };
  for (const Case& c : {Case{SIGTERM, "EXIT=143"}, Case{SIGHUP, "EXIT=129"}}) {
    SCOPED_TRACE(c.exit_line);
    TmuxSession tmux;
    Start(tmux, picture_file);
    WaitForPane(tmux, "All other keys quit", false);
    const pid_t viewer = PaneChild(tmux);
    ASSERT_GT(viewer, 0);
    ASSERT_EQ(kill(viewer, c.signal_number), 0);
    ExpectEnded(tmux, c.exit_line);
  }
}

}  // namespace
