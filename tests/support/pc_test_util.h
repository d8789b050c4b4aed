#pragma once
// Reading and setting the adapter the way a program would, through its ports, glyphs put
// straight into font memory, and the colours a monitor shows for 6-bit DAC values.
#include <cstdint>

uint8_t ReadSeq(uint8_t index);
uint8_t ReadGc(uint8_t index);
uint8_t ReadCrtc(uint8_t index);
uint8_t ReadAttr(uint8_t index);  // leaves the display on
void ReadDac(uint8_t entry, uint8_t rgb[3]);
void WriteSeq(uint8_t index, uint8_t value);
void WriteCrtc(uint8_t index, uint8_t value);
void WriteAttr(uint8_t index, uint8_t value);  // leaves the display on
void WriteMiscOutput(uint8_t value);
uint8_t ReadMiscOutput();

// `count` glyphs of `height` rows into the 32-byte slots of plane 2 from `first` on.
void PutGlyphs(uint16_t first, uint16_t count, uint16_t height, const uint8_t* rows);

// 0xRRGGBB of a DAC entry holding these 6-bit values.
uint32_t Rgb6(uint8_t r, uint8_t g, uint8_t b);

// A text cell of the 80-column screen through the CPU window at B8000h.
void PutCell(unsigned row, unsigned column, uint8_t c, uint8_t attribute);
