#pragma once
// The adapter's built-in fonts, 256 glyphs each, one byte per scan line, bit 7 the
// leftmost dot. Generated at build time from the video BIOS image.
#include <cstdint>

extern const uint8_t RomFont8x8[256 * 8];
extern const uint8_t RomFont8x14[256 * 14];
extern const uint8_t RomFont8x16[256 * 16];
