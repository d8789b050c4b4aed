#pragma once
// The emulated PC as a program reaches it: the adapter's I/O ports, the display memory
// window A0000h-BFFFFh (decoded by the graphics controller), and the interrupt flag.
#include <cstddef>
#include <cstdint>
#include <vector>

void out8(uint16_t port, uint8_t value);
// Index in the low byte, value in the high byte: the index port, then its data port.
void out16(uint16_t port, uint16_t value);
uint8_t in8(uint16_t port);

// CPU accesses to display memory; address = segment x 16 + offset.
void MemWrite(uint32_t address, uint8_t value);
uint8_t MemRead(uint32_t address);
void MemWriteBlock(uint32_t address, const void* source, size_t count);

void MaskInterrupts();
void UnmaskInterrupts();

// The access log, for tests that check register values and their order.
struct PcAccess {
  enum Kind : uint8_t { Out8, Out16, In8, Mask, Unmask } kind;
  uint16_t port;
  uint16_t value;  // the value written or read
};
void AccessLogStart();  // clears the log and records from now on
void AccessLogStop();
const std::vector<PcAccess>& AccessLog();
