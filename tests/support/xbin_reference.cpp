/*
 * Judges an XBIN picture held in memory and decodes it to cells. CheckReference walks the bytes
 * with a single offset through the 11-byte header, then the palette, font and image data that the
 * flags and the size call for, and returns at the first broken rule with its message set. For
 * compressed data it calls DecodeLine line by line, and that appends to the picture's one cell
 * vector. CellBytes goes the other way, from cells back to the file's byte order.
 */
#include "support/xbin_reference.h"

#include <cstring>

namespace {

uint16_t ReadU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
uint16_t MakeCell(uint8_t character, uint8_t attribute) {
  return static_cast<uint16_t>(character | attribute << 8);
}

std::string CheckPalette(const uint8_t* palette) {
  static const char* const names[3] = {" RED", " GREEN", " BLUE"};
  for (int i = 0; i < 48; ++i) {
    // Three bytes make a color, so byte 10 over 63 is reported as color 3 (10 / 3), GREEN (10 % 3
    // is 1).
    if (palette[i] > 63)
      return "Invalid palette value for color " + std::to_string(i / 3) + names[i % 3];
  }
  return {};
}

}  // namespace

std::vector<uint8_t> CellBytes(const ReferencePicture& picture) {
  std::vector<uint8_t> bytes;
  bytes.reserve(2 * picture.cells.size());
  for (const uint16_t cell : picture.cells) {
    bytes.push_back(static_cast<uint8_t>(cell & 0xFF));
    bytes.push_back(static_cast<uint8_t>(cell >> 8));
  }
  return bytes;
}

size_t DecodeLine(const uint8_t* data, size_t size, uint32_t width, std::vector<uint16_t>& cells,
                  bool& crossed) {
  crossed = false;
  size_t at = 0;
  uint32_t total = 0;
  while (total < width) {
    if (at >= size) return 0;
    const uint8_t header = data[at++];
    const uint32_t count = (header & 63u) + 1;
    const uint32_t kind = header >> 6;
    // Bytes after the header: a pair for each cell (kind 0), one pair for the whole run (kind 3),
    // or one shared byte and `count` single ones. Header C1h is kind 3 with count 2, so 2 bytes
    // give two cells; 41h has count 2 as well but takes 3 bytes.
    const size_t length = kind == 0 ? 2 * count : kind == 3 ? 2 : count + 1;
    if (size - at < length) return 0;
    const uint8_t* run = data + at;
    for (uint32_t k = 0; k < count; ++k) {
      switch (kind) {
        case 0: cells.push_back(MakeCell(run[2 * k], run[2 * k + 1])); break;
        case 1: cells.push_back(MakeCell(run[0], run[1 + k])); break;
        case 2: cells.push_back(MakeCell(run[1 + k], run[0])); break;
        default: cells.push_back(MakeCell(run[0], run[1])); break;
      }
    }
    at += length;
    total += count;
  }
  if (total > width) {
    crossed = true;
    return 0;
  }
  return at;
}

ReferencePicture CheckReference(const uint8_t* data, size_t size) {
  ReferencePicture picture;
  std::string& message = picture.message;
  // `message` refers into `picture`, so the comma expression fills in the text first and then
  // returns a picture that carries it.
  if (size < 11) return message = "Error reading XBIN Header.", picture;
  if (std::memcmp(data, "XBIN", 4) != 0 || data[4] != 26) {
    return message = "File is not an eXtended BIN", picture;
  }
  const uint16_t width = ReadU16(data + 5);
  const uint16_t height = ReadU16(data + 7);
  const uint8_t fontsize = data[9];
  const uint8_t flags = data[10];
  picture.fontsize = fontsize;
  picture.flags = flags;
  if ((width == 0) != (height == 0)) {
    return message = "Invalid XBIN.  <Width> and <Height> must both be equal or different from 0",
           picture;
  }
  if (!(flags & 2) && fontsize != 16) {
    return message = "Invalid XBIN.  Default <Fontsize> should be 16.", picture;
  }
  if (!(flags & 2) && (flags & 16)) {
    return message = "Invalid XBIN.  Default font must have 256 characters.", picture;
  }
  if (fontsize == 0 || fontsize > 32) {
    return message = "Invalid XBIN.  <Fontsize> must be between 1 and 32.", picture;
  }
  size_t at = 11;
  if (flags & 1) {
    // `at` never passes `size`, so `size - at` cannot wrap below zero.
    if (size - at < 48) return message = "Error reading XBIN palette.", picture;
    message = CheckPalette(data + at);
    if (!message.empty()) return picture;
    picture.palette.assign(data + at, data + at + 48);
    at += 48;
  }
  if (flags & 2) {
    const size_t font = size_t{fontsize} * ((flags & 16) ? 512 : 256);
    if (size - at < font) return message = "Error reading XBIN font.", picture;
    picture.font.assign(data + at, data + at + font);
    at += font;
  }
  picture.width = width;
  picture.height = height;
  picture.end = at;
  if (width == 0) return picture;
  if (!(flags & 4)) {
    // Widened to size_t first: 65535 x 65535 x 2 would overflow an int.
    const size_t bytes = size_t{width} * height * 2;
    if (size - at < bytes) return message = "Invalid XBIN.  Insufficient image data", picture;
    for (size_t i = 0; i < bytes; i += 2)
      picture.cells.push_back(MakeCell(data[at + i], data[at + i + 1]));
    picture.end = at + bytes;
    return picture;
  }
  for (uint32_t line = 0; line < height; ++line) {
    bool crossed = false;
    const size_t used = DecodeLine(data + at, size - at, width, picture.cells, crossed);
    // The width is not 0 here, so a decoded line uses at least one byte and 0 can only mean
    // failure.
    if (used == 0) {
      message = crossed ? "Invalid XBIN.  Compressed across line boundary."
                        : "Invalid XBIN.  Out of data.";
      // Drops the lines decoded before the failure along with the cells of the failed one.
      picture.cells.clear();
      return picture;
    }
    at += used;
  }
  picture.end = at;
  return picture;
}
