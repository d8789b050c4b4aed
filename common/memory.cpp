/*
 * Hands each request to the heap model; GetMem alone turns a null block into a run-time error,
 * reported at its caller's address.
 */
#include "common/memory.h"

#include "common/runtime.h"
#include "platform/heap_model.h"

int32_t MaxAvail() { return HeapLargestFree(); }

[[gnu::noinline]] void* GetMem(uint16_t size) {
  void* block = HeapAllocate(size);
  if (!block) RuntimeError(RtHeapOverflow, __builtin_return_address(0));
  return block;
}

void* TryGetMem(uint16_t size) { return HeapAllocate(size); }

void FreeMem(void* block, uint16_t size) { HeapRelease(block, size); }
