#pragma once
// PNG snapshots read back as 8-bit RGB for pixel comparisons.
#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // row by row, 3 bytes a pixel
  uint32_t At(int x, int y) const {
    const size_t i =
        3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
    return uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
  }
  // Every pixel as 0xRRGGBB, row by row, for comparison with a whole frame.
  std::vector<uint32_t> Pixels() const;
};

// False when the file cannot be read as a PNG.
bool ReadPng(const std::string& path, RgbImage& image);
// The same for PNG data in memory.
bool ReadPngBytes(const std::vector<uint8_t>& data, RgbImage& image);
