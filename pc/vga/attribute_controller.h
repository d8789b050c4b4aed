#pragma once
// Attribute controller (3C0h index and data through one flip-flop, 3C1h data read):
// maps 4-bit colours to DAC indices and holds the text display options.
#include <cstdint>

enum AttributeIndex : uint8_t {
  AttrPalette0 = 0x00,        // 00h-0Fh: 6-bit DAC index bits for each colour
  AttrModeControl = 0x10,
  AttrOverscan = 0x11,
  AttrColorPlaneEnable = 0x12,  // bits 3-0: planes that feed the colour
  AttrPelPanning = 0x13,
  AttrColorSelect = 0x14,     // bits 3-2: DAC index bits 7-6; bits 1-0: bits 5-4 when chosen
  AttrRegisterCount = 0x15,
};

// Index register fields.
constexpr uint8_t AttrIndexMask = 0x1F;
constexpr uint8_t AttrPaletteSource = 0x20;  // 0: palette being loaded, display blanked

// Mode control fields.
constexpr uint8_t ModeGraphics = 0x01;        // 0: text
constexpr uint8_t ModeLineGraphics = 0x04;    // 9th dot copies the 8th for C0h-DFh
constexpr uint8_t ModeBlink = 0x08;           // attribute bit 7 blinks, else bright background
constexpr uint8_t ModeEightBitColor = 0x40;   // two 4-bit halves form one 256-colour pixel
constexpr uint8_t ModeColorSelect54 = 0x80;   // colour select bits 1-0 replace palette bits 5-4

struct AttributeController {
  uint8_t index;
  bool expect_data;  // the flip-flop: false, the next 3C0h write is an index
  uint8_t reg[AttrRegisterCount];
};

void AttributeWrite(AttributeController& attr, uint8_t value);  // port 3C0h
uint8_t AttributeReadIndex(const AttributeController& attr);     // 3C0h read
uint8_t AttributeReadData(const AttributeController& attr);      // 3C1h read
void AttributeResetFlipFlop(AttributeController& attr);          // by reading 3DAh
