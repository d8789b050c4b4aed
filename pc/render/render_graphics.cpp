// Graphics modes: planar 16 colours (bit 7 leftmost, bit p of a colour in plane p) and
// 256 colours with a byte per pixel spread over the four planes.
#include "pc/render/render_internal.h"

void RenderGraphics(const VgaAdapter& vga, Frame& frame) {
  const CrtGeometry g = ReadCrtGeometry(vga);
  const bool eight_bit = (vga.attr.reg[AttrModeControl] & AttrModeEightBitColor) != 0;
  const int chars = g.columns;
  // One frame row stands for a whole character row of scan lines: 400 scan lines with char_height
  // 2 and no doubling give 200 rows. A remainder is dropped.
  const int repeat = g.char_height * g.double_scan;
  frame.width = chars * (eight_bit ? 4 : 8);
  frame.height = g.scan_lines / repeat;
  frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  const uint32_t start = g.start;
  const uint32_t pitch = g.pitch;
  const auto& planes = vga.memory.planes;

  uint32_t colours16[16];
  uint32_t colours256[256];
  if (eight_bit) {
    // 256-colour pixels skip the attribute palette; only the DAC's pixel mask still applies.
    for (unsigned i = 0; i < 256; ++i) colours256[i] = DacColour(vga, static_cast<uint8_t>(i));
  } else {
    AttributeColours(vga, colours16);
  }

  for (int y = 0; y < frame.height; ++y) {
    // The counter steps by the pitch once per frame row, since repeated scan lines are already
    // folded away. CrtAddress wraps whatever runs past 16 bits.
    const uint32_t row_start = start + static_cast<uint32_t>(y) * pitch;
    uint32_t* out = &frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width)];
    for (int c = 0; c < chars; ++c) {
      const uint32_t address = CrtAddress(vga, row_start + static_cast<uint32_t>(c));
      if (eight_bit) {
        // One address holds four neighbouring pixels, plane 0 leftmost.
        for (unsigned p = 0; p < 4; ++p) *out++ = colours256[planes[p][address]];
        continue;
      }
      const unsigned b0 = planes[0][address], b1 = planes[1][address];
      const unsigned b2 = planes[2][address], b3 = planes[3][address];
      for (int bit = 7; bit >= 0; --bit) {
        // If bit 7 is set in planes 0 and 2 only, the leftmost pixel is colour 1 + 4 = 5.
        const unsigned colour = ((b0 >> bit) & 1) | (((b1 >> bit) & 1) << 1) |
                                (((b2 >> bit) & 1) << 2) | (((b3 >> bit) & 1) << 3);
        *out++ = colours16[colour];
      }
    }
  }
}
