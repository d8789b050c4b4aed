#pragma once
// Images read back out of what a terminal front end wrote: kitty graphics (PNG in
// base64, in chunks), iTerm2 inline images (PNG in base64, over a number of cells) and
// sixel (palette registers in percent, six-pixel bands).
#include <string>

#include "support/png_image.h"

// The next complete image at or after `offset`; on success `offset` moves past it.
bool NextKittyImage(const std::string& bytes, size_t& offset, RgbImage& image);
// `columns` x `rows`: the cells the terminal stretches the image over.
bool NextItermImage(const std::string& bytes, size_t& offset, RgbImage& image, int& columns,
                    int& rows);
bool NextSixelImage(const std::string& bytes, size_t& offset, RgbImage& image);
