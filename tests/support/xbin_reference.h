#pragma once
// The format's validity rules and run syntax worked out straight from the bytes, with
// no buffered file and no program state: the one decoder the tests and the harnesses
// compare the programs with, and read the programs' outputs back through.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ReferencePicture {
  std::string message;  // the viewer's fatal message; empty when the file is accepted
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t fontsize = 0;
  uint8_t flags = 0;
  std::vector<uint8_t> palette;  // the 48 bytes, when the file has a palette
  std::vector<uint8_t> font;     // when the file has a font
  std::vector<uint16_t> cells;   // every decoded cell, line after line (character low)
  size_t end = 0;                // accepted: the offset just past the image data
};

ReferencePicture CheckReference(const uint8_t* data, size_t size);
inline ReferencePicture CheckReference(const std::vector<uint8_t>& file) {
  return CheckReference(file.data(), file.size());
}

// The cells as a file stores them: character, then attribute.
std::vector<uint8_t> CellBytes(const ReferencePicture& picture);

// Decodes runs from `data` until `width` cells are produced, appending them to `cells`.
// Returns the bytes used, or 0 when a run is incomplete or crosses the width (`crossed`
// then tells which).
size_t DecodeLine(const uint8_t* data, size_t size, uint32_t width, std::vector<uint16_t>& cells,
                  bool& crossed);
