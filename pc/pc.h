#pragma once
// The emulated PC as a program reaches it: the adapter's I/O ports and the interrupt
// flag. Display memory is reached through pc/display_window.h.
#include <cstdint>

void out8(uint16_t port, uint8_t value);
// Index in the low byte, value in the high byte: the index port, then its data port.
void out16(uint16_t port, uint16_t value);
uint8_t in8(uint16_t port);

void MaskInterrupts();
void UnmaskInterrupts();
