#include "xbin/adf_layout.h"

#include <cstring>

namespace {

// The lines are (length - 4193) div 160: the 96 bytes by which this falls short of
// the real image start let a partial last line of 64 bytes or more count as a line.
constexpr int32_t LineCountBase = 1 + AdfPaletteSize + 4000;
// Data lengths whose line count fits in 16 bits.
constexpr int32_t MinDataLength = LineCountBase - (AdfLineSize - 1);
constexpr int32_t MaxDataLength = LineCountBase + 65535 * AdfLineSize + (AdfLineSize - 1);

}  // namespace

bool AdfLineCount(int32_t data_length, uint16_t& lines) {
  if (data_length < MinDataLength || data_length > MaxDataLength) return false;
  // Truncation toward zero makes lengths just below the base give 0 lines as well.
  lines = static_cast<uint16_t>((data_length - LineCountBase) / AdfLineSize);
  return true;
}

void AdfTextPalette(const uint8_t adf_palette[AdfPaletteSize], uint8_t palette[48]) {
  for (int i = 0; i < 16; ++i) std::memcpy(palette + 3 * i, adf_palette + 3 * AdfPaletteMap[i], 3);
}
