#pragma once
// The ADF layout as the converter reads it: a version byte, 64 palette entries of three
// bytes, 256 glyphs of 16 bytes, then lines of 80 cells, and perhaps a SAUCE trailer.
#include <cstdint>

constexpr int AdfPaletteEntries = 64;
constexpr int AdfPaletteSize = 3 * AdfPaletteEntries;
constexpr int AdfFontSize = 4096;
constexpr int AdfLineCells = 80;
constexpr int AdfLineSize = 2 * AdfLineCells;
constexpr int32_t AdfPaletteStart = 1;
constexpr int32_t AdfImageStart = AdfPaletteStart + AdfPaletteSize + AdfFontSize;

// The DAC entry each text colour is shown in by the adapter's default attribute
// palette; colour 6 is the brown of entry 20. These are the 16 entries an ADF's
// picture uses.
constexpr uint8_t AdfPaletteMap[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The 16 entries of an ADF's 64-entry palette that its picture shows, in attribute order.
void AdfTextPalette(const uint8_t adf_palette[AdfPaletteSize], uint8_t palette[48]);

// The picture lines of `data_length` bytes of ADF data (the trailer left out): false
// when their number does not fit 16 bits.
bool AdfLineCount(int32_t data_length, uint16_t& lines);
