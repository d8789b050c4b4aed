/*
 * Keeps a window onto a text screen that may be larger than the terminal. Keys and pans only shift
 * `top` and `left`, often past the edges, and the next FollowScreen brings them back into range,
 * so it has to run before the view is used for drawing. A page key at the edge of the screen also
 * leaves a mark that FollowScreen acts on once the cells change.
 */
#include "frontend/terminal/terminal_view.h"

#include <algorithm>

namespace {

// `first` moved as little as needed for `position` to lie in [first, first + size).
int BringIntoView(int first, int size, int position) {
  // With 25 rows from 0, position 30 gives 6, so the window ends exactly on it.
  if (position < first) return position;
  if (position >= first + size) return position - size + 1;
  return first;
}

// Lists of different lengths are unequal, so a change of screen size counts as new content too.
bool SameCells(const std::vector<TextCell>& a, const std::vector<TextCell>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](TextCell x, TextCell y) {
    return x.code == y.code && x.attribute == y.attribute;
  });
}

}  // namespace

void FollowScreen(const TextCells& text, int terminal_columns, int terminal_rows,
                  TerminalView& view) {
  view.rows = std::min(text.rows, terminal_rows);
  view.columns = std::min(text.columns, terminal_columns);
  view.screen_rows = text.rows;
  view.screen_columns = text.columns;
  // New content after a page key starts at its top going down, or at its bottom going up;
  // `text.rows` is too far and is clamped below. Cursor following comes later and can still
  // override this.
  if (view.page != 0 && !SameCells(text.cells, view.paged_from)) {
    view.top = view.page > 0 ? 0 : text.rows;
    view.page = 0;
  }
  // Only a cursor that moved pulls the view along; otherwise each redraw would undo the user's
  // panning.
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

void LeaveScreen(TerminalView& view) {
  view.top = view.left = 0;
  view.rows = view.columns = view.screen_rows = view.screen_columns = 0;
  view.page = 0;
}

// Returns false only when a page key was spent on moving the view. Any key first cancels a page
// mark still waiting.
bool FollowKey(TerminalView& view, const TextCells& shown, BiosKey key) {
  view.page = 0;
  if (key.ascii != 0 && key.ascii != 0xE0) return true;
  switch (key.scan) {
    case ScanUp: PanView(view, -1, 0); return true;
    case ScanDown: PanView(view, 1, 0); return true;
    case ScanLeft: PanView(view, 0, -1); return true;
    case ScanRight: PanView(view, 0, 1); return true;
    case ScanHome: view.top = 0; return true;
    case ScanEnd: view.top = view.screen_rows; return true;
    case ScanCtrlHome: view.top = view.left = 0; return true;
    case ScanCtrlEnd:
      view.top = view.screen_rows;
      view.left = view.screen_columns;
      return true;
    case ScanPageUp:
      if (view.top <= 0) break;
      view.top = std::max(0, view.top - view.rows);
      return false;
    case ScanPageDown:
      // With 50 rows seen through 20, Page Down goes from 0 to 20 to 30; the next one finds the
      // bottom reached and falls through to set the mark.
      if (view.top + view.rows >= view.screen_rows) break;
      view.top = std::min(view.top + view.rows, view.screen_rows - view.rows);
      return false;
    default: return true;
  }
  view.page = key.scan == ScanPageDown ? 1 : -1;
  // The cells as they were at the key press, against which FollowScreen notices the new page.
  view.paged_from = shown.cells;
  return true;
}

void PanView(TerminalView& view, int rows, int columns) {
  view.top += rows;
  view.left += columns;
}
