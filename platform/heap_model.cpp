#include "platform/heap_model.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Blocks of at least this size (a wide picture's lines) come from chunks of address
// space advised for huge pages: 131 MB of lines then fault in 2 MiB at a time, not 4 KiB.
constexpr uint32_t LargeBlockBytes = 16384;
// Large blocks are carved in steps of a cache line; a released block serves every later
// request of its step.
constexpr uint32_t LargeBlockStep = 64;
constexpr uint32_t LargeBlockClasses = (65536 - LargeBlockBytes) / LargeBlockStep + 1;
constexpr size_t ChunkBytes = size_t{32} << 20;

// The address sanitizer knows the bounds of malloc's blocks only: its builds keep every
// block there, so that a read past the end of a block is still caught.
#ifndef __has_feature
#define __has_feature(feature) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
constexpr bool LargeBlocksFromChunks = false;
#else
constexpr bool LargeBlocksFromChunks = true;
#endif

struct HeapState {
  int64_t capacity = DefaultHeapCapacity;
  int64_t in_use = 0;
  uint8_t* chunk_free = nullptr;  // the current chunk's part not yet carved
  size_t chunk_free_bytes = 0;
  // Released large blocks of each step, each holding the address of the next.
  void* released[LargeBlockClasses] = {};
};

HeapState heap;

bool IsLarge(uint16_t size) { return LargeBlocksFromChunks && size >= LargeBlockBytes; }

uint32_t LargeBlockClass(uint16_t size) {
  return (size - LargeBlockBytes + LargeBlockStep - 1) / LargeBlockStep;
}

uint8_t* CarveLargeBlock(uint32_t bytes) {
  if (heap.chunk_free_bytes < bytes) {
    void* chunk =
        ::mmap(nullptr, ChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (chunk == MAP_FAILED) return nullptr;
    // Refused where huge pages are not offered: the chunk then simply has small pages.
    ::madvise(chunk, ChunkBytes, MADV_HUGEPAGE);
    // The old chunk's tail, less than one block, is never touched and so costs no memory.
    heap.chunk_free = static_cast<uint8_t*>(chunk);
    heap.chunk_free_bytes = ChunkBytes;
  }
  uint8_t* block = heap.chunk_free;
  heap.chunk_free += bytes;
  heap.chunk_free_bytes -= bytes;
  return block;
}

void* AllocateLarge(uint16_t size) {
  const uint32_t step = LargeBlockClass(size);
  void*& released = heap.released[step];
  if (released == nullptr) return CarveLargeBlock(LargeBlockBytes + step * LargeBlockStep);
  void* block = released;
  std::memcpy(&released, block, sizeof released);
  return block;
}

void ReleaseLarge(void* block, uint16_t size) {
  void*& released = heap.released[LargeBlockClass(size)];
  std::memcpy(block, &released, sizeof released);
  released = block;
}

}  // namespace

void HeapSetCapacity(int64_t bytes) { heap.capacity = bytes < 0 ? 0 : bytes; }

int32_t HeapLargestFree() {
  int64_t free_bytes = heap.capacity - heap.in_use;
  if (free_bytes < 0) return 0;
  if (free_bytes > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(free_bytes);
}

void* HeapAllocate(uint16_t size) {
  if (heap.in_use + size > heap.capacity) return nullptr;
  // A zero-byte block still needs a distinct address to hand back.
  void* block = IsLarge(size) ? AllocateLarge(size) : std::malloc(size == 0 ? 1 : size);
  if (!block) return nullptr;
  heap.in_use += size;
  return block;
}

void HeapRelease(void* block, uint16_t size) {
  if (!block) return;
  if (IsLarge(size)) {
    ReleaseLarge(block, size);
  } else {
    std::free(block);
  }
  heap.in_use -= size;
}

int64_t HeapInUse() { return heap.in_use; }
