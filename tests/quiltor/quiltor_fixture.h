#pragma once
// Helpers for the combiner's tests: tiles made on the fly, running the program in a
// scratch folder, and its output read back by the reference decoder.
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/xbin_reference.h"

// Deterministic cells with runs of every kind and stretches of noise; `seed` makes
// tiles differ from one another. Bytes are character, attribute per cell.
std::vector<uint8_t> MakeTile(int width, int rows, int seed);

// `quiltor` with `args` in `dir`.
RunResult RunQuiltor(const TempDir& dir, const std::vector<std::string>& args,
                     RunOptions options = {});

// The combined XBIN read back by the reference decoder and held to what every output
// of the combiner is beside the rules: compressed, with no palette or font, and nothing
// after its last line. The message tells what is wrong; empty when nothing is.
ReferencePicture ReadCombinedXbin(const std::vector<uint8_t>& file);

// The picture a grid of tiles makes: tiles[row][column], each `tile_height` rows of
// `tile_width` cells taken from the start of its bytes.
std::vector<uint8_t> JoinTiles(const std::vector<std::vector<std::vector<uint8_t>>>& tiles,
                               int tile_width, int tile_height);
