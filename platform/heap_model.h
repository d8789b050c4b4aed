#pragma once
// The heap the programs budget against: a capacity (default 1 GiB, --heap=BYTES) from
// which blocks of a 16-bit size are taken. It answers the largest free block the way
// the programs' memory tests expect; the memory itself comes from the host (large
// blocks from huge-page chunks, never given back, each released block kept for the
// next of its size).
#include <cstdint>

constexpr int64_t DefaultHeapCapacity = int64_t{1} << 30;

void HeapSetCapacity(int64_t bytes);
// The largest block that can still be allocated, clamped to the signed 32-bit range.
int32_t HeapLargestFree();
// nullptr when the block does not fit the capacity.
void* HeapAllocate(uint16_t size);
// `size` as allocated: it says where the block came from.
void HeapRelease(void* block, uint16_t size);
// Bytes currently allocated (tests and memory reports).
int64_t HeapInUse();
