#pragma once
// What the monitor shows: a frame of 0xRRGGBB pixels at the mode's native size,
// computed from the adapter's registers and display memory alone.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/vga/adapter.h"

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row after row, width x height
};

// `blink_visible`: the phase in which blinking characters show their foreground.
// `cursor_visible`: the text cursor's own blink phase (on, or off as well as hidden).
void RenderFrame(const VgaAdapter& vga, bool blink_visible, bool cursor_visible, Frame& frame);

// The colour of each of the 16 attribute colours: palette register, colour select,
// pixel mask, DAC.
void AttributeColours(const VgaAdapter& vga, uint32_t rgb[16]);
