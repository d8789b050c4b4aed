#include "pc/render/text_cells.h"

#include <algorithm>

#include "pc/render/render_internal.h"

bool ReadTextCells(const VgaAdapter& vga, TextCells& text) {
  if (vga.attr.reg[AttrModeControl] & ModeGraphics) return false;
  const uint8_t* crtc = vga.crtc.reg;
  const int char_height = (crtc[CrtMaxScanLine] & MaxScanLineHeightMask) + 1;
  const int double_scan = (crtc[CrtMaxScanLine] & MaxScanLineDoubleScan) ? 2 : 1;
  text.columns = crtc[CrtHorizontalDisplayEnd] + 1;
  text.rows = DisplayedScanLines(vga) / (char_height * double_scan);
  text.cells.resize(static_cast<size_t>(text.columns) * static_cast<size_t>(text.rows));

  const uint32_t start = (uint32_t{crtc[CrtStartAddressHigh]} << 8) | crtc[CrtStartAddressLow];
  const uint32_t pitch = 2u * crtc[CrtOffset];
  const uint32_t cursor = (uint32_t{crtc[CrtCursorLocationHigh]} << 8) | crtc[CrtCursorLocationLow];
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
  const bool cursor_off = (crtc[CrtCursorStart] & CursorStartOff) != 0;
  const bool cursor_empty = (crtc[CrtCursorStart] & CursorStartLineMask) >
                            (crtc[CrtCursorEnd] & CursorEndLineMask);
  if (cursor_off || cursor_empty) text.cursor_shown = false;

  text.blink_enabled = (vga.attr.reg[AttrModeControl] & ModeBlink) != 0;
  AttributeColours(vga, text.colours);
  // As the frame renderer: a blanked screen or a palette being loaded shows black.
  const bool screen_off = (vga.seq.reg[SeqClockingMode] & ClockingScreenOff) != 0;
  const bool palette_loading = (vga.attr.index & AttrPaletteSource) == 0;
  if (screen_off || palette_loading) std::fill(std::begin(text.colours), std::end(text.colours), 0u);
  return true;
}
