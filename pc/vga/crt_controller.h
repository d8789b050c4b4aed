#pragma once
// CRT controller (3D4h index, 3D5h data at the colour addresses): timing, the scan
// lines per character row, the cursor, and how display memory is walked.
#include <cstdint>

enum CrtIndex : uint8_t {
  CrtHorizontalTotal = 0x00,
  CrtHorizontalDisplayEnd = 0x01,  // character clocks shown per line, minus 1
  CrtOverflow = 0x07,              // bit 1: vertical display end bit 8, bit 6: bit 9
  CrtMaxScanLine = 0x09,
  CrtCursorStart = 0x0A,
  CrtCursorEnd = 0x0B,
  CrtStartAddressHigh = 0x0C,
  CrtStartAddressLow = 0x0D,
  CrtCursorLocationHigh = 0x0E,
  CrtCursorLocationLow = 0x0F,
  CrtVerticalRetraceEnd = 0x11,    // bit 7 protects registers 00h-07h
  CrtVerticalDisplayEnd = 0x12,    // scan lines shown, minus 1 (low eight bits)
  CrtOffset = 0x13,                // row pitch in units of two memory addresses
  CrtUnderlineLocation = 0x14,
  CrtModeControl = 0x17,
  CrtLineCompare = 0x18,
  CrtRegisterCount = 0x19,
};

constexpr uint8_t MaxScanLineHeightMask = 0x1F;  // scan lines per character row, minus 1
constexpr uint8_t MaxScanLineDoubleScan = 0x80;  // every scan line shown twice
constexpr uint8_t CursorStartLineMask = 0x1F;
constexpr uint8_t CursorStartOff = 0x20;         // hides the text cursor
constexpr uint8_t CursorEndLineMask = 0x1F;
constexpr uint8_t RetraceEndProtect = 0x80;
constexpr uint8_t OverflowDisplayEnd8 = 0x02;
constexpr uint8_t OverflowDisplayEnd9 = 0x40;
constexpr uint8_t OverflowLineCompare8 = 0x10;   // still writable under protection
constexpr uint8_t UnderlineDoubleWord = 0x40;    // memory address counter times 4
constexpr uint8_t ModeControlByteMode = 0x40;    // 1: byte addresses, 0: word (times 2)

struct CrtController {
  uint8_t index;
  uint8_t reg[CrtRegisterCount];
};

// `port_low` is 4 for the index and 5 for the data register (the base is 3D0h or 3B0h).
void CrtWrite(CrtController& crtc, uint16_t port_low, uint8_t value);
uint8_t CrtRead(const CrtController& crtc, uint16_t port_low);
