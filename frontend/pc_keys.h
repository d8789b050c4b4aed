#pragma once
// The BIOS codes of the keys a front end passes on: ASCII code and PC scan code.
#include <cstdint>

#include "common/keys.h"
#include "platform/keyboard.h"

constexpr BiosKey EscKey{27, ScanEsc};
constexpr BiosKey EnterKey{13, ScanEnter};
constexpr BiosKey SpaceKey{32, ScanSpace};
constexpr BiosKey BackspaceKey{8, ScanBackspace};
constexpr BiosKey TabKey{9, ScanTab};

// `lower` is 'a'..'z'; `shifted` gives the capital, `control` the control code 1..26.
BiosKey LetterKey(char lower, bool shifted, bool control);
// `digit` is '0'..'9'.
BiosKey DigitKey(char digit);
// F1..F10 for `n` 1..10.
BiosKey FunctionKey(int n);
inline BiosKey ExtendedKey(uint8_t scan) { return BiosKey{0, scan}; }
