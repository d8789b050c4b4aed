#pragma once
// Sequencer (3C4h index, 3C5h data): character clock, plane write enables, font maps
// and the CPU addressing scheme.
#include <cstdint>

#include "pc/io_map.h"

// Clocking mode fields.
constexpr uint8_t SeqClockingEightDots = 0x01;     // 1: 8-dot characters, 0: 9-dot
constexpr uint8_t SeqClockingHalfDotClock = 0x08;  // each dot lasts two clocks (320-wide)
constexpr uint8_t SeqClockingScreenOff = 0x20;     // blanks the picture, memory stays reachable

// Memory mode fields.
constexpr uint8_t SeqMemoryModeExtended = 0x02;    // all 256 KiB present
constexpr uint8_t SeqMemoryModeSequential = 0x04;  // 1: plain addressing, 0: odd/even
constexpr uint8_t SeqMemoryModeChain4 = 0x08;      // low two address bits pick the plane

struct Sequencer {
  uint8_t index;
  uint8_t reg[SeqRegisterCount];
};

// Character map select: map A serves attribute bit 3 = 1, map B bit 3 = 0; each map
// number is two low bits plus a high bit further up.
inline uint8_t CharMapA(uint8_t select) {
  return static_cast<uint8_t>(((select >> 2) & 3) | ((select >> 3) & 4));
}
inline uint8_t CharMapB(uint8_t select) {
  return static_cast<uint8_t>((select & 3) | ((select >> 2) & 4));
}

void SequencerWrite(Sequencer& seq, uint16_t port, uint8_t value);
uint8_t SequencerRead(const Sequencer& seq, uint16_t port);
