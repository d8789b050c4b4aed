// Raw terminal bytes as BIOS keys.
#include <gtest/gtest.h>

#include "frontend/terminal/terminal_input.h"

// Found by lookup on BiosKey, so outside the anonymous namespace.
bool operator==(const BiosKey& a, const BiosKey& b) {
  // Both fields count: the arrows share ascii 0 and differ only in scan, while '#' has scan 0 and
  // is known by its ascii alone.
  return a.ascii == b.ascii && a.scan == b.scan;
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The int conversions
// make the bytes print as numbers, not characters: the up arrow shows as {0, 0x48}.
void PrintTo(const BiosKey& key, std::ostream* os) {
  *os << "{" << int{key.ascii} << ", 0x" << std::hex << int{key.scan} << "}";
}

namespace {

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<BiosKey> keys;
};

// Keeps only the key of each entry, so comparisons made through it say nothing about ctrl_break;
// CtrlCIsCtrlBreak checks that flag itself.
std::vector<BiosKey> Keys(const std::vector<ScriptedKey>& scripted) {
  std::vector<BiosKey> keys;
  for (const ScriptedKey& k : scripted) keys.push_back(k.key);
  return keys;
}

TEST(TerminalInputTest, BytesAndSequencesGiveBiosKeys) {
  // In the sequences with a modifier, the number after the semicolon is one plus Shift 1, Alt 2
  // and Ctrl 4: 3 is Alt, 5 is Ctrl and 6 is Ctrl with Shift. Scan codes stand in decimal or hex,
  // so 72 and 0x48 are the same key.
  const KeyCase cases[] = {
      {"letters with scan codes", "aZ", {{'a', 0x1E}, {'Z', 0x2C}}},
      {"digits", "10", {{'1', 0x02}, {'0', 0x0B}}},
      {"enter as CR and LF", "\r\n", {{13, 0x1C}, {13, 0x1C}}},
      {"space, tab, backspace", std::string(" \t\x7f"), {{32, 0x39}, {9, 0x0F}, {8, 0x0E}}},
      {"control letter", "\x01", {{1, 0x1E}}},
      {"punctuation has no scan code", "#", {{'#', 0}}},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {{0, 72}, {0, 80}, {0, 77}, {0, 75}}},
      {"application-mode arrows", "\x1bOA\x1bOD", {{0, 72}, {0, 75}}},
      {"arrow with Alt is the arrow (Shift pans the view)",
       "\x1b[1;3C\x1b[1;3D",
       {{0, 77}, {0, 75}}},
      {"Ctrl with the arrows", "\x1b[1;5D\x1b[1;5C", {{0, 0x73}, {0, 0x74}}},
      {"Ctrl with Home and End",
       "\x1b[1;5H\x1b[1;5F\x1b[7;5~\x1b[8;6~",
       {{0, 0x77}, {0, 0x75}, {0, 0x77}, {0, 0x75}}},
      {"Ctrl with the page keys is the page key", "\x1b[5;5~", {{0, 0x49}}},
      {"home and end both ways",
       "\x1b[H\x1b[F\x1b[1~\x1b[4~",
       {{0, 0x47}, {0, 0x4F}, {0, 0x47}, {0, 0x4F}}},
      {"page keys", "\x1b[5~\x1b[6~", {{0, 0x49}, {0, 0x51}}},
      {"F1 to F4 as SS3", "\x1bOP\x1bOS", {{0, 0x3B}, {0, 0x3E}}},
      {"F5 and F10", "\x1b[15~\x1b[21~", {{0, 0x3F}, {0, 0x44}}},
      {"unknown sequence dropped", "\x1b[99~q", {{'q', 0x10}}},
      {"Esc before a plain key", "\x1bx", {{27, 0x01}, {'x', 0x2D}}},
      {"two Escs, the second still pending", "\x1b\x1b", {{27, 0x01}}},
      {"UTF-8 bytes ignored", "\xc3\xa9", {}},
      {"terminal replies are no keys (no Esc, no F4)",
       "a\x1b_Gi=31;OK\x1b\\\x1b[?2;0;1000;1000S\x1b[4;800;1440t\x1b[?62;22cb",
       {{'a', 0x1E}, {'b', 0x30}}},
  };
  for (const KeyCase& c : cases) {
    // A new input for each case, because the two-Escs case ends with an Esc still pending that
    // would otherwise join the next case's bytes.
    TerminalInput input;
    std::vector<ScriptedKey> keys;
    FeedTerminalInput(input, c.bytes, keys);
    EXPECT_EQ(Keys(keys), c.keys) << c.name;
  }
}

TEST(TerminalInputTest, LoneEscWaitsForTheFlush) {
  TerminalInput input;
  std::vector<ScriptedKey> keys;
  FeedTerminalInput(input, "\x1b", keys);
  // An Esc at the end of a read may be the start of a sequence, so no key is given until the flush
  // settles it.
  EXPECT_TRUE(keys.empty());
  FlushTerminalInput(input, keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, (BiosKey{27, 0x01}));
  EXPECT_TRUE(input.pending.empty());
}

TEST(TerminalInputTest, SequenceSplitAcrossReadsIsOneKey) {
  TerminalInput input;
  std::vector<ScriptedKey> keys;
  // The cuts fall after Esc, after the bracket and after the digit, so the unfinished sequence
  // must survive three calls in the same input; only the final ~ completes Page Down.
  FeedTerminalInput(input, "\x1b", keys);
  FeedTerminalInput(input, "[", keys);
  FeedTerminalInput(input, "6", keys);
  EXPECT_TRUE(keys.empty());
  FeedTerminalInput(input, "~", keys);
  EXPECT_EQ(Keys(keys), (std::vector<BiosKey>{{0, 0x51}}));
}

TEST(TerminalInputTest, ShiftArrowsPanTheViewInsteadOfGivingKeys) {
  TerminalInput input;
  std::vector<ScriptedKey> keys;
  FeedTerminalInput(input, "\x1b[1;2B\x1b[1;2B\x1b[1;2A\x1b[1;2D\x1b[1;2D\x1b[1;2C\x1b[1;2Dq",
                    keys);
  // Down, down, up adds up to +1 row; left, left, right, left to -2 columns. The q at the end
  // shows that plain keys still come through after the pans.
  EXPECT_EQ(input.pan_rows, 1);
  EXPECT_EQ(input.pan_columns, -2);
  EXPECT_EQ(Keys(keys), (std::vector<BiosKey>{{'q', 0x10}}));
}

TEST(TerminalInputTest, RepliesSplitAcrossReadsAreNotedAndDropped) {
  TerminalInput input;
  std::vector<ScriptedKey> keys;
  FeedTerminalInput(input, "\x1b_Gi=31;O", keys);
  // This read ends between the two bytes of the reply's terminator, Esc and backslash. That Esc
  // belongs to the reply and must not come out as a key.
  FeedTerminalInput(input, "K\x1b", keys);
  EXPECT_TRUE(keys.empty());
  FeedTerminalInput(input, "\\\x1b[?62;4c", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(input.replies.kitty);
  EXPECT_TRUE(input.replies.answered);
  EXPECT_TRUE(input.pending.empty());
}

TEST(TerminalInputTest, CtrlCIsCtrlBreak) {
  TerminalInput input;
  std::vector<ScriptedKey> keys;
  FeedTerminalInput(input, "a\x03", keys);
  // Ctrl-C takes an entry of its own in the list, and the size must hold before keys[1] is read.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_FALSE(keys[0].ctrl_break);
  EXPECT_TRUE(keys[1].ctrl_break);
}

}  // namespace
