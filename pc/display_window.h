#pragma once
// The CPU's window on display memory, A0000h-BFFFFh (decoded by the graphics
// controller): the one way to the screens' memory besides the ports.
#include <cstddef>
#include <cstdint>

#include "pc/io_map.h"  // GraphicsWindow, TextWindow

// CPU accesses to display memory; address = segment x 16 + offset.
void MemWrite(uint32_t address, uint8_t value);
uint8_t MemRead(uint32_t address);
void MemWriteBlock(uint32_t address, const void* source, size_t count);
