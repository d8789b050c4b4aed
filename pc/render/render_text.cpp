// Text modes: cells from planes 0 and 1, glyphs from the font maps in plane 2.
#include "pc/render/render_internal.h"

namespace {

// Plane-2 offsets of the eight character maps.
constexpr uint32_t kMapOffset[8] = {0x0000, 0x4000, 0x8000, 0xC000,
                                    0x2000, 0x6000, 0xA000, 0xE000};

struct TextLayout {
  CrtGeometry geometry;
  int dots;  // 8 or 9 per character
  int cursor_start;
  int cursor_end;
  bool cursor_on;
  bool line_graphics;
  bool blink;
  uint32_t map_a;
  uint32_t map_b;
};

TextLayout ReadLayout(const VgaAdapter& vga, bool cursor_visible) {
  const uint8_t* crtc = vga.crtc.reg;
  TextLayout t{};
  t.geometry = ReadCrtGeometry(vga);
  t.dots = (vga.seq.reg[SeqClockingMode] & SeqClockingEightDots) ? 8 : 9;
  t.cursor_start = crtc[CrtCursorStart] & CrtCursorStartLineMask;
  t.cursor_end = crtc[CrtCursorEnd] & CrtCursorEndLineMask;
  t.cursor_on = cursor_visible && !(crtc[CrtCursorStart] & CrtCursorStartOff);
  t.line_graphics = (vga.attr.reg[AttrModeControl] & AttrModeLineGraphics) != 0;
  t.blink = (vga.attr.reg[AttrModeControl] & AttrModeBlink) != 0;
  const uint8_t select = vga.seq.reg[SeqCharMapSelect];
  t.map_a = kMapOffset[CharMapA(select)];
  t.map_b = kMapOffset[CharMapB(select)];
  return t;
}

}  // namespace

void RenderText(const VgaAdapter& vga, bool blink_visible, bool cursor_visible, Frame& frame) {
  const TextLayout t = ReadLayout(vga, cursor_visible);
  const CrtGeometry& g = t.geometry;
  frame.width = g.columns * t.dots;
  frame.height = g.scan_lines;
  frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  uint32_t colours[16];
  AttributeColours(vga, colours);
  const uint8_t* chars = vga.memory.planes[0];
  const uint8_t* attrs = vga.memory.planes[1];
  const uint8_t* font = vga.memory.planes[2];

  for (int y = 0; y < frame.height; ++y) {
    const int scan = y / g.double_scan;
    const int row = scan / g.char_height;
    const int line = scan % g.char_height;
    const uint32_t row_start = g.start + static_cast<uint32_t>(row) * g.pitch;
    uint32_t* out = &frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width)];
    for (int column = 0; column < g.columns; ++column) {
      const uint32_t counter = row_start + static_cast<uint32_t>(column);
      const uint32_t address = CrtAddress(vga, counter);
      const uint8_t c = chars[address];
      const uint8_t a = attrs[address];
      const uint32_t map = (a & 0x08) ? t.map_a : t.map_b;
      unsigned bits = font[(map + c * 32u + static_cast<uint32_t>(line)) & 0xFFFF];
      // The ninth dot repeats the eighth only for the line-drawing characters.
      bits <<= 1;
      if (t.line_graphics && c >= 0xC0 && c <= 0xDF) bits |= (bits >> 1) & 1;
      const uint32_t fg = colours[a & 0x0F];
      uint32_t bg = colours[a >> 4];
      if (t.blink) {
        bg = colours[(a >> 4) & 7];
        if ((a & 0x80) && !blink_visible) bits = 0;
      }
      if (t.cursor_on && (counter & 0xFFFF) == g.cursor && line >= t.cursor_start &&
          line <= t.cursor_end) {
        bits = 0x1FF;
      }
      // Bits 8..0: the eight glyph dots, then the ninth column.
      for (int d = 0; d < t.dots; ++d) *out++ = (bits & (0x100u >> d)) ? fg : bg;
    }
  }
}
