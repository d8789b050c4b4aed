/*
 * Unpacks a frame's pixels into RGB bytes, then hands libpng a table of row pointers while
 * PngWriter holds the handles. A failure after the open returns false but leaves an incomplete
 * file at the path.
 */
#include "platform/frontend/snapshot_png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// Whichever return is taken, the destructor frees what was acquired so far.
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
  ~PngWriter() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

// Writes the rows; libpng reports errors by longjmp, so nothing here owns C++ objects.
bool WriteRows(PngWriter& w, const Frame& frame, std::vector<png_bytep>& rows) {
  // Must precede the libpng calls below: an error in them lands here a second time with a nonzero
  // value.
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_init_io(w.png, w.file);
  // Text screens are long runs of few colours: fast deflate without filters wins.
  png_set_compression_level(w.png, 1);
  png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  png_write_image(w.png, rows.data());
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

bool WriteSnapshotPng(const std::string& path, const Frame& frame) {
  const size_t width = static_cast<size_t>(frame.width);
  const size_t height = static_cast<size_t>(frame.height);
  std::vector<png_byte> rgb(width * height * 3);
  for (size_t i = 0; i < width * height; ++i) {
    const uint32_t p = frame.pixels[i];
    // Red is in bits 16 to 23: 0x123456 gives 0x12, 0x34, 0x56, and the top byte is dropped.
    rgb[3 * i] = static_cast<png_byte>(p >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(p >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(p);
  }
  std::vector<png_bytep> rows(height);
  // The rows point into rgb, which must not be resized before the write; at width 640, row 2
  // starts at byte 3840.
  for (size_t y = 0; y < height; ++y) rows[y] = &rgb[y * width * 3];

  PngWriter w;
  w.file = std::fopen(path.c_str(), "wb");
  if (!w.file) return false;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!w.png) return false;
  w.info = png_create_info_struct(w.png);
  if (!w.info) return false;
  if (!WriteRows(w, frame, rows)) return false;
  const bool flushed = std::fflush(w.file) == 0;
  // Closed even when the flush failed.
  const bool closed = std::fclose(w.file) == 0;
  // Keeps the destructor from closing it twice.
  w.file = nullptr;
  return flushed && closed;
}
