#pragma once
// Decodes a PNG file into 0xRRGGBB pixels for comparison with a frame.
#include <cstdint>
#include <string>
#include <vector>

struct DecodedPng {
  bool ok = false;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

DecodedPng DecodePng(const std::string& path);
