#pragma once
// Pieces the text and graphics renderers share: geometry and the colour path.
#include <cstdint>

#include "pc/render/render.h"

// Visible scan lines: the vertical display end, with its two overflow bits, plus one.
int DisplayedScanLines(const VgaAdapter& vga);

// The display memory address for a value of the CRTC's memory address counter.
uint32_t CrtAddress(const VgaAdapter& vga, uint32_t counter);

// The colour of each of the 16 attribute colours: palette register, colour select,
// pixel mask, DAC.
void AttributeColours(const VgaAdapter& vga, uint32_t rgb[16]);

uint32_t DacColour(const VgaAdapter& vga, uint8_t index);

void RenderText(const VgaAdapter& vga, bool blink_visible, bool cursor_visible, Frame& frame);
void RenderGraphics(const VgaAdapter& vga, Frame& frame);
