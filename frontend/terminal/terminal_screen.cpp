/*
 * Builds a grid of coloured cells from the adapter's state, then writes the escape sequences that
 * turn the grid the terminal shows into the wanted one. Composing tries the text screen first,
 * read through the view, and otherwise renders a frame and shrinks or enlarges it to half-block
 * pixels. The update half knows nothing of either mode: it compares two pictures cell by cell and
 * carries a pen through the loop, so that moves and colours already in force are not sent again.
 * That works only if the `shown` passed in is what the terminal really holds; after anything else
 * has drawn there, the caller has to ask for `full`.
 */
#include "frontend/terminal/terminal_screen.h"

#include <algorithm>
#include <charconv>

#include "common/cp437.h"

namespace {

constexpr char32_t UpperHalfBlock = 0x2580;

// The view must have been through FollowScreen for this same text: its clamping keeps `row +
// view.top` and `view.left + column` inside `text.cells`, and nothing is checked here.
void ComposeText(const TextCells& text, const TerminalView& view, TerminalPicture& picture) {
  picture.columns = view.columns;
  picture.rows = view.rows;
  picture.cells.resize(static_cast<size_t>(picture.columns) * static_cast<size_t>(picture.rows));
  for (int row = 0; row < picture.rows; ++row) {
    const TextCell* in =
        &text.cells[static_cast<size_t>(row + view.top) * static_cast<size_t>(text.columns) +
                    static_cast<size_t>(view.left)];
    TerminalCell* out =
        &picture.cells[static_cast<size_t>(row) * static_cast<size_t>(picture.columns)];
    for (int column = 0; column < picture.columns; ++column) {
      const uint8_t a = in[column].attribute;
      // With blink enabled, bit 7 is the blink flag and leaves three bits of background; without
      // it, all four are background. Attribute 0x9E gives colour 14 on 1 blinking, or colour 14 on
      // 9 steady.
      const uint8_t background = text.blink_enabled ? (a >> 4) & 7 : a >> 4;
      out[column] = TerminalCell{Cp437ToUnicode(in[column].code), text.colours[a & 0x0F],
                                 text.colours[background], text.blink_enabled && (a & 0x80)};
    }
  }
  // The cursor moves into the view's coordinates and may fall outside them, even below zero; it is
  // then hidden, so no move to such a place is written.
  picture.cursor_column = text.cursor_column - view.left;
  picture.cursor_row = text.cursor_row - view.top;
  picture.cursor_shown = text.cursor_shown && picture.cursor_column >= 0 &&
                         picture.cursor_column < picture.columns && picture.cursor_row >= 0 &&
                         picture.cursor_row < picture.rows;
}

// The mean colour of the frame's pixels in [x0, x1) x [y0, y1).
uint32_t MeanColour(const Frame& frame, int x0, int x1, int y0, int y1) {
  // The range must hold at least one pixel, or the division by `n` fails; `span` in
  // ComposeGraphics sees to that.
  uint32_t r = 0, g = 0, b = 0;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* row = &frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width)];
    for (int x = x0; x < x1; ++x) {
      // Red is not masked, so the pixel's top byte has to be zero.
      r += row[x] >> 16;
      g += (row[x] >> 8) & 0xFF;
      b += row[x] & 0xFF;
    }
  }
  const auto n = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
  return ((r / n) << 16) | ((g / n) << 8) | (b / n);
}

// Each terminal cell is two pixels high: the upper one in the glyph's colour, the lower
// one in the background. The frame keeps its aspect and fills as much as fits.
void ComposeGraphics(const Frame& frame, int terminal_columns, int terminal_rows,
                     TerminalPicture& picture) {
  picture.cursor_shown = false;
  if (frame.width <= 0 || frame.height <= 0) {
    picture.columns = picture.rows = 0;
    picture.cells.clear();
    return;
  }
  // A cell counts as one pixel across and two down, hence the 2.0. A 640x400 frame in 80x40 cells:
  // min(80 / 640, 80 / 400) = 0.125, so 80x50 pixels in 25 rows.
  const double fit = std::min(static_cast<double>(terminal_columns) / frame.width,
                              2.0 * terminal_rows / frame.height);
  const int width = std::max(1, static_cast<int>(frame.width * fit));
  const int height = std::max(1, static_cast<int>(frame.height * fit));
  picture.columns = width;
  // An odd height rounds up: 45 pixels take 23 rows, and the lower half of the last one stays
  // black.
  picture.rows = (height + 1) / 2;
  picture.cells.resize(static_cast<size_t>(picture.columns) * static_cast<size_t>(picture.rows));
  // The source pixels [begin, end) under output pixel `i`. From 640 to 80, pixel 3 covers 24 to
  // 31. When enlarging, both bounds can divide to the same number, so `end` is forced past
  // `begin`: from 40 to 80, pixels 0 and 1 both take source pixel 0.
  auto span = [](int i, int out_size, int in_size, int& begin, int& end) {
    begin = static_cast<int>(static_cast<int64_t>(i) * in_size / out_size);
    end = std::max(begin + 1, static_cast<int>(static_cast<int64_t>(i + 1) * in_size / out_size));
  };
  for (int row = 0; row < picture.rows; ++row) {
    int top0, top1, bottom0 = 0, bottom1 = 0;
    span(2 * row, height, frame.height, top0, top1);
    const bool has_bottom = 2 * row + 1 < height;
    if (has_bottom) span(2 * row + 1, height, frame.height, bottom0, bottom1);
    for (int column = 0; column < picture.columns; ++column) {
      int x0, x1;
      span(column, width, frame.width, x0, x1);
      const uint32_t top = MeanColour(frame, x0, x1, top0, top1);
      const uint32_t bottom = has_bottom ? MeanColour(frame, x0, x1, bottom0, bottom1) : 0;
      picture.cells[static_cast<size_t>(row) * static_cast<size_t>(picture.columns) +
                    static_cast<size_t>(column)] = TerminalCell{UpperHalfBlock, top, bottom, false};
    }
  }
}

void AppendNumber(std::string& out, int value) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// Rows and columns count from 0 here but from 1 in the sequence: row 0, column 4 becomes "1;5".
void AppendMoveTo(std::string& out, int row, int column) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, column + 1);
  out += 'H';
}

// Box and block characters are one column wide everywhere; some terminals draw other
// symbols (smileys, suits, arrows) two wide, so the cursor is placed again after them.
bool WidthIsCertain(char32_t glyph) {
  return glyph < 0x2190 || (glyph >= 0x2500 && glyph < 0x25A0);
}

// Where the terminal's cursor stands and which attributes are in force after the last cell
// written. A column of -1 matches no cell, and until `colours_known` is set the first cell sends
// everything.
struct PenState {
  int row = -1;
  int column = -1;
  bool colours_known = false;
  uint32_t foreground = 0;
  uint32_t background = 0;
  bool blink = false;
};

void AppendCell(std::string& out, PenState& pen, int row, int column, const TerminalCell& cell,
                ColourDepth depth) {
  // A cell right after the previous one needs no move. The first cell drawn in a row always gets
  // one, since the pen's row differs, so nothing depends on how the terminal wraps at its edge.
  if (row != pen.row || column != pen.column) AppendMoveTo(out, row, column);
  const bool new_foreground = !pen.colours_known || cell.foreground != pen.foreground;
  const bool new_background = !pen.colours_known || cell.background != pen.background;
  const bool new_blink = !pen.colours_known || cell.blink != pen.blink;
  if (new_foreground || new_background || new_blink) {
    out += "\x1b[";
    bool first = true;
    // Puts a semicolon before each parameter but the first, whichever of the three are sent.
    auto separate = [&] {
      if (!first) out += ';';
      first = false;
    };
    if (new_blink) {
      separate();
      out += cell.blink ? "5" : "25";
    }
    if (new_foreground) {
      separate();
      AppendColourParameters(out, false, cell.foreground, depth);
    }
    if (new_background) {
      separate();
      AppendColourParameters(out, true, cell.background, depth);
    }
    out += 'm';
  }
  AppendUtf8(out, cell.glyph);
  // After a glyph of uncertain width the column is forgotten, which makes the next cell place the
  // cursor itself instead of drifting.
  pen = PenState{row,
                 WidthIsCertain(cell.glyph) ? column + 1 : -1,
                 true,
                 cell.foreground,
                 cell.background,
                 cell.blink};
}

}  // namespace

void ComposeTerminalPicture(const VgaAdapter& vga, int terminal_columns, int terminal_rows,
                            TerminalView& view, TerminalScratch& scratch,
                            TerminalPicture& picture) {
  if (ReadTextCells(vga, scratch.text)) {
    // Must come before ComposeText, which takes the picture's size and offsets from the view.
    FollowScreen(scratch.text, terminal_columns, terminal_rows, view);
    ComposeText(scratch.text, view, picture);
    return;
  }
  LeaveScreen(view);
  RenderFrame(vga, true, false, scratch.frame);
  ComposeGraphics(scratch.frame, terminal_columns, terminal_rows, picture);
}

void AppendTerminalUpdate(const TerminalPicture& shown, const TerminalPicture& wanted, bool full,
                          ColourDepth depth, std::string& out) {
  // Cells are compared by index, which means the same place only when both pictures have the same
  // size.
  full = full || shown.columns != wanted.columns || shown.rows != wanted.rows;
  const size_t start = out.size();
  // The cursor stays hidden while cells are drawn, and remains so unless the end shows it again.
  out += "\x1b[?25l";
  // Attributes are reset before clearing because many terminals clear with the current background
  // colour.
  if (full) out += "\x1b[0m\x1b[2J";
  PenState pen;
  bool changed = full;
  for (int row = 0; row < wanted.rows; ++row) {
    for (int column = 0; column < wanted.columns; ++column) {
      const size_t i = static_cast<size_t>(row) * static_cast<size_t>(wanted.columns) +
                       static_cast<size_t>(column);
      if (!full && shown.cells[i] == wanted.cells[i]) continue;
      AppendCell(out, pen, row, column, wanted.cells[i], depth);
      changed = true;
    }
  }
  const bool cursor_moved = wanted.cursor_shown != shown.cursor_shown ||
                            wanted.cursor_column != shown.cursor_column ||
                            wanted.cursor_row != shown.cursor_row;
  if (!changed && !cursor_moved) {
    // Takes back the hide sequence, so an unchanged picture appends nothing.
    out.resize(start);
    return;
  }
  // Drawing left the cursor after the last cell, so it is placed again even if its own position
  // did not change.
  if (wanted.cursor_shown) {
    AppendMoveTo(out, wanted.cursor_row, wanted.cursor_column);
    out += "\x1b[?25h";
  }
}
