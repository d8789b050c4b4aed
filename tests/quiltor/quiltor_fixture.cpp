#include "quiltor/quiltor_fixture.h"

#include <cstddef>

std::vector<uint8_t> MakeTile(int width, int rows, int seed) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(width) * static_cast<size_t>(rows) * 2);
  uint32_t noise = 2654435761u * static_cast<uint32_t>(seed + 1);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < width; ++column) {
      noise = noise * 1103515245u + 12345u;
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

namespace {

struct Reader {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  bool Take(size_t count, const uint8_t*& data) {
    if (bytes.size() - at < count) return false;
    data = bytes.data() + at;
    at += count;
    return true;
  }
};

}  // namespace

DecodedXbin DecodeXbin(const std::vector<uint8_t>& file) {
  DecodedXbin result;
  Reader in{file};
  const uint8_t* header = nullptr;
  if (!in.Take(11, header)) {
    result.problem = "short header";
    return result;
  }
  if (header[0] != 'X' || header[1] != 'B' || header[2] != 'I' || header[3] != 'N' ||
      header[4] != 26) {
    result.problem = "bad id";
    return result;
  }
  result.width = static_cast<uint16_t>(header[5] | header[6] << 8);
  result.height = static_cast<uint16_t>(header[7] | header[8] << 8);
  result.fontsize = header[9];
  result.flags = header[10];
  if (result.flags != 4) {
    result.problem = "flags other than compression alone";
    return result;
  }
  for (int line = 0; line < result.height; ++line) {
    int filled = 0;
    while (filled < result.width) {
      const uint8_t* run = nullptr;
      if (!in.Take(1, run)) {
        result.problem = "out of data in line " + std::to_string(line);
        return result;
      }
      const int count = (run[0] & 0x3F) + 1;
      const int kind = run[0] >> 6;
      const auto ucount = static_cast<size_t>(count);
      const size_t data_length = kind == 0 ? 2 * ucount : kind == 3 ? 2 : ucount + 1;
      const uint8_t* data = nullptr;
      if (!in.Take(data_length, data)) {
        result.problem = "out of data in line " + std::to_string(line);
        return result;
      }
      for (int k = 0; k < count; ++k) {
        uint8_t character = 0;
        uint8_t attribute = 0;
        switch (kind) {
          case 0:
            character = data[2 * k];
            attribute = data[2 * k + 1];
            break;
          case 1:
            character = data[0];
            attribute = data[1 + k];
            break;
          case 2:
            attribute = data[0];
            character = data[1 + k];
            break;
          default: character = data[0]; attribute = data[1];
        }
        result.cells.push_back(character);
        result.cells.push_back(attribute);
      }
      filled += count;
    }
    if (filled != result.width) {
      result.problem = "run across the end of line " + std::to_string(line);
      return result;
    }
  }
  if (in.at != file.size()) result.problem = "bytes after the last line";
  return result;
}

std::vector<uint8_t> JoinTiles(const std::vector<std::vector<std::vector<uint8_t>>>& tiles,
                               int tile_width, int tile_height) {
  std::vector<uint8_t> picture;
  const size_t row_bytes = 2 * static_cast<size_t>(tile_width);
  for (const auto& tile_row : tiles) {
    for (int line = 0; line < tile_height; ++line) {
      for (const auto& tile : tile_row) {
        const auto start =
            tile.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(line) * row_bytes);
        picture.insert(picture.end(), start, start + static_cast<std::ptrdiff_t>(row_bytes));
      }
    }
  }
  return picture;
}
