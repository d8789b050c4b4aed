#pragma once
// The DAC contents that a mode set loads.
#include <cstdint>

// The 64 colours of the 16-colour modes: bits 2-0 add two thirds of blue, green and
// red, bits 5-3 one third each.
void DefaultDac16(uint8_t rgb[64][3]);
// The 16 attribute colours of the text modes as the default DAC and attribute palette
// show them, 6 bits a component.
void DefaultTextColours(uint8_t rgb[16][3]);
// The 256-colour default: the 16 colours, a grey ramp, nine hue wheels, black.
void DefaultDac256(uint8_t rgb[256][3]);
