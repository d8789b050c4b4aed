#pragma once
// The DAC: 256 colour entries of three 6-bit values (3C8h write index, 3C7h read
// index, 3C9h data, 3C6h pixel mask). The index moves on after each blue.
#include <cstdint>

struct Dac {
  uint8_t rgb[256][3];
  uint8_t write_index;
  uint8_t write_component;  // 0 red, 1 green, 2 blue
  uint8_t read_index;
  uint8_t read_component;
  bool reading;        // 3C7h was written last: the state register reads 3
  uint8_t pixel_mask;  // ANDed with every DAC index on the way to the screen
};

void DacWrite(Dac& dac, uint16_t port, uint8_t value);
uint8_t DacRead(Dac& dac, uint16_t port);  // reads of 3C9h move the read index on

// A 6-bit component as the 8 bits a monitor sees.
inline uint8_t DacTo8Bit(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
