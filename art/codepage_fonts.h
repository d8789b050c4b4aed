#pragma once
// The code-page fonts made at build time from the console fonts Debian ships: 256
// glyphs each, in their code page's order, one byte a scan line, bit 7 the leftmost dot.
#include <cstdint>

struct CodePageFont {
  uint16_t code_page;
  uint8_t height;
  const uint8_t* glyphs;
};

extern const CodePageFont CodePageFonts[];
extern const int CodePageFontCount;
