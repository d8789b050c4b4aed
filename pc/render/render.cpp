/*
 * Turns the adapter's registers into geometry, addresses and colours, and picks the renderer for a
 * frame. RenderFrame chooses text or graphics from the attribute mode control; either path sizes
 * the frame through ReadCrtGeometry, finds its cells or pixels through CrtAddress and ends its
 * colour lookup in DacColour. Nothing is kept between calls, so a register write shows in the next
 * frame rendered.
 */
#include <algorithm>

#include "pc/render/render_internal.h"

CrtGeometry ReadCrtGeometry(const VgaAdapter& vga) {
  const uint8_t* crtc = vga.crtc.reg;
  CrtGeometry g{};
  g.columns = crtc[CrtHorizontalDisplayEnd] + 1;
  // The vertical display end, with its two overflow bits, plus one.
  int end = crtc[CrtVerticalDisplayEnd];
  // A 400-line mode holds 399 (0x18F): 0x8F in the register and 0x100 from this overflow bit.
  if (crtc[CrtOverflow] & CrtOverflowDisplayEnd8) end |= 0x100;
  if (crtc[CrtOverflow] & CrtOverflowDisplayEnd9) end |= 0x200;
  g.scan_lines = end + 1;
  g.char_height = (crtc[CrtMaxScanLine] & CrtMaxScanLineHeightMask) + 1;
  g.double_scan = (crtc[CrtMaxScanLine] & CrtMaxScanLineDoubleScan) ? 2 : 1;
  g.start = (uint32_t{crtc[CrtStartAddressHigh]} << 8) | crtc[CrtStartAddressLow];
  g.pitch = 2u * crtc[CrtOffset];
  g.cursor = (uint32_t{crtc[CrtCursorLocationHigh]} << 8) | crtc[CrtCursorLocationLow];
  return g;
}

bool ScreenBlanked(const VgaAdapter& vga) {
  const bool screen_off = (vga.seq.reg[SeqClockingMode] & SeqClockingScreenOff) != 0;
  const bool palette_loading = (vga.attr.index & AttrPaletteSource) == 0;
  return screen_off || palette_loading;
}

uint32_t CrtAddress(const VgaAdapter& vga, uint32_t counter) {
  // Doubleword mode wins over byte mode. The 16-bit mask wraps the address inside a plane: counter
  // 0x4001 becomes 0x10004, then 4.
  if (vga.crtc.reg[CrtUnderlineLocation] & CrtUnderlineDoubleWord) return (counter << 2) & 0xFFFF;
  if (vga.crtc.reg[CrtModeControl] & CrtModeControlByteMode) return counter & 0xFFFF;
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
    // With this bit set, palette value 0x14 and colour select 0x06 give 0x24 here, and 0x64 once
    // select bits 3-2 are added as bits 7-6.
    if (attr[AttrModeControl] & AttrModeColorSelect54)
      index = (index & 0x0F) | ((select & 3u) << 4);
    index |= (select & 0x0Cu) << 4;
    rgb[c] = DacColour(vga, static_cast<uint8_t>(index));
  }
}

void RenderFrame(const VgaAdapter& vga, bool blink_visible, bool cursor_visible, Frame& frame) {
  if (vga.attr.reg[AttrModeControl] & AttrModeGraphics) {
    RenderGraphics(vga, frame);
  } else {
    RenderText(vga, blink_visible, cursor_visible, frame);
  }
  // Blanking comes last because the renderers overwrite the pixels; the frame still gets the
  // mode's size.
  if (ScreenBlanked(vga)) std::fill(frame.pixels.begin(), frame.pixels.end(), 0u);
}
