#pragma once
// Colours as the terminal can take them: 24-bit where it declares so, else the nearest
// of its 256 or 16 colours.
#include <cstdint>
#include <string>

enum class ColourDepth { Colours16, Colours256, TrueColour };

// Appends the SGR parameters (without "\x1b[" and "m") that set the foreground or
// background to `rgb` (0xRRGGBB).
void AppendColourParameters(std::string& out, bool background, uint32_t rgb, ColourDepth depth);
