#pragma once
// Graphics controller (3CEh index, 3CFh data): how CPU data is combined into the planes,
// which plane reads come from, and where display memory sits in the CPU's address space.
#include <cstdint>

enum GraphicsIndex : uint8_t {
  GcSetReset = 0x00,        // bits 3-0: value forced into each plane when enabled
  GcEnableSetReset = 0x01,  // bits 3-0: planes that take set/reset instead of CPU data
  GcColorCompare = 0x02,
  GcDataRotate = 0x03,
  GcReadMapSelect = 0x04,   // bits 1-0: plane that read mode 0 returns
  GcGraphicsMode = 0x05,
  GcMiscellaneous = 0x06,
  GcColorDontCare = 0x07,
  GcBitMask = 0x08,         // bits that CPU data may change; the rest come from the latches
  GcRegisterCount = 0x09,
};

// Data rotate fields.
constexpr uint8_t RotateCountMask = 0x07;    // CPU data rotated right before use
constexpr uint8_t RotateFunctionShift = 3;   // bits 4-3: 0 replace, 1 AND, 2 OR, 3 XOR latch

// Graphics mode fields.
constexpr uint8_t GraphicsWriteModeMask = 0x03;
constexpr uint8_t GraphicsReadMode = 0x08;   // 1: colour compare reads
constexpr uint8_t GraphicsOddEven = 0x10;    // reads: low address bit picks plane 0/1 or 2/3

// Miscellaneous fields.
constexpr uint8_t MiscGraphics = 0x01;       // 0: alphanumeric mode
constexpr uint8_t MiscChainOddEven = 0x02;
constexpr uint8_t MiscMemoryMapShift = 2;    // bits 3-2: 0 A0000h 128K, 1 A0000h 64K,
                                             // 2 B0000h 32K, 3 B8000h 32K

struct GraphicsController {
  uint8_t index;
  uint8_t reg[GcRegisterCount];
};

void GraphicsWrite(GraphicsController& gc, uint16_t port, uint8_t value);
uint8_t GraphicsRead(const GraphicsController& gc, uint16_t port);
