#include "frontend/snapshot_png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "common/output_file.h"
#include "frontend/indexed_frame.h"

namespace {

struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriter() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

void AppendBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// libpng reports errors by longjmp, so nothing in this frame owns C++ objects.
bool WriteRows(PngWriter& w, const Frame& frame, const std::vector<png_color>& palette,
               std::vector<png_bytep>& rows, std::vector<uint8_t>& png) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_set_write_fn(w.png, &png, AppendBytes, nullptr);
  // Screens are long runs of few colours: fast deflate without filters wins.
  png_set_compression_level(w.png, 1);
  png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8,
               palette.empty() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) {
    png_set_PLTE(w.png, w.info, palette.data(), static_cast<int>(palette.size()));
  }
  png_write_info(w.png, w.info);
  png_write_image(w.png, rows.data());
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

bool EncodePng(const Frame& frame, std::vector<uint8_t>& png) {
  png.clear();
  if (frame.pixels.empty()) return false;
  IndexedFrame image;
  std::vector<png_color> palette;  // empty: the pixels as RGB
  std::vector<png_byte> rgb;
  png_byte* pixels = nullptr;
  size_t pixel_bytes = 1;
  if (ToIndexed(frame, image)) {
    // Indexed: a third of the bytes to deflate.
    for (const uint32_t c : image.palette) {
      palette.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                  static_cast<png_byte>(c)});
    }
    pixels = image.indices.data();
  } else {
    // Only a frame shrunk by averaging has more colours than a palette holds.
    rgb.reserve(frame.pixels.size() * 3);
    for (const uint32_t p : frame.pixels) {
      rgb.push_back(static_cast<png_byte>(p >> 16));
      rgb.push_back(static_cast<png_byte>(p >> 8));
      rgb.push_back(static_cast<png_byte>(p));
    }
    pixels = rgb.data();
    pixel_bytes = 3;
  }
  const size_t row_bytes = static_cast<size_t>(frame.width) * pixel_bytes;
  std::vector<png_bytep> rows(static_cast<size_t>(frame.height));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = pixels + y * row_bytes;
  PngWriter w;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!w.png) return false;
  w.info = png_create_info_struct(w.png);
  if (!w.info) return false;
  return WriteRows(w, frame, palette, rows, png);
}

bool WriteSnapshotPng(const std::string& path, const Frame& frame) {
  std::vector<uint8_t> png;
  if (!EncodePng(frame, png)) {
    errno = EINVAL;
    return false;
  }
  // Whole or not at all, as every output: a snapshot cut short is never left behind.
  const std::string temporary = StartOutputFile(path);
  if (temporary.empty()) return false;
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  bool whole = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
  int error = errno;
  if (file && std::fclose(file) != 0 && whole) {
    whole = false;
    error = errno;
  }
  if (!whole) {
    AbandonOutputFile(temporary);
    errno = error;
    return false;
  }
  return CommitOutputFile(temporary, path);
}
