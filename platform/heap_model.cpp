#include "platform/heap_model.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct HeapState {
  int64_t capacity = DefaultHeapCapacity;
  int64_t in_use = 0;
};

HeapState heap;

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
  void* block = std::malloc(size == 0 ? 1 : size);
  if (!block) return nullptr;
  heap.in_use += size;
  return block;
}

void HeapRelease(void* block, uint16_t size) {
  if (!block) return;
  std::free(block);
  heap.in_use -= size;
}

int64_t HeapInUse() { return heap.in_use; }
