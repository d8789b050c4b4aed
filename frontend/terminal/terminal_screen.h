#pragma once
// What a terminal shows of the adapter in cells: text modes cell for cell (code page 437
// glyphs, the terminal's own blink) through a view that may be smaller than the screen,
// graphics modes as half-block pixels fitted into the terminal. Only the cells that
// changed are sent again, in the colours the terminal takes.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/terminal/terminal_colours.h"
#include "frontend/terminal/terminal_view.h"
#include "pc/render/render.h"
#include "pc/render/text_cells.h"

struct TerminalCell {
  char32_t glyph;
  uint32_t foreground;  // 0xRRGGBB
  uint32_t background;
  bool blink;
  bool operator==(const TerminalCell&) const = default;
};

struct TerminalPicture {
  int columns = 0;
  int rows = 0;
  std::vector<TerminalCell> cells;  // row after row
  bool cursor_shown = false;
  int cursor_column = 0;
  int cursor_row = 0;
};

// Reused between calls so a redraw allocates nothing.
struct TerminalScratch {
  TextCells text;
  Frame frame;
};

// The picture for the adapter's current state in a terminal of the given size; a text
// screen larger than the terminal is shown through `view`, which follows it first.
void ComposeTerminalPicture(const VgaAdapter& vga, int terminal_columns, int terminal_rows,
                            TerminalView& view, TerminalScratch& scratch, TerminalPicture& picture);

// Appends to `out` what turns the terminal from `shown` into `wanted`; with `full` (or a
// change of size) the screen is cleared and every cell drawn.
void AppendTerminalUpdate(const TerminalPicture& shown, const TerminalPicture& wanted, bool full,
                          ColourDepth depth, std::string& out);
