/*
 * Appends a trailer in file order: optional end-of-file byte, optional comment block, then a
 * 128-byte record in which unset fields stay spaces.
 */
#include "support/sauce_bytes.h"

#include <string>

void AppendSauce(std::vector<uint8_t>& file, const SauceFields& fields) {
  if (fields.eof_byte) file.push_back(26);
  if (fields.comment_lines > 0) {
    for (char c : std::string("COMNT")) file.push_back(static_cast<uint8_t>(c));
    file.insert(file.end(), size_t{fields.comment_lines} * 64, ' ');
  }
  std::vector<uint8_t> record(128, ' ');
  const std::string id = "SAUCE00";
  std::copy(id.begin(), id.end(), record.begin());
  for (size_t i = 0; i < 4; ++i) {
    // Lowest byte first: a size of 0x1234 is stored as 34 12 00 00.
    record[90 + i] = static_cast<uint8_t>(fields.recorded_size >> (8 * i));
  }
  record[94] = fields.data_type;
  record[95] = fields.file_type;
  record[104] = fields.comment_lines;
  file.insert(file.end(), record.begin(), record.end());
}
