#pragma once
// Helpers for the combiner's tests: tiles made on the fly, running the program in a
// scratch folder, and a decoder of its output written apart from the program's code.
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

// Deterministic cells with runs of every kind and stretches of noise; `seed` makes
// tiles differ from one another. Bytes are character, attribute per cell.
std::vector<uint8_t> MakeTile(int width, int rows, int seed);

// `quiltor` with `args` in `dir`.
RunResult RunQuiltor(const TempDir& dir, const std::vector<std::string>& args,
                     RunOptions options = {});

struct DecodedXbin {
  std::string problem;  // empty when the file is a well-formed compressed XBIN
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t fontsize = 0;
  uint8_t flags = 0;
  std::vector<uint8_t> cells;  // width x height cells, character then attribute
};

// Reads a compressed XBIN without palette or font; every line must be filled exactly
// by its runs and nothing may follow the last line.
DecodedXbin DecodeXbin(const std::vector<uint8_t>& file);

// The picture a grid of tiles makes: tiles[row][column], each `tile_height` rows of
// `tile_width` cells taken from the start of its bytes.
std::vector<uint8_t> JoinTiles(const std::vector<std::vector<std::vector<uint8_t>>>& tiles,
                               int tile_width, int tile_height);
