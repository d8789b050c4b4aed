/*
 * Drives the emulated adapter through its I/O ports, font planes and text window, so tests see
 * what a program would see. The indexed helpers write a register number to one port and then use
 * the data port beside it, so each call leaves its index selected.
 */
#include "support/pc_test_util.h"

#include "pc/display_window.h"
#include "pc/pc.h"
#include "pc/vga/adapter.h"

uint8_t ReadSeq(uint8_t index) {
  out8(0x3C4, index);
  return in8(0x3C5);
}

uint8_t ReadGc(uint8_t index) {
  out8(0x3CE, index);
  return in8(0x3CF);
}

uint8_t ReadCrtc(uint8_t index) {
  out8(0x3D4, index);
  return in8(0x3D5);
}

uint8_t ReadAttr(uint8_t index) {
  // Reading 3DAh resets the flip-flop that makes 3C0h take an index or a value by turns; without
  // it the index could land as data.
  in8(0x3DA);
  out8(0x3C0, static_cast<uint8_t>(index | 0x20));
  const uint8_t value = in8(0x3C1);
  in8(0x3DA);
  return value;
}

void ReadDac(uint8_t entry, uint8_t rgb[3]) {
  out8(0x3C7, entry);
  for (int i = 0; i < 3; ++i) rgb[i] = in8(0x3C9);
}

void WriteSeq(uint8_t index, uint8_t value) {
  out8(0x3C4, index);
  out8(0x3C5, value);
}

void WriteCrtc(uint8_t index, uint8_t value) {
  out8(0x3D4, index);
  out8(0x3D5, value);
}

void WriteAttr(uint8_t index, uint8_t value) {
  in8(0x3DA);
  out8(0x3C0, static_cast<uint8_t>(index | 0x20));
  out8(0x3C0, value);
}

void WriteMiscOutput(uint8_t value) { out8(0x3C2, value); }

uint8_t ReadMiscOutput() { return in8(0x3CC); }

void PutGlyphs(uint16_t first, uint16_t count, uint16_t height, const uint8_t* rows) {
  for (uint32_t k = 0; k < count; ++k) {
    for (uint32_t y = 0; y < height; ++y) {
      Vga().memory.planes[2][(first + k) * 32u + y] = rows[k * height + y];
    }
  }
}

uint32_t Rgb6(uint8_t r, uint8_t g, uint8_t b) {
  // The top bits fill the low ones, so 63 becomes 255 and 32 becomes 130.
  auto expand = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  return (expand(r) << 16) | (expand(g) << 8) | expand(b);
}

void PutCell(unsigned row, unsigned column, uint8_t c, uint8_t attribute) {
  const uint32_t address = 0xB8000 + 2 * (row * 80 + column);
  MemWrite(address, c);
  MemWrite(address + 1, attribute);
}
