#pragma once
// The 16 palette entries for a picture of 24-bit colours: its own colours exactly when
// there are at most 16 of them, else the 16 that serve its cells best.
#include <cstdint>
#include <vector>

#include "xbin/xbin_format.h"

// One colour of the picture (a DacColour value) and how many cells use it.
struct ColourUse {
  uint32_t colour;
  uint64_t foreground_cells;
  uint64_t background_cells;
};

struct PaletteChoice {
  uint8_t palette[PaletteSize];  // 16 entries of 6-bit red, green, blue
  bool exact;                    // every colour has an entry of its own
};

// `background_entries` is 8 for a blinking picture, whose backgrounds can only take
// entries 0-7, else 16.
PaletteChoice ChoosePalette(const std::vector<ColourUse>& colours, int background_entries);
// The entry nearest `colour` among the first `entries` (the exact one when it is there).
uint8_t NearestEntry(const PaletteChoice& choice, uint32_t colour, int entries);
