// The terminal front end in a private tmux server: the report and menu on the pane,
// the picture in 24-bit colour, every row of a screen taller than the pane reachable,
// and the terminal given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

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
  // tmux takes a kitty query for a title: none is sent inside it.
  EXPECT_EQ(Tmux(session, {"display-message", "-p", "-t", "t", "#{pane_title}"}).out.find("Gi="),
            std::string::npos);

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

// 80 x 120 cells in an 8-line font: a screen of 50 rows scrolled over 120 lines, each
// starting with its three-digit number.
std::vector<uint8_t> TallPicture() {
  TestPicture picture;
  picture.width = 80;
  picture.height = 120;
  picture.fontsize = 8;
  picture.flags = FontFlag;
  picture.font.assign(8 * 256, 0x18);
  for (int line = 0; line < 120; ++line) {
    char label[8];
    std::snprintf(label, sizeof label, "L%03d", line);
    for (int column = 0; column < 80; ++column) {
      picture.image.push_back(column < 4 ? static_cast<uint8_t>(label[column]) : '.');
      picture.image.push_back(0x07);
    }
  }
  return XbinBytes(picture);
}

std::string TallLabel(int line) {
  char label[16];
  std::snprintf(label, sizeof label, "L%03d", line);
  return label;
}

// The line numbers the pane shows.
std::set<int> LinesShown(const std::string& pane) {
  std::set<int> lines;
  for (size_t at = pane.find('L'); at != std::string::npos; at = pane.find('L', at + 1)) {
    int line = 0;
    if (std::sscanf(pane.c_str() + at, "L%3d", &line) == 1) lines.insert(line);
  }
  return lines;
}

// The pane once it differs from `before`, or after `seconds`.
std::string PaneAfterChange(const TmuxSession& tmux, const std::string& before, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::string pane;
  do {
    pane = Tmux(tmux, {"capture-pane", "-p", "-t", "t"}).out;
    if (pane != before) return pane;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return pane;
}

// PgDn pages by the rows the pane shows and then the picture by its screen, PgUp back
// the same way, so that every line comes into view in turn; End and Ctrl+End show the
// screen's last line.
TEST_F(TerminalTest, PagingInATerminalSmallerThanTheScreenPassesNoLine) {
  const std::string tall = dir.File("tall.xb");
  WriteWholeFile(tall, TallPicture());
  Start(session, tall, 80, 24);
  WaitForPane(session, "All other keys quit :", false);
  Keys("x");
  for (const char* key : {"PageDown", "PageUp"}) {
    SCOPED_TRACE(key);
    const std::string start = std::string(key) == "PageDown" ? TallLabel(0) : TallLabel(119);
    const std::string end = std::string(key) == "PageDown" ? TallLabel(119) : TallLabel(0);
    std::string pane = WaitForPane(session, start, false);
    std::set<int> seen = LinesShown(pane);
    for (int page = 0; page < 20 && pane.find(end) == std::string::npos; ++page) {
      Keys(key);
      pane = PaneAfterChange(session, pane, 5);
      const std::set<int> shown = LinesShown(pane);
      seen.insert(shown.begin(), shown.end());
    }
    EXPECT_EQ(seen.size(), 120u) << "the last pane:\n" << pane;
  }
  // End takes the picture to its last line and the view to the screen's; Ctrl+End (the
  // picture's right edge) the view to the screen's last line too.
  const struct {
    const char* key;
    int last_line;
  } ends[] = {{"End", 119}, {"C-End", 49}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.key);
    Keys("Home");
    const std::string home = WaitForPane(session, TallLabel(0), false);
    ASSERT_EQ(home.find(TallLabel(end.last_line)), std::string::npos) << home;
    Keys(end.key);
    const std::string shown = WaitForPane(session, TallLabel(end.last_line), false);
    EXPECT_NE(shown.find(TallLabel(end.last_line)), std::string::npos) << shown;
  }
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
  for (const Case& c :
       {Case{SIGTERM, "EXIT=143"}, Case{SIGHUP, "EXIT=129"}, Case{SIGABRT, "EXIT=134"}}) {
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

// The state letter of a process (R, S, T, ...), from /proc.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// A stop (Ctrl-Z, as a job control shell passes it on) gives the terminal back while the
// viewer is stopped; on SIGCONT it takes the terminal again and draws the whole screen
// anew, over what the shell wrote meanwhile.
TEST_F(TerminalTest, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  if (!ToolAvailable("bash")) GTEST_SKIP() << "bash is not installed";
  // An interactive shell, whose jobs can be stopped, that leaves the terminal's modes
  // alone while it waits for a line.
  ASSERT_TRUE(StartTmux(session, "PS1='$ ' bash --norc --noprofile --noediting -i", 100, 40));
  WaitForPane(session, "$", false);
  Keys("COLORTERM=truecolor LC_ALL=C.UTF-8 " + std::string(XB_VISTREL_BIN) +
       " --display=terminal " + ShellQuote(picture_file));
  Keys("Enter");
  WaitForPane(session, "All other keys quit", false);
  const pid_t viewer = PaneChild(session);
  ASSERT_GT(viewer, 0);
  std::string tty = Tmux(session, {"display-message", "-p", "-t", "t", "#{pane_tty}"}).out;
  tty = tty.substr(0, tty.find('\n'));
  const auto raw = [&] {
    const std::string stty = RunProgram({"/bin/stty", "-a", "-F", tty}).out;
    return stty.find("-icanon") != std::string::npos && stty.find("-echo ") != std::string::npos;
  };
  ASSERT_TRUE(raw());

  ASSERT_EQ(kill(viewer, SIGTSTP), 0);
  const std::string stopped = WaitForPane(session, "Stopped", false);
  ASSERT_NE(stopped.find("Stopped"), std::string::npos) << stopped;
  EXPECT_EQ(ProcessState(viewer), 'T');
  EXPECT_FALSE(raw());
  EXPECT_EQ(Tmux(session, {"display-message", "-p", "-t", "t", "#{cursor_flag}"}).out, "1\n");

  Keys("fg");
  Keys("Enter");
  std::string pane;
  for (int i = 0; i < 100; ++i) {
    pane = Tmux(session, {"capture-pane", "-p", "-t", "t"}).out;
    if (pane.find("Stopped") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(pane.find("Stopped"), std::string::npos) << pane;
  EXPECT_NE(pane.find("All other keys quit"), std::string::npos) << pane;
  EXPECT_TRUE(raw());
  Keys("Escape");
  // What is typed next is the shell's once the viewer is gone.
  for (int i = 0; i < 200 && kill(viewer, 0) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Keys("echo EXIT=$?; stty -a");
  Keys("Enter");
  ExpectEnded(session, "EXIT=0");
}

}  // namespace
