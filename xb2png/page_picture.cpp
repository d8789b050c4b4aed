// The web page's whole-picture view: a picture opened as xb2png opens it, with the
// options the page offers, and its lines rendered a band at a time into the rows of
// 4-bit colour indices that xb2png writes into its PNG. The page draws them into tiles
// and writes its own PNG of them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/start_run_time.h"
#include "picture/picture_rows.h"
#include "picture/vga_ops.h"
#include "xb2png/picture_input.h"
#include "xb2png/xb2png_state.h"

namespace {

struct PagePicture {
  PictureRows rows;
  std::string message;
  std::vector<uint8_t> cells;
  std::vector<uint8_t> dots;
  std::vector<uint8_t> band;
  uint32_t next_line = 0;
  // For the page: pixels a row, pixel rows, bytes a packed row, pixel rows a line, lines,
  // then the 16 colours as 0xRRGGBB.
  uint32_t size[21];
};

PagePicture page;

bool ReadLine(uint8_t* cells) {
  if (!ReadPictureLine(cells)) return false;
  ++page.next_line;
  return true;
}

// The band starts at `first`: lines before it are read past, from the top if need be.
bool ReachLine(uint32_t first) {
  if (first < page.next_line) {
    if (!SeekPictureLine(0)) return false;
    page.next_line = 0;
  }
  while (page.next_line < first) {
    if (!ReadLine(page.cells.data())) return false;
  }
  return true;
}

}  // namespace

// Empty when the picture opened, else the message, as xb2png gives it.
extern "C" const char* PageOpenPicture(const char* name, int ice, int dots, int scale) {
  StartRunTime();
  ClosePicture();
  Xb2png.Options.ice = ice != 0;
  Xb2png.Options.dots = dots;
  Xb2png.Options.scale = scale;
  page.message = OpenPicture(name);
  if (page.message.empty() && Xb2png.Picture.width == 0) {
    page.message = "An empty picture: nothing to render";
  }
  if (!page.message.empty()) {
    page.message = std::string(name) + ": " + page.message;
    return page.message.c_str();
  }
  SetVideoMode(3);
  SetPictureMode(PictureLookWithOptions());
  page.rows = ReadPictureRows(static_cast<int>(Xb2png.Picture.width), scale, true);
  page.cells.resize(2 * size_t{Xb2png.Picture.width});
  page.dots.resize(page.rows.dot_bytes);
  page.next_line = 0;
  if (!SeekPictureLine(0)) page.message = "Error reading " + Xb2png.Picture.kind + " image data";
  return page.message.c_str();
}

extern "C" const uint32_t* PagePictureSize() {
  const PictureRows& rows = page.rows;
  const uint32_t line_rows = static_cast<uint32_t>(rows.style.char_height * rows.scale);
  page.size[0] = static_cast<uint32_t>(rows.width);
  page.size[1] = Xb2png.Picture.lines * line_rows;
  page.size[2] = static_cast<uint32_t>(rows.row_bytes);
  page.size[3] = line_rows;
  page.size[4] = Xb2png.Picture.lines;
  for (int i = 0; i < 16; ++i) page.size[5 + i] = rows.colours[i];
  return page.size;
}

// Lines `first` to `first + count` (which the page keeps inside the picture) as packed
// rows one after another; null when the file fails.
extern "C" const uint8_t* PageRenderLines(uint32_t first, uint32_t count) {
  const PictureRows& rows = page.rows;
  page.band.resize(size_t{count} * static_cast<size_t>(rows.style.char_height * rows.scale) *
                   rows.row_bytes);
  if (!ReachLine(first)) return nullptr;
  uint8_t* row = page.band.data();
  for (uint32_t line = 0; line < count; ++line) {
    if (!ReadLine(page.cells.data())) return nullptr;
    for (int y = 0; y < rows.style.char_height; ++y) {
      RenderPictureRow(rows, page.cells.data(), y, page.dots.data(), row);
      for (int k = 1; k < rows.scale; ++k) {
        std::copy(row, row + rows.row_bytes, row + static_cast<size_t>(k) * rows.row_bytes);
      }
      row += static_cast<ptrdiff_t>(rows.scale) * static_cast<ptrdiff_t>(rows.row_bytes);
    }
  }
  return page.band.data();
}
