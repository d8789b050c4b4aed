#pragma once
// Pieces the text and graphics renderers share: geometry and the colour path.
#include <cstdint>

#include "pc/render/render.h"

// The picture's geometry as the CRT controller sets it, read in this one place for
// every view of the screen (frames and text cells).
struct CrtGeometry {
  int columns;      // character clocks shown per line
  int scan_lines;   // visible scan lines
  int char_height;  // scan lines per character row
  int double_scan;  // 1, or 2 when every scan line is shown twice
  uint32_t start;   // memory address counter at the top left
  uint32_t pitch;   // memory address counter step per character row
  uint32_t cursor;  // the cursor location, a memory address counter value
};
CrtGeometry ReadCrtGeometry(const VgaAdapter& vga);

// The monitor shows black: the sequencer blanks the screen, or the palette registers
// are handed to the loader.
bool ScreenBlanked(const VgaAdapter& vga);

// The display memory address for a value of the CRTC's memory address counter.
uint32_t CrtAddress(const VgaAdapter& vga, uint32_t counter);

uint32_t DacColour(const VgaAdapter& vga, uint8_t index);

void RenderText(const VgaAdapter& vga, bool blink_visible, bool cursor_visible, Frame& frame);
void RenderGraphics(const VgaAdapter& vga, Frame& frame);
