#pragma once
// A frame as palette indices. A VGA frame never holds more than the DAC's 256 colours,
// so its PNGs and sixel images carry each colour exactly, once.
#include <cstdint>
#include <vector>

#include "pc/render/render.h"

struct IndexedFrame {
  std::vector<uint32_t> palette;  // 0xRRGGBB, in the order the colours first appear
  std::vector<uint8_t> indices;   // one a pixel, row after row
};

// False when the frame has more than 256 colours.
bool ToIndexed(const Frame& frame, IndexedFrame& out);
