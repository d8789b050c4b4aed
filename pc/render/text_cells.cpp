/*
 * Copies the visible text page out of display memory as cells, with the colours and cursor needed
 * to draw them. It walks memory by the same geometry and CrtAddress as the pixel renderer, so both
 * see the same characters. The result is refilled on each successful call and can be reused.
 */
#include "pc/render/text_cells.h"

#include <algorithm>

#include "pc/render/render_internal.h"

bool ReadTextCells(const VgaAdapter& vga, TextCells& text) {
  // In a graphics mode the caller's structure is left untouched.
  if (vga.attr.reg[AttrModeControl] & AttrModeGraphics) return false;
  const uint8_t* crtc = vga.crtc.reg;
  const CrtGeometry g = ReadCrtGeometry(vga);
  text.columns = g.columns;
  // Only whole character rows count: 400 scan lines at height 16 give 25, and a partial last row
  // is dropped.
  text.rows = g.scan_lines / (g.char_height * g.double_scan);
  text.cells.resize(static_cast<size_t>(text.columns) * static_cast<size_t>(text.rows));

  const uint32_t start = g.start;
  const uint32_t pitch = g.pitch;
  const uint32_t cursor = g.cursor;
  // Cleared first, since the structure may hold an earlier screen. The column and row mean
  // something only while this ends up true.
  text.cursor_shown = false;
  for (int row = 0; row < text.rows; ++row) {
    const uint32_t row_start = start + static_cast<uint32_t>(row) * pitch;
    TextCell* out = &text.cells[static_cast<size_t>(row) * static_cast<size_t>(text.columns)];
    for (int column = 0; column < text.columns; ++column) {
      const uint32_t counter = row_start + static_cast<uint32_t>(column);
      const uint32_t address = CrtAddress(vga, counter);
      out[column] = TextCell{vga.memory.planes[0][address], vga.memory.planes[1][address]};
      if ((counter & 0xFFFF) == cursor) {
        text.cursor_shown = true;
        text.cursor_column = column;
        text.cursor_row = row;
      }
    }
  }
  const bool cursor_off = (crtc[CrtCursorStart] & CrtCursorStartOff) != 0;
  // A start line below the end line on the glyph covers no scan line, so the cursor counts as
  // hidden.
  const bool cursor_empty =
      (crtc[CrtCursorStart] & CrtCursorStartLineMask) > (crtc[CrtCursorEnd] & CrtCursorEndLineMask);
  if (cursor_off || cursor_empty) text.cursor_shown = false;

  text.blink_enabled = (vga.attr.reg[AttrModeControl] & AttrModeBlink) != 0;
  AttributeColours(vga, text.colours);
  // Blanking blackens the colours only; the cells keep their contents.
  if (ScreenBlanked(vga)) std::fill(std::begin(text.colours), std::end(text.colours), 0u);
  return true;
}
