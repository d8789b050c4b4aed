#pragma once
// The combiner's program-wide state: the tile grid found on disk, the picture's
// header and one heap buffer per picture line, kept until the program ends.
#include <cstdint>
#include <string>

#include "bufile/buffered_file.h"
#include "xbin/xbin_format.h"

// Build-time limit on picture lines.
constexpr int MaxBINLine = 2048;
// The compressor's line capacity in this program.
constexpr int MaxPictureWidth = 32001;
// Tile width when neither the command line nor tile 00's SAUCE record gives one.
constexpr uint16_t DefaultTileWidth = 80;
// Tiles are named with one digit per coordinate.
constexpr int MaxGridSide = 10;

// The program's variables: PascalCase fields, kept out of the naming check.
// NOLINTBEGIN(readability-identifier-naming)
struct QuiltorState {
  std::string BaseName;  // first argument, as typed
  // Each tile's name as found, once looked for; empty before.
  std::string TileNames[MaxGridSide][MaxGridSide];
  uint16_t TileWidth;   // cells per tile row
  bool WidthGiven;      // on the command line, which wins over a SAUCE record
  uint16_t TileHeight;  // rows per tile, from the size of tile 00
  uint16_t Columns;
  uint16_t Rows;
  XbinHeader Header;  // Width and Height are the picture's size
  // Entry i holds picture line i + 1: Header.width cells.
  uint16_t* PictureLine[MaxBINLine];
  BufferedFile Output;
};
// NOLINTEND(readability-identifier-naming)

extern QuiltorState Quiltor;
