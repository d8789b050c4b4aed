/*
 * Builds a SAUCE trailer field by field at fixed offsets, with one helper that cuts text too long
 * for its field and pads text too short.
 */
#include "viewer/sauce_fixture.h"

namespace {

void Put(std::vector<uint8_t>& bytes, size_t offset, size_t size, const std::string& text,
         char pad) {
  for (size_t i = 0; i < size; ++i) {
    bytes[offset + i] = static_cast<uint8_t>(i < text.size() ? text[i] : pad);
  }
}

}  // namespace

std::vector<uint8_t> SauceTrailerBytes(const TestSauce& sauce) {
  std::vector<uint8_t> bytes = {0x1A};
  if (!sauce.comments.empty()) {
    std::vector<uint8_t> block(5 + 64 * sauce.comments.size());
    Put(block, 0, 5, "COMNT", ' ');
    for (size_t i = 0; i < sauce.comments.size(); ++i) {
      Put(block, 5 + 64 * i, 64, sauce.comments[i], ' ');
    }
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  // Zeroed first: bytes 90 to 93, which nothing below sets, stay 0.
  std::vector<uint8_t> record(128, 0);
  Put(record, 0, 7, "SAUCE00", ' ');
  Put(record, 7, 35, sauce.title, ' ');
  Put(record, 42, 20, sauce.author, ' ');
  Put(record, 62, 20, sauce.group, ' ');
  Put(record, 82, 8, sauce.date, ' ');
  record[94] = sauce.data_type;
  record[95] = sauce.file_type;
  for (size_t i = 0; i < 4; ++i) {
    // Low byte first: 300 is stored as 2C 01.
    record[96 + 2 * i] = static_cast<uint8_t>(sauce.tinfo[i]);
    record[97 + 2 * i] = static_cast<uint8_t>(sauce.tinfo[i] >> 8);
  }
  // The count has one byte, so it holds 255 comments at most.
  record[104] = static_cast<uint8_t>(sauce.comments.size());
  record[105] = sauce.flags;
  Put(record, 106, 22, sauce.font, '\0');
  bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}
