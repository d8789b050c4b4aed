#pragma once
// Graphics controller (3CEh index, 3CFh data): how CPU data is combined into the planes,
// which plane reads come from, and where display memory sits in the CPU's address space.
#include <cstdint>

#include "pc/io_map.h"

// Data rotate fields.
constexpr uint8_t GcRotateCountMask = 0x07;   // CPU data rotated right before use
constexpr uint8_t GcRotateFunctionShift = 3;  // bits 4-3: 0 replace, 1 AND, 2 OR, 3 XOR latch

// Graphics mode fields.
constexpr uint8_t GcGraphicsWriteModeMask = 0x03;
constexpr uint8_t GcGraphicsReadMode = 0x08;  // 1: colour compare reads
constexpr uint8_t GcGraphicsOddEven = 0x10;   // reads: low address bit picks plane 0/1 or 2/3

// Miscellaneous fields.
constexpr uint8_t GcMiscGraphics = 0x01;  // 0: alphanumeric mode
constexpr uint8_t GcMiscChainOddEven = 0x02;
constexpr uint8_t GcMiscMemoryMapShift = 2;  // bits 3-2: 0 A0000h 128K, 1 A0000h 64K,
                                             // 2 B0000h 32K, 3 B8000h 32K

struct GraphicsController {
  uint8_t index;
  uint8_t reg[GcRegisterCount];
};

void GraphicsWrite(GraphicsController& gc, uint16_t port, uint8_t value);
uint8_t GraphicsRead(const GraphicsController& gc, uint16_t port);
