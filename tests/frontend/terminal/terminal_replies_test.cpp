// The terminal's replies on a pseudo-terminal the test answers for: answers that come
// after the query's deadline are no keys and never reach the shell that runs next, a
// terminal that was sent no kitty image is sent no kitty removal, and inside tmux and
// screen only what they answer themselves is asked.
#include <gtest/gtest.h>

#include "frontend/terminal/pty_terminal.h"
#include "support/test_support.h"
#include "viewer/xbin_fixture.h"

namespace {

constexpr const char* MenuEnd = "All other keys quit";
// What a kitty terminal answers, after the deadline: its acknowledgement starts with Esc
// and the graphics attributes end in S, which as keys would be Esc and F4.
constexpr const char* LateAnswers =
    "\x1b_Gi=31;OK\x1b\\\x1b[4;800;1440t\x1b[?2;0;1440;800S\x1b[?62;22c";

class TerminalRepliesTest : public testing::Test {
 protected:
  void SetUp() override {
    picture_file = dir.File("plain.xb");
    WriteWholeFile(picture_file, XbinBytes(PatternPicture(80, 25)));
  }

  // Waits for the query's device attributes request, then for the screen drawn in 256
  // colours, which comes only once the query's deadline has passed unanswered.
  static void MissTheDeadline(PtyProgram& program) {
    ASSERT_TRUE(ReadPtyUntil(
        program, [](const std::string& out) { return Contains(out, "\x1b[c"); }, 5000));
    ASSERT_TRUE(ReadPtyUntil(
        program, [](const std::string& out) { return Contains(out, "38;5;"); }, 5000));
  }

  TempDir dir;
  std::string picture_file;
};

TEST_F(TerminalRepliesTest, LateAnswersAreNoKeys) {
  PtyProgram viewer;
  ASSERT_TRUE(StartOnPty(viewer, {XB_VISTREL_BIN, "--display=terminal", picture_file},
                         {"TERM=xterm-256color"}, 90, 50, 0, 0));
  MissTheDeadline(viewer);
  TypeOnPty(viewer, LateAnswers);
  ASSERT_TRUE(ReadPtyUntil(
      viewer, [](const std::string& out) { return Contains(out, MenuEnd); }, 5000));
  // Still at the menu a while after the answers: they ended nothing.
  EXPECT_EQ(WaitPtyProgram(viewer, 1), -1) << "the late answers were taken for keys";
  TypeOnPty(viewer, "\x1b");
  EXPECT_EQ(WaitPtyProgram(viewer, 10), 0);
}

// A run that ends soon after the deadline waits for the late answers and drops them:
// the shell's next command reads only what is typed after the run.
TEST_F(TerminalRepliesTest, LateAnswersNeverReachTheShell) {
  const std::string bad = dir.File("bad.xb");
  WriteWholeFile(bad, {'N', 'O', 'T', ' ', 'X', 'B', 'I', 'N', 0, 0, 0, 0});
  const std::string script = std::string(XB_VISTREL_BIN) + " --display=terminal " + bad +
                             "; echo EXIT=$?; stty -icanon -echo min 0 time 10; cat -v; echo END";
  PtyProgram shell;
  ASSERT_TRUE(StartOnPty(shell, {"/bin/sh", "-c", script}, {"TERM=xterm-256color"}, 90, 50, 0, 0));
  MissTheDeadline(shell);
  TypeOnPty(shell, LateAnswers);
  ASSERT_TRUE(ReadPtyUntil(
      shell, [](const std::string& out) { return Contains(out, "EXIT=1"); }, 5000));
  // After the run the user types a line of their own.
  TypeOnPty(shell, "ls\n");
  EXPECT_EQ(WaitPtyProgram(shell, 10), 0);
  const std::string after = shell.output.substr(shell.output.find("EXIT=1"));
  EXPECT_TRUE(Contains(after, "ls")) << after;
  EXPECT_FALSE(Contains(after, "Gi=31")) << after;
  EXPECT_FALSE(Contains(after, "62;22c")) << after;
}

// The kitty removal only follows kitty images: the console (which is never asked) and a
// terminal that answered without kitty get none, on any screen or at the end.
TEST_F(TerminalRepliesTest, NoKittyRemovalWithoutKittyImages) {
  struct Case {
    const char* term;
    const char* answer;
    const char* drawn;  // what the menu is drawn with
    bool kitty;
  };
  const Case cases[] = {
      {"TERM=linux", "", MenuEnd, false},
      {"TERM=xterm-256color", "\x1b[?62;4;22c", "\x1bP", false},
      {"TERM=xterm-256color", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", "\x1b_Ga=T", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    PtyProgram viewer;
    ASSERT_TRUE(StartOnPty(viewer, {XB_VISTREL_BIN, "--display=terminal", picture_file}, {c.term},
                           90, 50, 1440, 800));
    TypeOnPty(viewer, c.answer);
    ASSERT_TRUE(ReadPtyUntil(
        viewer, [&](const std::string& out) { return Contains(out, c.drawn); }, 5000));
    // Every screen is drawn before its next key is read: the keys may come at once.
    TypeOnPty(viewer, "x");
    TypeOnPty(viewer, "\x1b\x1b");
    EXPECT_EQ(WaitPtyProgram(viewer, 10), 0);
    EXPECT_EQ(Contains(viewer.output, "\x1b_Ga=d"), c.kitty);
  }
}

TEST_F(TerminalRepliesTest, InsideTmuxAndScreenOnlyTheDeviceAttributesAreAsked) {
  const std::vector<std::string> environments[] = {
      {"TERM=tmux-256color", "TMUX=/tmp/tmux-0/default,1,0"},
      {"TERM=screen-256color", "STY=1.pts-0.host"},
      {"TERM=xterm-256color", "TMUX=/tmp/tmux-0/default,1,0"}};
  for (const std::vector<std::string>& environment : environments) {
    SCOPED_TRACE(environment.front());
    PtyProgram viewer;
    ASSERT_TRUE(StartOnPty(viewer, {XB_VISTREL_BIN, "--display=terminal", picture_file},
                           environment, 90, 50, 0, 0));
    ASSERT_TRUE(ReadPtyUntil(
        viewer, [](const std::string& out) { return Contains(out, "\x1b[c"); }, 5000));
    TypeOnPty(viewer, "\x1b[?1;2c");
    ASSERT_TRUE(ReadPtyUntil(
        viewer, [](const std::string& out) { return Contains(out, MenuEnd); }, 5000));
    TypeOnPty(viewer, "\x1b");
    EXPECT_EQ(WaitPtyProgram(viewer, 10), 0);
    EXPECT_FALSE(Contains(viewer.output, "\x1b_G")) << "the kitty query";
    EXPECT_FALSE(Contains(viewer.output, "\x1b[14t"));
    EXPECT_FALSE(Contains(viewer.output, "\x1b[?2;1S"));
  }
}

}  // namespace
