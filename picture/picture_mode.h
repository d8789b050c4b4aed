#pragma once
// An XBIN picture's look loaded into the current text mode: its palette, blink setting,
// character maps, character height and font, in the order the whole-picture screen
// loads them.
#include <cstdint>

struct PictureLook {
  uint8_t flags;           // XBIN flags: palette, font, non-blink and 512 characters count
  uint8_t fontsize;        // scan lines per character, 1 to 32
  uint16_t font_chars;     // 256 or 512
  const uint8_t* palette;  // 16 entries of red, green, blue, with PaletteFlag
  const uint8_t* font;     // fontsize x font_chars bytes, with FontFlag
  bool nine_dots;          // keep the text mode's 9-dot characters
};

void SetPictureMode(const PictureLook& look);
