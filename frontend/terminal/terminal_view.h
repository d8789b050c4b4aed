#pragma once
// Which part of a text screen a smaller terminal shows. It follows the cursor while the
// cursor moves (the report and the menu, where text is written), moves with the keys the
// program is sent (so the lines a picture scrolls to come into view), pages by what the
// terminal shows, and can be panned by hand; it never leaves the screen.
#include <vector>

#include "common/keys.h"
#include "pc/render/text_cells.h"
#include "platform/keyboard.h"

struct TerminalView {
  int top = 0;  // the first screen row and column shown
  int left = 0;
  int rows = 0;  // how many are shown: the screen's size, at most the terminal's
  int columns = 0;
  int screen_rows = 0;  // the screen's size when last followed; 0 when no text is shown
  int screen_columns = 0;
  bool cursor_known = false;  // where the cursor was when last followed
  int cursor_row = 0;
  int cursor_column = 0;
  int page = 0;  // 1 or -1: PgDn or PgUp went to the program from the view's edge
  std::vector<TextCell> paged_from;  // the screen it went on
};

// Sizes the view for `text` in a terminal of the given size and keeps it on the screen;
// a cursor that moved since the last call is brought into view.
void FollowScreen(const TextCells& text, int terminal_columns, int terminal_rows,
                  TerminalView& view);

// No text screen is shown (a graphics mode is fitted whole): keys leave the view alone.
void LeaveScreen(TerminalView& view);

// Moves the view for a key on its way to the program, whose screen `shown` is shown now:
// the arrows by a row or column; Home and End (and their Ctrl forms, which also go to the
// left and right edges) to the screen's first and last rows, as the picture goes to its
// first and last lines. PgUp and PgDn page the view by the rows it shows while it has
// rows to go that way, and are then not for the program: false. From the view's edge
// they go to the program, and once its screen changes the view starts from the side the
// page came from, so that no row is passed over.
bool FollowKey(TerminalView& view, const TextCells& shown, BiosKey key);

// Moves the view by whole rows and columns; the next FollowScreen keeps it on the screen.
void PanView(TerminalView& view, int rows, int columns);
