#pragma once
// SAUCE trailers built byte by byte, for files that carry one.
#include <cstdint>
#include <vector>

struct SauceFields {
  uint32_t recorded_size = 0;  // the record's file size
  uint8_t comment_lines = 0;   // a "COMNT" block of this many lines when above 0
  bool eof_byte = true;        // the end-of-file byte in front of the trailer
  uint8_t data_type = 0;
  uint8_t file_type = 0;
};

void AppendSauce(std::vector<uint8_t>& file, const SauceFields& fields);
