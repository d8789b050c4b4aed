/*
 * Builds the XBIN picture the image tests display and counts the pixels in which a decoded image
 * departs from an enlarged snapshot.
 */
#include "frontend/image_match.h"

#include <cstdlib>

#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

std::vector<uint8_t> CustomFontPicture() {
  TestPicture picture = PatternPicture(80, 25);
  picture.flags = PaletteFlag | FontFlag;
  // Sixteen colours of three 6-bit levels; as 23 is odd, the 48 levels are all different.
  for (int i = 0; i < 48; ++i) picture.palette.push_back(static_cast<uint8_t>((i * 23 + 5) % 64));
  for (int c = 0; c < 256; ++c) {
    for (int row = 0; row < 16; ++row) {
      // As 37 is odd, no two characters share a byte in the same row.
      picture.font.push_back(static_cast<uint8_t>((c * 37 + row * 11) ^ (row % 2 ? 0x5A : 0xA5)));
    }
  }
  return XbinBytes(picture);
}

int64_t ScaledDifferences(const RgbImage& decoded, const RgbImage& screen, int factor,
                          int tolerance) {
  const int width = screen.width * factor;
  const int height = screen.height * factor;
  // Checked first, since the loops below read decoded over the whole scaled area.
  if (decoded.width < width || decoded.height < height) return int64_t{width} * height;
  int64_t differences = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t a = decoded.At(x, y);
      const uint32_t b = screen.At(x / factor, y / factor);
      for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
          ++differences;
          // A pixel counts once, however many channels differ.
          break;
        }
      }
    }
  }
  return differences;
}
