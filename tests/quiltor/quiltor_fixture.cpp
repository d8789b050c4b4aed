/*
 * Makes the input, runs the program and works out the expected picture for the combiner's tests. A
 * test writes MakeTile's bytes to files, RunQuiltor starts the program in that test's folder, and
 * ReadCombinedXbin decodes what it wrote. JoinTiles lays the same tile bytes side by side without
 * the program, so the two pictures can be compared byte for byte.
 */
#include "quiltor/quiltor_fixture.h"

#include <cstddef>

#include "xbin/xbin_format.h"

std::vector<uint8_t> MakeTile(int width, int rows, int seed) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(width) * static_cast<size_t>(rows) * 2);
  uint32_t noise = 2654435761u * static_cast<uint32_t>(seed + 1);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < width; ++column) {
      noise = noise * 1103515245u + 12345u;
      // Bands nine cells wide step through the four kinds and shift by one band per row: with seed
      // 1, row 0 starts in band 1 and row 1 in band 2.
      const int band = ((column / 9) + row + seed) % 4;
      uint8_t character = 0;
      uint8_t attribute = 0;
      switch (band) {
        case 0:  // equal cells
          character = static_cast<uint8_t>(' ' + seed % 64);
          attribute = 0x07;
          break;
        case 1:  // one character, changing colours
          character = 0xDB;
          attribute = static_cast<uint8_t>(noise >> 24);
          break;
        case 2:  // one colour, changing characters
          character = static_cast<uint8_t>(noise >> 16);
          attribute = static_cast<uint8_t>(0x10 + seed);
          break;
        default:  // noise
          character = static_cast<uint8_t>(noise >> 8);
          attribute = static_cast<uint8_t>(noise >> 20);
      }
      bytes.push_back(character);
      bytes.push_back(attribute);
    }
  }
  return bytes;
}

RunResult RunQuiltor(const TempDir& dir, const std::vector<std::string>& args, RunOptions options) {
  std::vector<std::string> argv = {XB_QUILTOR_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  options.cwd = dir.path;
  return RunProgram(argv, options);
}

ReferencePicture ReadCombinedXbin(const std::vector<uint8_t>& file) {
  ReferencePicture picture = CheckReference(file);
  // The decoder's own message is kept, not overwritten by the checks below.
  if (!picture.message.empty()) return picture;
  if (picture.flags != CompressFlag) {
    picture.message = "flags other than compression alone";
  } else if (picture.end != file.size()) {
    picture.message = "bytes after the last line";
  }
  return picture;
}

std::vector<uint8_t> JoinTiles(const std::vector<std::vector<std::vector<uint8_t>>>& tiles,
                               int tile_width, int tile_height) {
  std::vector<uint8_t> picture;
  const size_t row_bytes = 2 * static_cast<size_t>(tile_width);
  for (const auto& tile_row : tiles) {
    for (int line = 0; line < tile_height; ++line) {
      for (const auto& tile : tile_row) {
        // Each tile must hold at least tile_height whole rows; bytes after them are not used.
        const auto start =
            tile.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(line) * row_bytes);
        picture.insert(picture.end(), start, start + static_cast<std::ptrdiff_t>(row_bytes));
      }
    }
  }
  return picture;
}
