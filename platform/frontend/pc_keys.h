#pragma once
// The BIOS codes of the keys a front end passes on: ASCII code and PC scan code.
#include <cstdint>

#include "platform/keyboard.h"

constexpr uint8_t ScanEsc = 0x01;
constexpr uint8_t ScanBackspace = 0x0E;
constexpr uint8_t ScanTab = 0x0F;
constexpr uint8_t ScanEnter = 0x1C;
constexpr uint8_t ScanSpace = 0x39;
constexpr uint8_t ScanF1 = 0x3B;  // F1..F10 follow one after another
constexpr uint8_t ScanHome = 0x47;
constexpr uint8_t ScanPageUp = 0x49;
constexpr uint8_t ScanEnd = 0x4F;
constexpr uint8_t ScanPageDown = 0x51;
constexpr uint8_t ScanInsert = 0x52;
constexpr uint8_t ScanDelete = 0x53;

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
