#pragma once
// Which part of a text screen a smaller terminal shows. It follows the cursor while the
// cursor moves (the report and the menu, where text is written), moves with the arrow
// keys the program is sent (so the lines a picture scrolls to come into view), and can be
// panned by hand; it never leaves the screen.
#include "pc/render/text_cells.h"

struct TerminalView {
  int top = 0;  // the first screen row and column shown
  int left = 0;
  int rows = 0;  // how many are shown: the screen's size, at most the terminal's
  int columns = 0;
  bool cursor_known = false;  // where the cursor was when last followed
  int cursor_row = 0;
  int cursor_column = 0;
};

// Sizes the view for `text` in a terminal of the given size and keeps it on the screen;
// a cursor that moved since the last call is brought into view.
void FollowScreen(const TextCells& text, int terminal_columns, int terminal_rows,
                  TerminalView& view);

// Moves the view by whole rows and columns; the next FollowScreen keeps it on the screen.
void PanView(TerminalView& view, int rows, int columns);
