#include "pc/bios/default_palettes.h"

namespace {

// Where the 16 attribute colours sit among the 64.
constexpr uint8_t Sixteen[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

constexpr uint8_t Greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Each wheel walks 24 hues through five levels per component; three intensities with
// three saturations each.
constexpr uint8_t WheelLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

// Level numbers of red, green and blue for hue h: blue to magenta to red to yellow to
// green to cyan and back towards blue.
void WheelStep(unsigned h, unsigned& r, unsigned& g, unsigned& b) {
  const unsigned k = h % 4;
  // clang-format off
  switch (h / 4) {
    case 0: r = k; g = 0; b = 4; break;
    case 1: r = 4; g = 0; b = 4 - k; break;
    case 2: r = 4; g = k; b = 0; break;
    case 3: r = 4 - k; g = 4; b = 0; break;
    case 4: r = 0; g = 4; b = k; break;
    default: r = 0; g = 4 - k; b = 4; break;
  }
  // clang-format on
}

}  // namespace

void DefaultDac16(uint8_t rgb[64][3]) {
  for (unsigned i = 0; i < 64; ++i) {
    const unsigned red = ((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21;
    const unsigned green = ((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21;
    const unsigned blue = (i & 1) * 42 + ((i >> 3) & 1) * 21;
    rgb[i][0] = static_cast<uint8_t>(red);
    rgb[i][1] = static_cast<uint8_t>(green);
    rgb[i][2] = static_cast<uint8_t>(blue);
  }
}

void DefaultTextColours(uint8_t rgb[16][3]) {
  uint8_t sixty_four[64][3];
  DefaultDac16(sixty_four);
  for (unsigned i = 0; i < 16; ++i) {
    for (unsigned c = 0; c < 3; ++c) rgb[i][c] = sixty_four[Sixteen[i]][c];
  }
}

void DefaultDac256(uint8_t rgb[256][3]) {
  DefaultTextColours(rgb);
  for (unsigned i = 0; i < 16; ++i) {
    for (unsigned c = 0; c < 3; ++c) rgb[16 + i][c] = Greys[i];
  }
  for (unsigned w = 0; w < 9; ++w) {
    for (unsigned h = 0; h < 24; ++h) {
      unsigned r = 0, g = 0, b = 0;
      WheelStep(h, r, g, b);
      uint8_t* entry = rgb[32 + w * 24 + h];
      entry[0] = WheelLevels[w][r];
      entry[1] = WheelLevels[w][g];
      entry[2] = WheelLevels[w][b];
    }
  }
  for (unsigned i = 248; i < 256; ++i) rgb[i][0] = rgb[i][1] = rgb[i][2] = 0;
}
