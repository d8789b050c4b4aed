/*
 * Writes the picture as a 4-bit palette PNG through libpng, one pixel row at a time on the calling
 * thread. StartPng has to succeed first: it ties libpng to the output and writes everything ahead
 * of the image data. WriteRows then takes text lines from wherever the picture is positioned,
 * renders each scan line and hands it to libpng.
 */
#include "xb2png/png_image.h"

#include <vector>

#include "common/runtime.h"
#include "xb2png/picture_input.h"
#include "xb2png/png_start.h"
#include "xb2png/xb2png_state.h"

namespace {

void WriteToOutput(png_structp png, png_bytep data, size_t count) {
  PngOutputWrite(*static_cast<PngOutput*>(png_get_io_ptr(png)), data, count);
}

// Given a null flush function, libpng falls back to its stdio one, which would take the PngOutput
// pointer for a FILE*.
void FlushNothing(png_structp) {}

// libpng reports errors by longjmp: nothing in these frames owns C++ objects.
bool WriteHeader(LibPng& lib, const PngJob& job, PngOutput& out) {
  if (setjmp(png_jmpbuf(lib.png))) return false;
  png_set_write_fn(lib.png, &out, WriteToOutput, FlushNothing);
  // Pictures may be far wider than libpng accepts by default.
  png_set_user_limits(lib.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_compression_level(lib.png, PngDeflateLevel);
  png_set_filter(lib.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(lib.png, lib.info, static_cast<png_uint_32>(job.rows.width),
               static_cast<png_uint_32>(job.height), 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  // Each colour is 0xRRGGBB: 0xAA5500 becomes red 170, green 85, blue 0.
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = job.rows.colours[i];
    palette[i] = png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                           static_cast<png_byte>(c)};
  }
  png_set_PLTE(lib.png, lib.info, palette, 16);
  png_write_info(lib.png, lib.info);
  return true;
}

enum class RowsOutcome { Done, ReadFailed, PngFailed };

// Sets its own jump point, since the one made in WriteHeader died with that frame. The buffers
// belong to the caller because a longjmp would skip their destructors here.
RowsOutcome WriteRows(LibPng& lib, const PngJob& job, const PngOutput& out, uint8_t* cells,
                      uint8_t* dots, uint8_t* row) {
  if (setjmp(png_jmpbuf(lib.png))) return RowsOutcome::PngFailed;
  const PictureRows& rows = job.rows;
  // An output error ends the loop yet still gives Done, so the caller has to look at out.error as
  // well.
  for (uint32_t line = 0; line < job.line_count && out.error == 0; ++line) {
    if (!ReadPictureLine(cells)) return RowsOutcome::ReadFailed;
    for (int y = 0; y < rows.style.char_height; ++y) {
      // A Ctrl-Break ends the run between rows, the output's temporary file removed.
      CheckBreak();
      RenderPictureRow(rows, cells, y, dots, row);
      // Scaling down the page repeats the row: 16 scan lines at scale 2 give 32 pixel rows.
      for (int k = 0; k < rows.scale; ++k) png_write_row(lib.png, row);
    }
  }
  if (out.error == 0) png_write_end(lib.png, nullptr);
  return RowsOutcome::Done;
}

}  // namespace

// WritePicture starts here too, then adds its own IDAT chunks after the header.
bool StartPng(LibPng& lib, const PngJob& job, PngOutput& out) {
  lib.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!lib.png) return false;
  lib.info = png_create_info_struct(lib.png);
  return lib.info && WriteHeader(lib, job, out);
}

std::string WritePictureSequentially(const PngJob& job, PngOutput& out) {
  LibPng lib;
  if (!StartPng(lib, job, out)) return "The PNG library refused the picture";
  // Two bytes a cell, character and attribute: 80 columns take 160 bytes.
  std::vector<uint8_t> cells(2 * static_cast<size_t>(job.rows.columns));
  std::vector<uint8_t> dots(job.rows.dot_bytes);
  std::vector<uint8_t> row(job.rows.row_bytes);
  switch (WriteRows(lib, job, out, cells.data(), dots.data(), row.data())) {
    case RowsOutcome::Done: return {};
    case RowsOutcome::ReadFailed: return "Error reading " + Xb2png.Picture.kind + " image data";
    case RowsOutcome::PngFailed: break;
  }
  return "The PNG library failed";
}
