#include "frontend/terminal/terminal_view.h"

#include <algorithm>

namespace {

// `first` moved as little as needed for `position` to lie in [first, first + size).
int BringIntoView(int first, int size, int position) {
  if (position < first) return position;
  if (position >= first + size) return position - size + 1;
  return first;
}

}  // namespace

void FollowScreen(const TextCells& text, int terminal_columns, int terminal_rows,
                  TerminalView& view) {
  view.rows = std::min(text.rows, terminal_rows);
  view.columns = std::min(text.columns, terminal_columns);
  const bool cursor_moved =
      text.cursor_shown && (!view.cursor_known || text.cursor_row != view.cursor_row ||
                            text.cursor_column != view.cursor_column);
  if (cursor_moved) {
    view.top = BringIntoView(view.top, view.rows, text.cursor_row);
    view.left = BringIntoView(view.left, view.columns, text.cursor_column);
  }
  if (text.cursor_shown) {
    view.cursor_known = true;
    view.cursor_row = text.cursor_row;
    view.cursor_column = text.cursor_column;
  }
  view.top = std::clamp(view.top, 0, text.rows - view.rows);
  view.left = std::clamp(view.left, 0, text.columns - view.columns);
}

void PanView(TerminalView& view, int rows, int columns) {
  view.top += rows;
  view.left += columns;
}
