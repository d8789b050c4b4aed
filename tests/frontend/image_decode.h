#pragma once
// Images read back out of what a terminal front end wrote: kitty graphics (PNG in
// base64, in chunks) and sixel (palette registers in percent, six-pixel bands).
#include <string>

#include "support/png_image.h"

// The next complete image at or after `offset`; on success `offset` moves past it.
bool NextKittyImage(const std::string& bytes, size_t& offset, RgbImage& image);
bool NextSixelImage(const std::string& bytes, size_t& offset, RgbImage& image);
