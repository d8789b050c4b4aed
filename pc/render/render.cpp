#include <algorithm>

#include "pc/render/render_internal.h"

int DisplayedScanLines(const VgaAdapter& vga) {
  const uint8_t* crtc = vga.crtc.reg;
  int end = crtc[CrtVerticalDisplayEnd];
  if (crtc[CrtOverflow] & OverflowDisplayEnd8) end |= 0x100;
  if (crtc[CrtOverflow] & OverflowDisplayEnd9) end |= 0x200;
  return end + 1;
}

uint32_t CrtAddress(const VgaAdapter& vga, uint32_t counter) {
  if (vga.crtc.reg[CrtUnderlineLocation] & UnderlineDoubleWord) return (counter << 2) & 0xFFFF;
  if (vga.crtc.reg[CrtModeControl] & ModeControlByteMode) return counter & 0xFFFF;
  return (counter << 1) & 0xFFFF;
}

uint32_t DacColour(const VgaAdapter& vga, uint8_t index) {
  const uint8_t* rgb = vga.dac.rgb[index & vga.dac.pixel_mask];
  return (uint32_t{DacTo8Bit(rgb[0])} << 16) | (uint32_t{DacTo8Bit(rgb[1])} << 8) |
         DacTo8Bit(rgb[2]);
}

void AttributeColours(const VgaAdapter& vga, uint32_t rgb[16]) {
  const uint8_t* attr = vga.attr.reg;
  const uint8_t select = attr[AttrColorSelect];
  for (unsigned c = 0; c < 16; ++c) {
    unsigned index = attr[c & attr[AttrColorPlaneEnable] & 0x0F] & 0x3F;
    if (attr[AttrModeControl] & ModeColorSelect54) index = (index & 0x0F) | ((select & 3u) << 4);
    index |= (select & 0x0Cu) << 4;
    rgb[c] = DacColour(vga, static_cast<uint8_t>(index));
  }
}

void RenderFrame(const VgaAdapter& vga, bool blink_visible, bool cursor_visible, Frame& frame) {
  if (vga.attr.reg[AttrModeControl] & ModeGraphics) {
    RenderGraphics(vga, frame);
  } else {
    RenderText(vga, blink_visible, cursor_visible, frame);
  }
  // A sequencer told to blank the screen, or palette registers handed to the loader,
  // leave the monitor black.
  const bool screen_off = (vga.seq.reg[SeqClockingMode] & ClockingScreenOff) != 0;
  const bool palette_loading = (vga.attr.index & AttrPaletteSource) == 0;
  if (screen_off || palette_loading) std::fill(frame.pixels.begin(), frame.pixels.end(), 0u);
}
