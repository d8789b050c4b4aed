#include "frontend/pc_keys.h"

namespace {

// Scan codes of the letters a..z on a PC keyboard.
constexpr uint8_t LetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

BiosKey LetterKey(char lower, bool shifted, bool control) {
  const int index = lower - 'a';
  const uint8_t scan = LetterScan[index];
  if (control) return BiosKey{static_cast<uint8_t>(index + 1), scan};
  return BiosKey{static_cast<uint8_t>(shifted ? 'A' + index : 'a' + index), scan};
}

BiosKey DigitKey(char digit) {
  // 1..9 sit on scan codes 2..10, and 0 after them.
  const uint8_t scan = digit == '0' ? 0x0B : static_cast<uint8_t>(digit - '1' + 0x02);
  return BiosKey{static_cast<uint8_t>(digit), scan};
}

BiosKey FunctionKey(int n) { return ExtendedKey(static_cast<uint8_t>(ScanF1 + n - 1)); }
