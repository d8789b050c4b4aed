// Video BIOS text output: teletype and window scrolling, in text and graphics modes.
// The BIOS knows each mode's memory layout and works on the planes directly.
#include <cstring>

#include "pc/bios/bios_state.h"
#include "pc/bios/rom_fonts.h"
#include "pc/bios/video_bios.h"
#include "pc/vga/adapter.h"

namespace {

uint8_t (&Planes())[4][PlaneSize] { return Vga().memory.planes; }

uint32_t CellOffset(uint32_t row, uint32_t column) {
  return 2 * (row * BiosVideo().columns + column);
}

// Mode 13h: pixel n sits in plane n mod 4 at offset n rounded down to a multiple of 4.
void PutPixel256(uint32_t x, uint32_t y, uint8_t colour) {
  const uint32_t n = y * 320 + x;
  Planes()[n & 3][n & ~3u] = colour;
}

uint8_t GetPixel256(uint32_t x, uint32_t y) {
  const uint32_t n = y * 320 + x;
  return Planes()[n & 3][n & ~3u];
}

// Mode 12h: one byte of eight pixels in each plane, bit p of the colour in plane p.
void PutByte16(uint32_t offset, uint8_t bits, uint8_t colour) {
  for (unsigned p = 0; p < 4; ++p) {
    Planes()[p][offset] = (colour & (1u << p)) ? bits : 0;
  }
}

void DrawGlyph(uint8_t c, uint8_t colour, uint32_t row, uint32_t column) {
  const BiosVideoData& bios = BiosVideo();
  if (bios.mode == 0x13) {
    for (uint32_t y = 0; y < 8; ++y) {
      const uint8_t bits = RomFont8x8[c * 8 + y];
      for (uint32_t x = 0; x < 8; ++x) {
        PutPixel256(column * 8 + x, row * 8 + y, (bits & (0x80u >> x)) ? colour : 0);
      }
    }
    return;
  }
  for (uint32_t y = 0; y < 16; ++y) {
    PutByte16((row * 16 + y) * 80 + column, RomFont8x16[c * 16 + y], colour);
  }
}

// Moves one character row of the window (columns left..right) from `from` to `to`.
void CopyRow(uint32_t from, uint32_t to, uint32_t left, uint32_t right) {
  const BiosVideoData& bios = BiosVideo();
  const uint32_t width = right - left + 1;
  if (bios.text) {
    for (unsigned p = 0; p < 2; ++p) {
      for (uint32_t c = left; c <= right; ++c)
        Planes()[p][CellOffset(to, c)] = Planes()[p][CellOffset(from, c)];
    }
  } else if (bios.mode == 0x13) {
    for (uint32_t y = 0; y < 8; ++y) {
      for (uint32_t x = left * 8; x < (right + 1) * 8; ++x) {
        PutPixel256(x, to * 8 + y, GetPixel256(x, from * 8 + y));
      }
    }
  } else {
    for (unsigned p = 0; p < 4; ++p) {
      for (uint32_t y = 0; y < 16; ++y) {
        std::memmove(&Planes()[p][(to * 16 + y) * 80 + left],
                     &Planes()[p][(from * 16 + y) * 80 + left], width);
      }
    }
  }
}

void FillRow(uint32_t row, uint32_t left, uint32_t right, uint8_t attribute) {
  const BiosVideoData& bios = BiosVideo();
  if (bios.text) {
    for (uint32_t c = left; c <= right; ++c) {
      Planes()[0][CellOffset(row, c)] = ' ';
      Planes()[1][CellOffset(row, c)] = attribute;
    }
  } else if (bios.mode == 0x13) {
    for (uint32_t y = 0; y < 8; ++y) {
      for (uint32_t x = left * 8; x < (right + 1) * 8; ++x) PutPixel256(x, row * 8 + y, attribute);
    }
  } else {
    for (uint32_t y = 0; y < 16; ++y) {
      for (uint32_t c = left; c <= right; ++c) PutByte16((row * 16 + y) * 80 + c, 0xFF, attribute);
    }
  }
}

}  // namespace

void BiosScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                  uint8_t right) {
  const BiosVideoData& bios = BiosVideo();
  if (bottom >= bios.rows) bottom = static_cast<uint8_t>(bios.rows - 1);
  if (right >= bios.columns) right = static_cast<uint8_t>(bios.columns - 1);
  if (top > bottom || left > right) return;
  const uint32_t height = bottom - top + 1u;
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  for (uint32_t r = top; r + lines <= bottom; ++r) CopyRow(r + lines, r, left, right);
  for (uint32_t r = bottom + 1u - lines; r <= bottom; ++r) FillRow(r, left, right, attribute);
}

void BiosWriteTeletype(uint8_t c, uint8_t colour) {
  BiosVideoData& bios = BiosVideo();
  uint8_t row = bios.cursor_row;
  uint8_t column = bios.cursor_column;
  switch (c) {
    case 7: break;  // the bell has no sound here
    case 8:
      if (column > 0) --column;
      break;
    case 10: ++row; break;
    case 13: column = 0; break;
    default:
      if (bios.text) {
        Planes()[0][CellOffset(row, column)] = c;  // the cell keeps its attribute
      } else {
        DrawGlyph(c, colour, row, column);
      }
      if (++column >= bios.columns) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row >= bios.rows) {
    // The new line takes the attribute under the cursor in text, black in graphics.
    const uint8_t fill = bios.text ? Planes()[1][CellOffset(bios.rows - 1u, column)] : 0;
    BiosScrollUp(1, fill, 0, 0, static_cast<uint8_t>(bios.rows - 1),
                 static_cast<uint8_t>(bios.columns - 1));
    row = static_cast<uint8_t>(bios.rows - 1);
  }
  BiosSetCursorPosition(row, column);
}
