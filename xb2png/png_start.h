#pragma once
// libpng's part of both ways of writing: a write struct on the output, and the
// signature, header and palette chunks of the picture.
#include <png.h>

#include "xb2png/png_image.h"

struct LibPng {
  png_structp png = nullptr;
  png_infop info = nullptr;
  LibPng() = default;
  LibPng(const LibPng&) = delete;
  LibPng& operator=(const LibPng&) = delete;
  ~LibPng() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

// False when libpng cannot start or refuses the header.
bool StartPng(LibPng& lib, const PngJob& job, PngOutput& out);
