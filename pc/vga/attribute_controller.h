#pragma once
// Attribute controller (3C0h index and data through one flip-flop, 3C1h data read):
// maps 4-bit colours to DAC indices and holds the text display options.
#include <cstdint>

#include "pc/io_map.h"

// Index register fields.
constexpr uint8_t AttrIndexMask = 0x1F;
constexpr uint8_t AttrPaletteSource = 0x20;  // 0: palette being loaded, display blanked

// Mode control fields.
constexpr uint8_t AttrModeGraphics = 0x01;       // 0: text
constexpr uint8_t AttrModeLineGraphics = 0x04;   // 9th dot copies the 8th for C0h-DFh
constexpr uint8_t AttrModeBlink = 0x08;          // attribute bit 7 blinks, else bright background
constexpr uint8_t AttrModeEightBitColor = 0x40;  // two 4-bit halves form one 256-colour pixel
constexpr uint8_t AttrModeColorSelect54 = 0x80;  // colour select bits 1-0 replace palette bits 5-4

struct AttributeController {
  uint8_t index;
  bool expect_data;  // the flip-flop: false, the next 3C0h write is an index
  uint8_t reg[AttrRegisterCount];
};

void AttributeWrite(AttributeController& attr, uint8_t value);  // port 3C0h
uint8_t AttributeReadIndex(const AttributeController& attr);    // 3C0h read
uint8_t AttributeReadData(const AttributeController& attr);     // 3C1h read
void AttributeResetFlipFlop(AttributeController& attr);         // by reading 3DAh
