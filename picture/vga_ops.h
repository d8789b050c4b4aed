#pragma once
// The viewer's direct line to the adapter: mode sets through the video BIOS, and the
// DAC, attribute, sequencer, graphics and CRT registers and font memory written in a
// fixed order. Nothing is remembered between calls.
#include <cstdint>

// The video BIOS answers its display combination service: an adapter of this kind.
bool VgaPresent();
void SetVideoMode(uint8_t mode);
// `count` entries of red, green, blue (6-bit) from DAC entry `first` on.
void SetDacColours(uint8_t first, uint8_t count, const uint8_t* data);
// Attribute colour i shows DAC entry i.
void SetAttrPaletteIdentity();
// 1: attribute bit 7 blinks; any other value: it selects the bright backgrounds.
void SetBlink(uint8_t enable);
// Map B serves attribute bit 3 = 0, map A bit 3 = 1; numbers 0 to 7.
void SelectCharMaps(uint8_t map_b, uint8_t map_a);
// Scan lines per character row, 1 to 32.
void SetCharHeight(uint8_t height);
// Glyphs of `height` bytes into the 32-byte slots from `first` on, at plane-2 `base`.
void LoadFont(uint16_t first, uint16_t count, uint16_t height, uint16_t base, const uint8_t* data);
// Characters 8 dots wide at the 25.175 MHz dot clock.
void SetEightDotChars();
