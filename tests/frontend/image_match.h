#pragma once
// What the terminal image tests share: a picture that shows its own font and palette,
// and the comparison of a terminal's image with a snapshot scaled by a whole factor.
#include <cstdint>
#include <vector>

#include "support/png_image.h"

// 80 x 25 cells with a palette and a 16-line font of their own, so that a standard
// glyph or colour shows.
std::vector<uint8_t> CustomFontPicture();

// How many pixels of the top left of `shown` differ from `screen` scaled by `factor` by
// more than `tolerance` in a channel; every pixel counts when `shown` is too small.
int64_t ScaledDifferences(const RgbImage& shown, const RgbImage& screen, int factor, int tolerance);
