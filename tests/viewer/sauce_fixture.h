#pragma once
// SAUCE trailers with every field given, for pictures the viewer shows the record of.
#include <cstdint>
#include <string>
#include <vector>

struct TestSauce {
  // Text as code page 437 bytes, padded with spaces.
  std::string title, author, group, date, font;
  uint8_t data_type = 6, file_type = 0;  // XBin
  uint16_t tinfo[4] = {};
  uint8_t flags = 0;
  std::vector<std::string> comments;  // a "COMNT" block when not empty
};

// The end-of-file byte, the comment block and the record.
std::vector<uint8_t> SauceTrailerBytes(const TestSauce& sauce);
