#pragma once
// libpng's part of the writing: a write struct on the output, the signature, header and
// palette chunks of the picture, and the chunks the deflated rows go into.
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
// One chunk of up to three pieces (a null piece counts for nothing); false when libpng
// fails.
bool WritePngChunk(LibPng& lib, const char* name, const uint8_t* first, size_t first_count,
                   const uint8_t* second, size_t second_count, const uint8_t* third,
                   size_t third_count);
