// The reader against pictures whose cells are worked out by hand from the rules of the
// console's ANSI driver: each case draws a few bytes and names the cells they must give.
#include "art/ansi_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The canvas and the reader started on it are kept together because AnsiFeed is handed only the
// reader, yet the cells land in the canvas. Tests create one Drawn a picture and fill it in place
// through Draw.
struct Drawn {
  Canvas canvas;
  AnsiReader reader;
};

// Starts the canvas, then the reader on it, then feeds the whole art in one call; no closing call
// follows, so results are read straight after the last byte. The default limit of 2^30 cells is
// far above the 65535 lines of 80 cells (5,242,800) a picture can reach, so only tests that pass
// their own limit meet it.
void Draw(Drawn& d, const std::string& bytes, uint32_t width = 80, bool pcboard = false,
          uint64_t max_cells = uint64_t{1} << 30) {
  CanvasStart(d.canvas, width, max_cells);
  AnsiSettings settings;
  settings.pcboard = pcboard;
  AnsiStart(d.reader, d.canvas, settings);
  // The length comes from the string and not from a terminator, so NUL bytes inside the art reach
  // the reader.
  AnsiFeed(d.reader, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A cell holds its character in the low byte and its attribute in the high byte. Neither
// coordinate is checked here: callers keep `x` below the width and `y` below the height.
uint16_t CellAt(const Canvas& canvas, uint32_t x, uint32_t y) {
  return CanvasLineCells(canvas, y)[x];
}

// The characters of line `y`, trailing blanks left out.
std::string Text(const Canvas& canvas, uint32_t y) {
  std::string text;
  for (uint32_t x = 0; x < canvas.width; ++x)
    text += static_cast<char>(CellAt(canvas, x, y) & 0xFF);
  // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the
  // empty string. Only spaces are cut; a NUL glyph stays.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Coordinates count from 0, unlike the escape sequences, which count from 1. The attribute has the
// background in its high four bits and the foreground in its low four.
struct CellCheck {
  uint32_t x, y;
  char character;
  uint8_t attribute;
};

// The number of `lines` is also the height expected, so an empty string at the end matters: {"X",
// ""} asks for two lines, the second blank. Blanks cut from `lines` can still be checked for
// colour through `cells`.
struct DrawCase {
  const char* label;
  std::string bytes;
  uint32_t width;
  std::vector<std::string> lines;  // every line's characters, trailing blanks left out
  std::vector<CellCheck> cells;    // attributes worth naming
  bool pcboard = false;
};

// Built once and shared by the rule test and the piece test, so a case added here is also drawn in
// pieces unless it has PCBoard codes or a SUB.
const std::vector<DrawCase>& DrawCases() {
  // Some literals are split, as in "AB\x1a" "CD", because a hex escape takes every hex digit after
  // it and would swallow the C and D. An attribute worked through: 1;5;7;34;41 is blue (1) on red
  // (4); reverse makes it red on blue, bold then adds 8 in front (4 + 8 = C) and blink adds 8
  // behind (1 + 8 = 9), giving 0x9C.
  static const std::vector<DrawCase> cases = {
      {"CR LF starts the next line",
       "AB\r\nC",
       80,
       {"AB", "C"},
       {{0, 1, 'C', 0x07}, {1, 1, ' ', 0x07}}},
      {"LF alone also goes to column 1", "AB\nC", 80, {"AB", "C"}, {}},
      {"CR alone returns to column 1", "AB\rC", 80, {"CB"}, {}},
      {"a glyph in the last column wraps", "ABCDE", 4, {"ABCD", "E"}, {}},
      {"a full line then CR LF leaves a blank line", "ABCD\r\nE", 4, {"ABCD", "", "E"}, {}},
      {"wrap off overwrites the last column", "\x1b[?7lABCDE", 4, {"ABCE"}, {}},
      {"wrap on again", "\x1b[?7lABCDE\x1b[?7hFG", 4, {"ABCF", "G"}, {}},
      {"lines only moved through are not written", "A\r\n\r\n", 80, {"A"}, {}},
      {"TAB writes spaces in the current colours to the next stop",
       "\x1b[44mA\tB",
       80,
       {"A       B"},
       {{1, 0, ' ', 0x17}, {7, 0, ' ', 0x17}, {8, 0, 'B', 0x17}, {9, 0, ' ', 0x07}}},
      {"TAB at a stop goes to the next", "ABCDEFGH\tI", 80, {"ABCDEFGH        I"}, {}},
      {"TAB in the last column wraps and stops", "\x1b[9C\tX", 10, {"", "X"}, {{9, 0, ' ', 0x07}}},
      {"TAB with wrapping off stops in the last column",
       "\x1b[?7l\x1b[8C\tX",
       10,
       {std::string(9, ' ') + "X"},
       {}},
      {"BS moves back without erasing", "AB\bC\b\b\b\bD", 80, {"DC"}, {}},
      {"SUB ends the art",
       "AB\x1a"
       "CD",
       80,
       {"AB"},
       {}},
      {"cursor position, counted from 1",
       "\x1b[3;5HX\x1b[HY\x1b[2;2fZ",
       80,
       {"Y", " Z", "    X"},
       {}},
      {"forward stops in the last column", "\x1b[200CX", 80, {std::string(79, ' ') + "X"}, {}},
      {"forward, back, 0 as 1", "ABC\x1b[2DX\x1b[0CY", 80, {"AXCY"}, {}},
      {"down and up", "\x1b[3BX\x1b[2AY\x1b[9AZ", 80, {"  Z", " Y", "", "X"}, {}},
      {"a position past the width takes the last column",
       "\x1b[1;99HX",
       10,
       {std::string(9, ' ') + "X"},
       {}},
      {"EL 0 from the cursor",
       "\x1b[41mABCDE\x1b[3D\x1b[K",
       10,
       {"AB"},
       {{2, 0, ' ', 0x47}, {9, 0, ' ', 0x47}}},
      {"EL 1 to the cursor", "ABCDE\x1b[3D\x1b[1K", 10, {"   DE"}, {}},
      {"EL 2 the whole line", "ABCDE\x1b[3D\x1b[2KX", 10, {"  X"}, {}},
      {"ED 2 clears every line and homes", "AB\r\nCD\x1b[2JX", 80, {"X", ""}, {}},
      {"ED 0 from the cursor to the end", "AB\r\nCD\x1b[1;2H\x1b[J", 80, {"A", ""}, {}},
      {"ED 1 from the start to the cursor",
       "AB\r\nCD\r\nEF\x1b[2;1H\x1b[1J",
       80,
       {"", " D", "EF"},
       {}},
      {"save and restore", "AB\x1b[sCD\x1b[uX", 80, {"ABXD"}, {}},
      {"bold red", "\x1b[1;31mA", 80, {"A"}, {{0, 0, 'A', 0x0C}}},
      {"SGR 0 then colours in any order",
       "\x1b[1;31m\x1b[0;44;33mB",
       80,
       {"B"},
       {{0, 0, 'B', 0x16}}},
      {"blink sets the background's high bit", "\x1b[5;42mC", 80, {"C"}, {{0, 0, 'C', 0xA7}}},
      {"reverse swaps the colours", "\x1b[7mD", 80, {"D"}, {{0, 0, 'D', 0x70}}},
      {"reverse keeps intensity in front and blink behind",
       "\x1b[1;5;7;34;41mE",
       80,
       {"E"},
       {{0, 0, 'E', 0x9C}}},
      {"22, 25 and 27 undo 1, 5 and 7",
       "\x1b[1;5;7;34;41m\x1b[22;25;27mF",
       80,
       {"F"},
       {{0, 0, 'F', 0x41}}},
      {"39 and 49 are the default colours",
       "\x1b[1;34;41m\x1b[39;49mG",
       80,
       {"G"},
       {{0, 0, 'G', 0x0F}}},
      {"bright colours 90-97 and 100-107", "\x1b[93;104mH", 80, {"H"}, {{0, 0, 'H', 0x9E}}},
      {"ESC[m resets", "\x1b[1;31m\x1b[mI", 80, {"I"}, {{0, 0, 'I', 0x07}}},
      {"256 colours 0-15 are the standard ones",
       "\x1b[38;5;9;48;5;4mJ",
       80,
       {"J"},
       {{0, 0, 'J', 0x1C}}},
      {"music is skipped up to SO",
       "A\x1b[MFT120O3CDE\x0e"
       "B",
       80,
       {"AB"},
       {}},
      {"music ends at SUB with the art",
       "A\x1b[MFT120O3CDE\x1a"
       "B",
       80,
       {"A"},
       {}},
      {"a sequence with parameters and M is not music", "A\x1b[2MB", 80, {"AB"}, {}},
      {"sequences not known are skipped whole", "A\x1b[=5xB\x1b[1 qC\x1b[>1;2cD", 80, {"ABCD"}, {}},
      {"two-byte and longer escapes are skipped",
       "A\x1b"
       "7B\x1b(BC",
       80,
       {"ABC"},
       {}},
      {"a control byte breaks a sequence and acts", "AB\x1b[12\rC", 80, {"CB"}, {}},
      {"a truncated escape at the end keeps the art", "AB\x1b[3", 80, {"AB"}, {}},
      {"control bytes other than those named are glyphs",
       "\x01\x07\x0e\x1f\x7f",
       80,
       {"\x01\x07\x0e\x1f\x7f"},
       {}},
      {"one NUL is a glyph", std::string("A\0B", 3), 80, {std::string("A\0B", 3)}, {}},
      {"PCBoard colour code", "@X1FA", 80, {"A"}, {{0, 0, 'A', 0x1F}}, true},
      {"PCBoard blink code and clear", "AB@X8EC@CLS@D", 80, {"D"}, {{0, 0, 'D', 0x8E}}, true},
      {"an @ that starts no code is text",
       "@Xz@@X07K@CL",
       80,
       {"@Xz@K"},
       {{4, 0, 'K', 0x07}},
       true},
      {"PCBoard codes are text in ANSI art", "@X1FA", 80, {"@X1FA"}, {{4, 0, 'A', 0x07}}},
  };
  return cases;
}

TEST(AnsiReader, DrawsEachRuleAsWorkedOut) {
  for (const DrawCase& c : DrawCases()) {
    SCOPED_TRACE(c.label);
    Drawn d;
    Draw(d, c.bytes, c.width, c.pcboard);
    // A wrong height ends the test here, before Text and CellAt ask for lines the canvas may not
    // hold.
    ASSERT_EQ(d.canvas.height, c.lines.size());
    for (uint32_t y = 0; y < c.lines.size(); ++y)
      EXPECT_EQ(Text(d.canvas, y), c.lines[y]) << "line " << y;
    for (const CellCheck& cell : c.cells) {
      // The cast to uint8_t keeps a character above 0x7F from being sign-extended over the
      // attribute. For 'J' with 0x1C the value is 0x1C4A.
      EXPECT_EQ(CellAt(d.canvas, cell.x, cell.y),
                (cell.attribute << 8 | static_cast<uint8_t>(cell.character)))
          << "cell " << cell.x << "," << cell.y;
    }
  }
}

TEST(AnsiReader, IceByPrivateMode) {
  // The flag is read after the last byte, so the third picture ends false although its A was drawn
  // while the mode was on.
  for (const auto& [bytes, ice] : std::vector<std::pair<std::string, bool>>{
           {"A", false}, {"\x1b[?33hA", true}, {"\x1b[?33hA\x1b[?33l", false}}) {
    Drawn d;
    Draw(d, bytes);
    EXPECT_EQ(d.reader.ice, ice) << bytes;
  }
}

// The low 16 bits are the foreground's id and the high 16 the background's. Id n stands for entry
// n - 1 of the canvas's colours, and 0 means the attribute's own colour. Callers first assert that
// the canvas has true colours.
uint32_t IdsAt(const Canvas& canvas, uint32_t x, uint32_t y) {
  return CanvasTrueIdsOfLine(canvas, y)[x];
}

TEST(AnsiReader, TrueColoursAsIdsOfTheColourTable) {
  Drawn d;
  // Ids are given in order of first use and a colour met again keeps its id: 196 is 16 + 36 * 5,
  // full red, so D's background is id 1 like A's foreground, and 21 is 16 + 5, full blue, id 2
  // again. SGR 0 drops the ids from the current colours but leaves the table as it is.
  Draw(d,
       "\x1b[1;255;0;0tA\x1b[0;0;0;255tB\x1b[0m\x1b[38;2;10;20;30mC\x1b[48;5;196mD\x1b[38;5;9mE"
       "\x1b[0mF\x1b[38;5;232;48;5;21mG\x1b[7mH");
  ASSERT_TRUE(CanvasHasTrueColour(d.canvas));
  const std::vector<uint32_t> expected_colours = {DacColour(255, 0, 0), DacColour(0, 0, 255),
                                                  DacColour(10, 20, 30), DacColour(8, 8, 8)};
  // Exactly four entries: the standard colour picked by 38;5;9 must not add a fifth.
  EXPECT_EQ(d.canvas.colours, expected_colours);
  EXPECT_EQ(IdsAt(d.canvas, 0, 0), 1u);             // red in front
  EXPECT_EQ(IdsAt(d.canvas, 1, 0), 1u | 2u << 16);  // blue behind
  EXPECT_EQ(IdsAt(d.canvas, 2, 0), 3u);             // SGR 0 dropped both, then 38;2
  EXPECT_EQ(IdsAt(d.canvas, 3, 0), 3u | 1u << 16);  // 196 is the cube's pure red
  EXPECT_EQ(IdsAt(d.canvas, 4, 0), 1u << 16);       // 38;5;9 is standard bright red
  // The 256-colour numbers have red as 1, the attribute has it as 4, so bright red 9 (8 + 1)
  // becomes 12 (8 + 4).
  EXPECT_EQ(CellAt(d.canvas, 4, 0) >> 8 & 15, 12);
  EXPECT_EQ(IdsAt(d.canvas, 5, 0), 0u);
  EXPECT_EQ(IdsAt(d.canvas, 6, 0), 4u | 2u << 16);  // 232 grey, 21 the cube's pure blue
  EXPECT_EQ(IdsAt(d.canvas, 7, 0), 2u | 4u << 16);  // reverse swaps them
}

TEST(AnsiReader, CellsBeforeTheFirstTrueColourHaveNoIds) {
  Drawn d;
  Draw(d, std::string(300, 'x') + "\r\n\x1b[38;2;1;2;3mY");
  ASSERT_TRUE(CanvasHasTrueColour(d.canvas));
  EXPECT_EQ(IdsAt(d.canvas, 0, 0), 0u);
  EXPECT_EQ(IdsAt(d.canvas, 0, 4), 1u);
}

TEST(AnsiReader, RefusesDataThatIsNotText) {
  Drawn d;
  // The length is given because a plain literal would end at its first NUL. ART, CR, LF and AB
  // take bytes 0 to 6, so the offset reported, 7, is the first NUL of the run and not the one at
  // which the reader gave up.
  Draw(d, std::string("ART\r\nAB\0\0\0\0", 11));
  EXPECT_EQ(d.reader.status, AnsiNotText);
  EXPECT_EQ(d.reader.problem_offset, 7u);
}

TEST(AnsiReader, StopsAtTheLimitsInsteadOfGrowing) {
  struct LimitCase {
    const char* bytes;
    uint64_t max_cells;
    AnsiStatus status;
    CanvasStatus canvas_status;
  };
  for (const LimitCase& c :
       {LimitCase{"\x1b[65535BX", uint64_t{1} << 40, AnsiTooLarge, CanvasTooTall},
        LimitCase{"\x1b[999999999BX", uint64_t{1} << 40, AnsiTooLarge, CanvasTooTall},
        LimitCase{"\x1b[10BX", 800, AnsiTooLarge, CanvasTooManyCells},
        LimitCase{"\x1b[9BX", 800, AnsiReading, CanvasOk},
        LimitCase{"\x1b[65534BX", uint64_t{1} << 40, AnsiReading, CanvasOk}}) {
    SCOPED_TRACE(c.bytes);
    Drawn d;
    Draw(d, c.bytes, 80, false, c.max_cells);
    EXPECT_EQ(d.reader.status, c.status);
    EXPECT_EQ(d.canvas.status, c.canvas_status);
  }
}

TEST(AnsiReader, PiecesOfAnySizeDrawTheSame) {
  std::string art;
  for (const DrawCase& c : DrawCases()) {
    // A SUB would end the joined art and leave every later case undrawn, and PCBoard codes need a
    // setting the others must not have. State such as wrap off carries over from case to case,
    // which does no harm: only equality with the whole drawing counts.
    if (!c.pcboard && c.bytes.find('\x1a') == std::string::npos) art += c.bytes + "\r\n";
  }
  Drawn whole;
  Draw(whole, art);
  // Pieces of 1 byte cut each escape sequence at every place it can be cut, so the reader must
  // carry its state from one AnsiFeed to the next.
  for (const size_t piece : std::initializer_list<size_t>{1, 2, 3, 7}) {
    Drawn d;
    // Set up by hand because Draw feeds everything at once; the width and the limit match Draw's
    // defaults, so the canvases can be compared.
    CanvasStart(d.canvas, 80, uint64_t{1} << 30);
    AnsiStart(d.reader, d.canvas, AnsiSettings{});
    for (size_t at = 0; at < art.size(); at += piece) {
      AnsiFeed(d.reader, reinterpret_cast<const uint8_t*>(art.data()) + at,
               std::min(piece, art.size() - at));
    }
    ASSERT_EQ(d.canvas.height, whole.canvas.height) << piece;
    for (uint32_t y = 0; y < d.canvas.height; ++y) {
      // 160 bytes are a line's 80 cells of two bytes, so attributes are compared along with
      // characters.
      EXPECT_EQ(std::memcmp(CanvasLineCells(d.canvas, y), CanvasLineCells(whole.canvas, y), 160), 0)
          << y;
    }
  }
}

}  // namespace
