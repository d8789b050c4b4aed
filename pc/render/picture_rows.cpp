/*
 * PictureRowsOf captures the adapter's style and colours and works out the buffer sizes;
 * RenderPictureRow then draws, enlarges and packs one scan line at a time into buffers the caller
 * provides.
 */
#include "pc/render/picture_rows.h"

#include "pc/render/render.h"

PictureRows PictureRowsOf(const VgaAdapter& vga, int columns, int scale, bool blink_visible) {
  PictureRows rows{};
  rows.style = ReadTextRowStyle(vga);
  AttributeColours(vga, rows.colours);
  rows.columns = columns;
  rows.scale = scale;
  rows.blink_visible = blink_visible;
  const int64_t dots = int64_t{columns} * rows.style.dots;
  rows.width = dots * scale;
  // Rounds up for an odd width: 5 pixels need 3 bytes.
  rows.row_bytes = static_cast<size_t>((rows.width + 1) / 2);
  // The dots once, then enlarged; a pad byte makes an odd width pack in pairs.
  rows.dot_bytes = static_cast<size_t>(dots + (scale > 1 ? rows.width : 0) + 1);
  return rows;
}

void RenderPictureRow(const PictureRows& rows, const uint8_t* cells, int line, uint8_t* dots,
                      uint8_t* row) {
  RenderTextScanLine(rows.style, cells, rows.columns, line, rows.blink_visible, dots);
  const int64_t dot_count = int64_t{rows.columns} * rows.style.dots;
  uint8_t* pixels = dots;
  if (rows.scale > 1) {
    // The enlarged copy starts right after the original dots, so writing it cannot overwrite dots
    // still to be read.
    uint8_t* wide = dots + dot_count;
    for (int64_t x = 0; x < dot_count; ++x) {
      for (int k = 0; k < rows.scale; ++k) *wide++ = dots[x];
    }
    pixels = dots + dot_count;
  }
  const auto width = static_cast<size_t>(rows.width);
  // Without this the last packed byte of an odd width would take its low half from stale scratch.
  pixels[width] = 0;  // the pad pixel of an odd width
  for (size_t i = 0; i < rows.row_bytes; ++i) {
    row[i] = static_cast<uint8_t>(pixels[2 * i] << 4 | pixels[2 * i + 1]);
  }
}
