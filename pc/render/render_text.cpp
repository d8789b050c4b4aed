// Text modes: cells from planes 0 and 1, glyphs from the font maps in plane 2.
#include "pc/render/render_internal.h"
#include "pc/render/text_row.h"

namespace {

// Register values that hold for the whole frame, read once before the scan line loop.
struct TextLayout {
  CrtGeometry geometry;
  int cursor_start;
  int cursor_end;
  bool cursor_on;
};

TextLayout ReadLayout(const VgaAdapter& vga, bool cursor_visible) {
  const uint8_t* crtc = vga.crtc.reg;
  TextLayout t{};
  t.geometry = ReadCrtGeometry(vga);
  t.cursor_start = crtc[CrtCursorStart] & CrtCursorStartLineMask;
  t.cursor_end = crtc[CrtCursorEnd] & CrtCursorEndLineMask;
  // The cursor needs both the caller's blink phase and the register's consent.
  t.cursor_on = cursor_visible && !(crtc[CrtCursorStart] & CrtCursorStartOff);
  return t;
}

// The largest row the 8-bit horizontal display end allows.
constexpr int MaxColumns = 256;

}  // namespace

void RenderText(const VgaAdapter& vga, bool blink_visible, bool cursor_visible, Frame& frame) {
  const TextLayout t = ReadLayout(vga, cursor_visible);
  const CrtGeometry& g = t.geometry;
  const TextRowStyle style = ReadTextRowStyle(vga);
  frame.width = g.columns * style.dots;
  frame.height = g.scan_lines;
  frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  uint32_t colours[16];
  AttributeColours(vga, colours);

  uint8_t cells[2 * MaxColumns];
  // Sized for the widest case, 256 columns of 9 dots, so no column count the register can hold
  // overruns either buffer.
  uint8_t dots[9 * MaxColumns];
  int cursor_column = -1;  // in the row gathered, or -1
  int gathered_row = -1;
  for (int y = 0; y < frame.height; ++y) {
    const int scan = y / g.double_scan;
    const int row = scan / g.char_height;
    const int line = scan % g.char_height;
    // Every scan line of a character row shows the same cells, so they are fetched only when the
    // row changes. The cursor column is cleared with them, or the last row's cursor would be drawn
    // again.
    if (row != gathered_row) {
      gathered_row = row;
      cursor_column = -1;
      const uint32_t row_start = g.start + static_cast<uint32_t>(row) * g.pitch;
      for (int column = 0; column < g.columns; ++column) {
        const uint32_t counter = row_start + static_cast<uint32_t>(column);
        const uint32_t address = CrtAddress(vga, counter);
        cells[2 * column] = vga.memory.planes[0][address];
        cells[2 * column + 1] = vga.memory.planes[1][address];
        // The cursor location has 16 bits, so the counter is cut to 16 before comparing; a page
        // that wraps past 0xFFFF still finds its cursor.
        if ((counter & 0xFFFF) == g.cursor) cursor_column = column;
      }
    }
    RenderTextScanLine(style, cells, g.columns, line, blink_visible, dots);
    // Both ends are inclusive: start 13 and end 14 light two lines. A start beyond the end lights
    // none.
    if (t.cursor_on && cursor_column >= 0 && line >= t.cursor_start && line <= t.cursor_end) {
      uint8_t* cursor_dots = dots + cursor_column * style.dots;
      // The cursor is a solid bar in the cell's foreground colour, drawn after the glyph so that
      // it covers it, and also covers the ninth dot.
      for (int d = 0; d < style.dots; ++d) cursor_dots[d] = cells[2 * cursor_column + 1] & 0x0F;
    }
    uint32_t* out = &frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width)];
    for (int x = 0; x < frame.width; ++x) out[x] = colours[dots[x]];
  }
}
