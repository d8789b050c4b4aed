#include "pc/render/text_row.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// Plane-2 offsets of the eight character maps.
constexpr uint32_t MapOffset[8] = {0x0000, 0x4000, 0x8000, 0xC000, 0x2000, 0x6000, 0xA000, 0xE000};

// For each glyph byte, eight bytes of 0xFF where its dots are set, leftmost dot first in
// memory, so a cell's eight dots are one masked blend.
constexpr std::array<uint64_t, 256> DotMasks = [] {
  std::array<uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned d = 0; d < 8; ++d) {
      if (bits & (0x80u >> d)) masks[bits] |= uint64_t{0xFF} << (8 * d);
    }
  }
  return masks;
}();

static_assert(std::endian::native == std::endian::little, "the masks are laid out for it");

constexpr uint64_t EveryByte = 0x0101010101010101ull;

}  // namespace

TextRowStyle ReadTextRowStyle(const VgaAdapter& vga) {
  TextRowStyle s{};
  s.dots = (vga.seq.reg[SeqClockingMode] & SeqClockingEightDots) ? 8 : 9;
  s.char_height = (vga.crtc.reg[CrtMaxScanLine] & CrtMaxScanLineHeightMask) + 1;
  s.line_graphics = (vga.attr.reg[AttrModeControl] & AttrModeLineGraphics) != 0;
  s.blink = (vga.attr.reg[AttrModeControl] & AttrModeBlink) != 0;
  const uint8_t select = vga.seq.reg[SeqCharMapSelect];
  s.map_a = MapOffset[CharMapA(select)];
  s.map_b = MapOffset[CharMapB(select)];
  s.font = vga.memory.planes[2];
  return s;
}

void RenderTextScanLine(const TextRowStyle& style, const uint8_t* cells, int count, int line,
                        bool blink_visible, uint8_t* out) {
  const auto row_line = static_cast<uint32_t>(line);
  for (int column = 0; column < count; ++column, cells += 2) {
    const uint8_t c = cells[0];
    const uint8_t a = cells[1];
    const uint32_t map = (a & 0x08) ? style.map_a : style.map_b;
    unsigned bits = style.font[(map + c * 32u + row_line) & 0xFFFF];
    const uint8_t fg = a & 0x0F;
    uint8_t bg = a >> 4;
    if (style.blink) {
      bg &= 7;
      if ((a & 0x80) && !blink_visible) bits = 0;
    }
    const uint64_t mask = DotMasks[bits];
    const uint64_t dots = ((fg * EveryByte) & mask) | ((bg * EveryByte) & ~mask);
    std::memcpy(out, &dots, 8);
    out += 8;
    if (style.dots == 9) {
      // The ninth dot repeats the eighth only for the line-drawing characters.
      const bool copies = style.line_graphics && c >= 0xC0 && c <= 0xDF && (bits & 1);
      *out++ = copies ? fg : bg;
    }
  }
}
