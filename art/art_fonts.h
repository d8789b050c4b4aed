#pragma once
// The fonts a SAUCE record can name ("IBM VGA", "IBM EGA43 850", "Amiga Topaz 1", ...):
// the adapter's own for code page 437, and the code-page variants from the font files
// Debian ships.
#include <cstdint>
#include <string_view>

struct ArtFont {
  const uint8_t* glyphs;  // 256 x height bytes; nullptr for the default 8x16
  uint8_t height;         // scan lines a glyph
  bool available;         // false: the name stood for a font not here; 8x16 is kept
};

// The font for a record's font name (its TInfoS, NULs and trailing spaces taken off).
// An empty name is the default.
ArtFont FontForSauceName(std::string_view name);
