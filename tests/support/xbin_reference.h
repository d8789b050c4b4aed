#pragma once
// The format's validity rules and run syntax worked out straight from the bytes, with
// no buffered file and no program state: what the harnesses compare the programs with.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ReferencePicture {
  std::string message;  // the viewer's fatal message; empty when the file is accepted
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint16_t> cells;  // every decoded cell, line after line (character low)
};

ReferencePicture CheckReference(const uint8_t* data, size_t size);

// Decodes runs from `data` until `width` cells are produced, appending them to `cells`.
// Returns the bytes used, or 0 when a run is incomplete or crosses the width (`crossed`
// then tells which).
size_t DecodeLine(const uint8_t* data, size_t size, uint32_t width, std::vector<uint16_t>& cells,
                  bool& crossed);
