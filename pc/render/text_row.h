#pragma once
// One scan line of a row of text cells, dot by dot, as the adapter's registers draw it:
// the glyph from the character map the attribute picks, the ninth dot, and blinking.
// The screen's frames and whole-picture renders both draw their text through here.
#include <cstdint>

#include "pc/vga/adapter.h"

struct TextRowStyle {
  int dots;         // 8 or 9 per character
  int char_height;  // scan lines per character row
  bool line_graphics;
  bool blink;           // attribute bit 7 blinks; else it is the fourth background bit
  uint32_t map_a;       // plane-2 offset of the map for attribute bit 3 = 1
  uint32_t map_b;       // and for bit 3 = 0
  const uint8_t* font;  // plane 2
};

TextRowStyle ReadTextRowStyle(const VgaAdapter& vga);

// `count` cells (character, attribute pairs) at scan line `line` of their row, as
// attribute colour indices 0 to 15, `style.dots` to a cell. `blink_visible`: the phase in
// which blinking characters show their foreground.
void RenderTextScanLine(const TextRowStyle& style, const uint8_t* cells, int count, int line,
                        bool blink_visible, uint8_t* out);
