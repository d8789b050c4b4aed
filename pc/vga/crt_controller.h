#pragma once
// CRT controller (3D4h index, 3D5h data at the colour addresses): timing, the scan
// lines per character row, the cursor, and how display memory is walked.
#include <cstdint>

#include "pc/io_map.h"

constexpr uint8_t CrtMaxScanLineHeightMask = 0x1F;  // scan lines per character row, minus 1
constexpr uint8_t CrtMaxScanLineDoubleScan = 0x80;  // every scan line shown twice
constexpr uint8_t CrtCursorStartLineMask = 0x1F;
constexpr uint8_t CrtCursorStartOff = 0x20;  // hides the text cursor
constexpr uint8_t CrtCursorEndLineMask = 0x1F;
constexpr uint8_t CrtRetraceEndProtect = 0x80;
constexpr uint8_t CrtOverflowDisplayEnd8 = 0x02;
constexpr uint8_t CrtOverflowDisplayEnd9 = 0x40;
constexpr uint8_t CrtOverflowLineCompare8 = 0x10;  // still writable under protection
constexpr uint8_t CrtUnderlineDoubleWord = 0x40;   // memory address counter times 4
constexpr uint8_t CrtModeControlByteMode = 0x40;   // 1: byte addresses, 0: word (times 2)

struct CrtController {
  uint8_t index;
  uint8_t reg[CrtRegisterCount];
};

// `port_low` is CrtIndexOffset or CrtDataOffset, the port less its base.
void CrtWrite(CrtController& crtc, uint16_t port_low, uint8_t value);
uint8_t CrtRead(const CrtController& crtc, uint16_t port_low);
