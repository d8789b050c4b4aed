#pragma once
// Whole picture lines drawn by the adapter as it stands: each scan line of a line of cells becomes
// one image row of 4-bit colour indices, two pixels a byte with the left one in the high half,
// enlarged by an integer scale.
#include <cstddef>
#include <cstdint>

#include "pc/render/text_row.h"
#include "pc/vga/adapter.h"

struct PictureRows {
  TextRowStyle style;
  uint32_t colours[16];  // 0xRRGGBB of each attribute colour, as the monitor shows it
  int columns;           // cells a line
  int scale;
  bool blink_visible;
  int64_t width;     // pixels a row
  size_t row_bytes;  // bytes of a packed row
  size_t dot_bytes;  // bytes of the scratch a row needs
};

PictureRows PictureRowsOf(const VgaAdapter& vga, int columns, int scale, bool blink_visible);

// Scan line `line` of a line of `rows.columns` cells (character, attribute pairs), packed
// into `row`; `dots` is scratch of `rows.dot_bytes`.
void RenderPictureRow(const PictureRows& rows, const uint8_t* cells, int line, uint8_t* dots,
                      uint8_t* row);
