/*
 * Decodes a PNG from a file or from memory with libpng's simplified API: either reader opens the
 * image and, only if that succeeds, hands it to one shared step that sizes the buffer and fills
 * it.
 */
#include "support/png_image.h"

#include <png.h>

namespace {

// Reads the image `begin` opened.
bool FinishRead(png_image& png, RgbImage& image) {
  // Set before the size is computed, since PNG_IMAGE_SIZE depends on the format.
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  const bool ok = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

}  // namespace

bool ReadPng(const std::string& path, RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  return png_image_begin_read_from_file(&png, path.c_str()) && FinishRead(png, image);
}

bool ReadPngBytes(const std::vector<uint8_t>& data, RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  return png_image_begin_read_from_memory(&png, data.data(), data.size()) && FinishRead(png, image);
}

std::vector<uint32_t> RgbImage::Pixels() const {
  std::vector<uint32_t> pixels(rgb.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Bytes 1, 2, 3 give 0x010203.
    pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return pixels;
}
