// What the terminal is sent for the adapter's state: cells, colours, blink, cursor,
// graphics as half blocks, and only the cells that changed.
#include <gtest/gtest.h>

#include "common/screen_console.h"
#include "frontend/terminal/terminal_screen.h"
#include "pc/bios/video_bios.h"
#include "pc/display_window.h"

namespace {

void PutCell(int row, int column, uint8_t c, uint8_t attribute) {
  const auto address = static_cast<uint32_t>(0xB8000 + 2 * (row * 80 + column));
  MemWrite(address, c);
  MemWrite(address + 1, attribute);
}

const TerminalCell& CellAt(const TerminalPicture& picture, int row, int column) {
  return picture.cells[static_cast<size_t>(row * picture.columns + column)];
}

TEST(TerminalScreenTest, TextCellsCarryGlyphColoursAndBlink) {
  TextMode3();
  PutCell(0, 0, 'A', 0x1E);   // yellow on blue
  PutCell(0, 1, 1, 0x07);     // the smiley of code 1
  PutCell(0, 2, 0xC4, 0xCF);  // blinking: the background takes the low three bits only
  BiosSetCursorPosition(3, 5);
  TerminalView view;
  TerminalScratch scratch;
  TerminalPicture picture;
  ComposeTerminalPicture(Vga(), 200, 60, view, scratch, picture);
  EXPECT_EQ(picture.columns, 80);
  EXPECT_EQ(picture.rows, 25);
  EXPECT_EQ(CellAt(picture, 0, 0), (TerminalCell{U'A', 0xFFFF55, 0x0000AA, false}));
  EXPECT_EQ(CellAt(picture, 0, 1).glyph, U'\u263A');
  EXPECT_EQ(CellAt(picture, 0, 2), (TerminalCell{U'\u2500', 0xFFFFFF, 0xAA0000, true}));
  EXPECT_TRUE(picture.cursor_shown);
  EXPECT_EQ(picture.cursor_row, 3);
  EXPECT_EQ(picture.cursor_column, 5);
}

TEST(TerminalScreenTest, SmallTerminalViewFollowsTheCursorAndPansWithinTheScreen) {
  TextMode3();
  PutCell(24, 79, 'Z', 0x07);
  PutCell(0, 0, 'A', 0x07);
  BiosSetCursorPosition(24, 79);
  TerminalView view;
  TerminalScratch scratch;
  TerminalPicture picture;
  ComposeTerminalPicture(Vga(), 60, 20, view, scratch, picture);
  EXPECT_EQ(picture.columns, 60);
  EXPECT_EQ(picture.rows, 20);
  EXPECT_EQ(view.top, 5);
  EXPECT_EQ(view.left, 20);
  EXPECT_EQ(CellAt(picture, 19, 59).glyph, U'Z');
  EXPECT_TRUE(picture.cursor_shown);
  EXPECT_EQ(picture.cursor_row, 19);
  EXPECT_EQ(picture.cursor_column, 59);

  // Panned by hand past the edge: the view stops at the screen's corner and stays
  // there while the cursor does not move.
  PanView(view, -100, -100);
  ComposeTerminalPicture(Vga(), 60, 20, view, scratch, picture);
  EXPECT_EQ(view.top, 0);
  EXPECT_EQ(view.left, 0);
  EXPECT_EQ(CellAt(picture, 0, 0).glyph, U'A');
  EXPECT_FALSE(picture.cursor_shown);

  BiosSetCursorPosition(22, 3);  // moved: back into view
  ComposeTerminalPicture(Vga(), 60, 20, view, scratch, picture);
  EXPECT_EQ(view.top, 3);
  EXPECT_EQ(view.left, 0);
}

TEST(TerminalScreenTest, ColoursTakeTheTerminalsDepth) {
  struct Case {
    ColourDepth depth;
    const char* white_on_red;
  };
  for (const Case& c : {Case{ColourDepth::TrueColour, "38;2;255;255;255;48;2;170;0;0mQ"},
                        Case{ColourDepth::Colours256, "38;5;231;48;5;124mQ"},
                        Case{ColourDepth::Colours16, "97;41mQ"}}) {
    SCOPED_TRACE(c.white_on_red);
    TextMode3();
    PutCell(0, 0, 'Q', 0x4F);
    TerminalView view;
    TerminalScratch scratch;
    TerminalPicture picture;
    ComposeTerminalPicture(Vga(), 80, 25, view, scratch, picture);
    std::string out;
    AppendTerminalUpdate(TerminalPicture{}, picture, true, c.depth, out);
    EXPECT_NE(out.find(c.white_on_red), std::string::npos) << out.substr(0, 120);
    if (c.depth != ColourDepth::TrueColour) {
      EXPECT_EQ(out.find(";2;"), std::string::npos);
    }
  }
}

TEST(TerminalScreenTest, UpdateSendsOnlyChangedCells) {
  TextMode3();
  TerminalView view;
  TerminalScratch scratch;
  TerminalPicture before, after;
  ComposeTerminalPicture(Vga(), 80, 25, view, scratch, before);
  std::string full;
  AppendTerminalUpdate(TerminalPicture{}, before, true, ColourDepth::TrueColour, full);
  EXPECT_NE(full.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(full.find("38;2;170;170;170"), std::string::npos);

  PutCell(10, 20, 'Q', 0x4F);  // white on red
  ComposeTerminalPicture(Vga(), 80, 25, view, scratch, after);
  std::string update;
  AppendTerminalUpdate(before, after, false, ColourDepth::TrueColour, update);
  EXPECT_EQ(update.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(update.find("\x1b[11;21H"), std::string::npos) << "moved to the changed cell";
  EXPECT_NE(update.find("38;2;255;255;255;48;2;170;0;0mQ"), std::string::npos) << update;
  EXPECT_LT(update.size(), 80u) << "one cell and the cursor, not the screen";

  std::string nothing;
  AppendTerminalUpdate(after, after, false, ColourDepth::TrueColour, nothing);
  EXPECT_TRUE(nothing.empty());
}

TEST(TerminalScreenTest, GraphicsModeIsFittedAsHalfBlocks) {
  BiosSetVideoMode(0x13);
  // Left half colour 4 (red), right half colour 1 (blue); the top pixel row colour 15.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      MemWrite(static_cast<uint32_t>(0xA0000 + y * 320 + x), y == 0 ? 15 : (x < 160 ? 4 : 1));
    }
  }
  TerminalView view;
  TerminalScratch scratch;
  TerminalPicture picture;
  ComposeTerminalPicture(Vga(), 160, 50, view, scratch, picture);
  // The width is the limit: 160 columns of two source pixels, 100 pixel rows in 50 cells.
  EXPECT_EQ(picture.columns, 160);
  EXPECT_EQ(picture.rows, 50);
  EXPECT_FALSE(picture.cursor_shown);
  EXPECT_EQ(CellAt(picture, 10, 5), (TerminalCell{U'\u2580', 0xAA0000, 0xAA0000, false}));
  EXPECT_EQ(CellAt(picture, 10, 150), (TerminalCell{U'\u2580', 0x0000AA, 0x0000AA, false}));
  // The top pixel row is half of the first pixel pair: white and red averaged.
  EXPECT_EQ(CellAt(picture, 0, 5).foreground, 0xD47F7Fu);
  TextMode3();
}

}  // namespace
