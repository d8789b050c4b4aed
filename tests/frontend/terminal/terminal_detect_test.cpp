// What the environment and the terminal's answers say the terminal shows.
#include <gtest/gtest.h>

#include "frontend/terminal/terminal_detect.h"

namespace {

// A declaration counts by its value: COLORTERM=yes leaves 256 colours where truecolor and 24bit
// raise the depth. VTE_VERSION=7006 is enough with no COLORTERM at all, and so is the name
// xterm-direct.
TEST(TerminalDetectTest, ColourDepthIsTrueColourOnlyWhereDeclared) {
  struct Case {
    std::vector<std::string> environment;
    ColourDepth depth;
  };
  const Case cases[] = {
      {{"TERM=xterm-256color"}, ColourDepth::Colours256},
      {{"TERM=xterm-256color", "COLORTERM=truecolor"}, ColourDepth::TrueColour},
      {{"TERM=xterm-256color", "COLORTERM=24bit"}, ColourDepth::TrueColour},
      {{"TERM=xterm-256color", "COLORTERM=yes"}, ColourDepth::Colours256},
      {{"TERM=xterm-direct"}, ColourDepth::TrueColour},
      {{"TERM=xterm-256color", "VTE_VERSION=7006"}, ColourDepth::TrueColour},
      {{"TERM=linux"}, ColourDepth::Colours16},
      {{"TERM=tmux-256color"}, ColourDepth::Colours256},
  };
  for (const Case& c : cases) {
    // The last entry is what tells most cases apart, as TERM is often the same.
    SCOPED_TRACE(c.environment.back());
    EXPECT_EQ(ColoursFromEnvironment(c.environment), c.depth);
  }
}

// Auto means that the environment does not decide. With the same TERM=xterm-256color,
// TERM_PROGRAM=iTerm.app does settle it, so the more specific variable must win over the general
// name.
TEST(TerminalDetectTest, EnvironmentSettlesTheProtocolOnlyForKnownTerminals) {
  struct Case {
    std::vector<std::string> environment;
    TerminalGraphics graphics;
  };
  const Case cases[] = {
      {{"TERM=xterm-kitty"}, TerminalGraphics::Kitty},
      {{"TERM=foot"}, TerminalGraphics::Sixel},
      {{"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, TerminalGraphics::Iterm},
      {{"TERM=linux"}, TerminalGraphics::Cells},
      {{"TERM=xterm-256color"}, TerminalGraphics::Auto},  // to be asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.back());
    EXPECT_EQ(GraphicsFromEnvironment(c.environment), c.graphics);
  }
}

// The input mixes replies with typed keys. A complete device attributes reply, ESC [ ? up to c,
// sets answered, and a 4 in its list sets sixel. Bytes that form no complete reply must come out
// in other, in the order they were typed.
TEST(TerminalDetectTest, RepliesAreReadOutAndKeysTypedMeanwhileKept) {
  struct Case {
    std::string bytes;
    bool answered, kitty, sixel;
    // Zero where no size was reported. The text area's reply names the height first, so
    // 4;800;1440t means a width of 1440 and a height of 800.
    int width, height, sixel_width, sixel_height;
    std::string other;
  };
  const Case cases[] = {
      {"\x1b_Gi=31;OK\x1b\\\x1b[4;800;1440t\x1b[?62;22c", true, true, false, 1440, 800, 0, 0, ""},
      {"\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;22c", true, false, true, 0, 0, 1000, 1000, ""},
      {"\x1b[?2;3;0;0S\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\\x1b[?1;2c", true, false, false, 0, 0, 0, 0,
       ""},
      {"q\x1b[?62;4", false, false, false, 0, 0, 0, 0, "q\x1b[?62;4"},  // not complete yet
      {"x\x1b[Ay\x1b[?64;4c", true, false, true, 0, 0, 0, 0, "x\x1b[Ay"},
      // Replies to what others asked: OSC to BEL, DCS, secondary attributes; dropped.
      {"\x1b]11;rgb:0/0/0\a\x1bP1$r0m\x1b\\\x1b[>1;10;0cq", false, false, false, 0, 0, 0, 0, "q"},
      // No reply is that long: it is kept as typed.
      {"\x1b_G" + std::string(5000, 'A') + "\x1b\\", false, false, false, 0, 0, 0, 0,
       "\x1b_G" + std::string(5000, 'A') + "\x1b\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    // New for each case, so that a flag or size set by one case cannot pass for the result of the
    // next.
    QueryReplies replies;
    std::string other;
    ParseQueryReplies(c.bytes, replies, other);
    EXPECT_EQ(replies.answered, c.answered);
    EXPECT_EQ(replies.kitty, c.kitty);
    EXPECT_EQ(replies.sixel, c.sixel);
    EXPECT_EQ(replies.text_pixel_width, c.width);
    EXPECT_EQ(replies.text_pixel_height, c.height);
    EXPECT_EQ(replies.sixel_max_width, c.sixel_width);
    EXPECT_EQ(replies.sixel_max_height, c.sixel_height);
    EXPECT_EQ(other, c.other);
  }
}

// TMUX or STY in the environment is enough to shorten the query, even when TERM names an ordinary
// xterm.
TEST(TerminalDetectTest, InsideTmuxAndScreenOnlyTheDeviceAttributesAreAsked) {
  struct Case {
    std::vector<std::string> environment;
    bool whole_query;
  };
  const Case cases[] = {
      {{"TERM=xterm-256color"}, true},
      {{"TERM=tmux-256color"}, false},
      {{"TERM=screen.xterm-256color"}, false},
      {{"TERM=xterm-256color", "TMUX=/tmp/tmux-0/default,1,0"}, false},
      {{"TERM=xterm-256color", "STY=1.pts-0.host"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.back());
    const std::string_view query = TerminalQuery(c.environment);
    // The device attributes request comes last in both forms. Terminals answer in order, so its
    // reply shows that no answer to an earlier request is still to come.
    EXPECT_EQ(query.substr(query.size() - 3), "\x1b[c");
    // The kitty request stands for the whole query here: it is present only in the long form.
    EXPECT_EQ(query.find("\x1b_G") != std::string_view::npos, c.whole_query);
  }
}

}  // namespace
