#include "viewer/show_image.h"

#include <algorithm>

#include "common/keys.h"
#include "common/messages.h"
#include "common/screen_console.h"
#include "pc/display_window.h"
#include "viewer/viewer_state.h"
#include "xbin/line_decode.h"

namespace {

constexpr uint32_t RowBytes = 160;

[[noreturn]] void FailDisplay(const char* message) {
  TextMode3();
  FatalError(message);
}

// Decodes runs from the line's start until the window's right edge is filled; runs
// left of the window are read and dropped.
void DecodeCompressedRow(const ImageWindow& window, uint8_t* row) {
  const uint32_t left = window.left_column;
  if (!DecodeLineCells(Viewer.File, left, left + window.visible_columns, Viewer.RunScratch, row)) {
    FailDisplay("Invalid XBIN.  Out of data.");
  }
}

// Arrows move by one line or column, PgUp and PgDn by the rows shown, Ctrl with the
// left and right arrows by the columns shown; Home, End, Ctrl+Home and Ctrl+End go to
// the first and last top line and to the left and right edges. Never past a limit.
void MoveImageWindow(ImageWindow& window, uint8_t scan, uint16_t width, uint16_t height) {
  const int last_top = height - window.rows;
  const int last_left = width - window.visible_columns;
  int top = window.top_line;
  int left = window.left_column;
  switch (scan) {
    case ScanUp: top -= 1; break;
    case ScanDown: top += 1; break;
    case ScanPageUp: top -= window.rows; break;
    case ScanPageDown: top += window.rows; break;
    case ScanHome: top = 0; break;
    case ScanEnd: top = last_top; break;
    case ScanLeft: left -= 1; break;
    case ScanRight: left += 1; break;
    case ScanCtrlLeft: left -= window.visible_columns; break;
    case ScanCtrlRight: left += window.visible_columns; break;
    case ScanCtrlHome: left = 0; break;
    case ScanCtrlEnd: left = last_left; break;
    default: return;
  }
  window.top_line = static_cast<uint16_t>(std::clamp(top, 0, last_top));
  window.left_column = static_cast<uint16_t>(std::clamp(left, 0, last_left));
}

}  // namespace

void DrawImageWindow(const ImageWindow& window) {
  BufferedFile& file = Viewer.File;
  const bool compressed = Viewer.Header.flags & CompressFlag;
  const uint16_t row_bytes = static_cast<uint16_t>(2 * window.visible_columns);
  // Display memory is emulated, so each row is assembled here and stored in one block.
  uint8_t row[RowBytes];
  for (uint16_t r = 0; r < window.rows; ++r) {
    const int32_t offset = LineIndexEntry(Viewer, static_cast<uint16_t>(window.top_line + r));
    if (compressed) {
      BfSeek(file, offset);
      if (file.Status != BfOk) FailDisplay("Error reading XBIN.");
      DecodeCompressedRow(window, row);
    } else {
      BfSeek(file, offset + 2 * int32_t{window.left_column});
      if (file.Status != BfOk) FailDisplay("Error reading XBIN.");
      BfRead(file, row, row_bytes);
      if (file.Status != BfOk) FailDisplay("Error reading XBIN.");
    }
    MemWriteBlock(TextWindow + r * RowBytes, row, row_bytes);
  }
}

void ShowImage(uint16_t rows) {
  GotoXY(1, 1);
  const uint16_t width = Viewer.Header.width;
  const uint16_t height = Viewer.Header.height;
  ImageWindow window{};
  // Fontsize 1 asks for 400 rows; only the rows the text memory window holds are drawn,
  // and the scroll limit follows them so that every line can still be reached.
  window.rows = std::min({rows, TextWindowRows, height});
  window.visible_columns = std::min<uint16_t>(width, 80);
  SetWheelScrolls(true);
  for (;;) {
    DrawImageWindow(window);
    uint8_t code = ReadKey();
    if (code == 0) {
      code = ReadKey();
      MoveImageWindow(window, code, width, height);
    }
    if (code == 27) break;
  }
  SetWheelScrolls(false);
}
