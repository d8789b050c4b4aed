#pragma once
// Pictures whose cells are stored as they are, into a canvas: a BIN (a headerless cell
// dump, as wide as its SAUCE record or the options say) and an ADF (version byte, 64
// palette entries, an 8x16 font, then lines of 80 cells), read as the converter and the
// PNG renderer read them.
#include <cstdint>
#include <string>

#include "art/art_load.h"
#include "bufile/buffered_file.h"
#include "xbin/adf_layout.h"
#include "xbin/sauce.h"

// How a BIN's cells lie, by the options' width and its SAUCE record.
struct BinLayout {
  uint32_t width;  // the option's, else a binary-text record's, else 80
  uint32_t lines;  // whole lines in the cells' bytes
  bool ice;        // a binary-text record's iCE flag
};
BinLayout BinLayoutOf(const SauceBlock& sauce, uint32_t width_option);

// An ADF's parts in front of its cells, read with every rule the converter applies: the
// trailer taken off strictly, the number of lines, the 16 palette entries shown (each
// at most 63) and the font. Empty on success, with the file at its first cell.
struct AdfParts {
  SauceTrailer trailer;
  uint16_t lines;
  uint8_t palette[PaletteSize];
  uint8_t font[AdfFontSize];
};
std::string ReadAdfParts(BufferedFile& file, int32_t size, AdfParts& parts);

std::string LoadBinFile(const std::string& name, const ArtLoadOptions& options, ArtLoad& art);
// The bytes of a BIN's cells, by its trailer: all in front of it, or fewer when the
// record's file size leaves padding out. A size of 0, or one past the trailer, is a
// writer's slip and counts for nothing.
int32_t BinDataLength(const SauceBlock& sauce);
std::string LoadAdfFile(const std::string& name, const ArtLoadOptions& options, ArtLoad& art);
