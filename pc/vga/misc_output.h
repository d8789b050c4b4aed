#pragma once
// Miscellaneous output (3C2h write, 3CCh read) and input status 1 (3DAh or 3BAh read).
#include <cstdint>

constexpr uint8_t MiscOutColorAddresses = 0x01;   // 1: CRTC and status at 3Dxh, 0: at 3Bxh
constexpr uint8_t MiscOutClockSelectMask = 0x0C;  // 00 25.175 MHz, 01 28.322 MHz
constexpr uint8_t MiscOutClock28Mhz = 0x04;

constexpr uint8_t InputStatusDisplayDisabled = 0x01;  // in a blanking interval
constexpr uint8_t InputStatusVerticalRetrace = 0x08;

struct InputStatus {
  // There is no beam to follow; each read flips the retrace bits so that a program
  // waiting for either edge of a retrace sees it at once.
  uint8_t value;
};

uint8_t InputStatusRead(InputStatus& status);
