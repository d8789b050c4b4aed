#pragma once
// Display memory: four planes of 64 KiB and the latches the graphics controller loads
// on every CPU read.
#include <cstdint>

constexpr uint32_t PlaneSize = 0x10000;

struct DisplayMemory {
  uint8_t planes[4][PlaneSize];
  uint8_t latch[4];
};
