#pragma once
// Heap services over the heap model.
#include <cstdint>

// Largest free block, signed 32-bit.
int32_t MaxAvail();
// A block of `size` bytes; a run-time error (heap overflow) when it does not fit.
void* GetMem(uint16_t size);
// The same block, or nullptr when neither the heap nor the host has room for it: for a
// program whose own message says so.
void* TryGetMem(uint16_t size);
void FreeMem(void* block, uint16_t size);
