#include "frontend/terminal/terminal_colours.h"

#include <charconv>
#include <cstdlib>

namespace {

// The 16 colours in SGR order (black, red, green, yellow, blue, magenta, cyan, white,
// then the bright ones) as the adapter's default palette shows them.
constexpr uint32_t Sgr16[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
// The levels of each axis of the 256-colour cube (colours 16 to 231).
constexpr int CubeLevels[6] = {0, 95, 135, 175, 215, 255};

int Distance(uint32_t a, uint32_t b) {
  const int dr = static_cast<int>(a >> 16) - static_cast<int>(b >> 16);
  const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
  const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

int NearestCubeLevel(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(CubeLevels[i] - value) < std::abs(CubeLevels[best] - value)) best = i;
  }
  return best;
}

// Of the cube and the grey ramp (232 to 255); the first 16 are left out because
// terminals give them colours of their own.
int Nearest256(uint32_t rgb) {
  const int r = NearestCubeLevel(static_cast<int>(rgb >> 16));
  const int g = NearestCubeLevel(static_cast<int>((rgb >> 8) & 0xFF));
  const int b = NearestCubeLevel(static_cast<int>(rgb & 0xFF));
  const auto cube_rgb =
      static_cast<uint32_t>((CubeLevels[r] << 16) | (CubeLevels[g] << 8) | CubeLevels[b]);
  const int mean = static_cast<int>(((rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3);
  const int grey_step = mean < 8 ? 0 : (mean > 238 ? 23 : (mean - 8) / 10);
  const auto level = static_cast<uint32_t>(8 + 10 * grey_step);
  const uint32_t grey_rgb = (level << 16) | (level << 8) | level;
  if (Distance(rgb, grey_rgb) < Distance(rgb, cube_rgb)) return 232 + grey_step;
  return 16 + 36 * r + 6 * g + b;
}

int Nearest16(uint32_t rgb) {
  int best = 0;
  for (int i = 1; i < 16; ++i) {
    if (Distance(rgb, Sgr16[i]) < Distance(rgb, Sgr16[best])) best = i;
  }
  return best;
}

void AppendNumber(std::string& out, int value) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

void AppendColourParameters(std::string& out, bool background, uint32_t rgb, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::TrueColour:
      out += background ? "48;2;" : "38;2;";
      AppendNumber(out, static_cast<int>(rgb >> 16));
      out += ';';
      AppendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
      out += ';';
      AppendNumber(out, static_cast<int>(rgb & 0xFF));
      return;
    case ColourDepth::Colours256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(out, Nearest256(rgb));
      return;
    case ColourDepth::Colours16: {
      const int index = Nearest16(rgb);
      AppendNumber(out, (background ? 40 : 30) + (index & 7) + (index >= 8 ? 60 : 0));
      return;
    }
  }
}
