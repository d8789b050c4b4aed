// Any bytes as a file with a SAUCE trailer: the lenient finder, the fields and the
// comment lines must agree with the trailer rules worked out here from the bytes, and
// every text field must be its stored bytes with only the padding taken off.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bufile/buffered_file.h"
#include "fuzz/harness_support.h"
#include "xbin/sauce_fields.h"

namespace {

struct Expected {
  bool present = false;
  int32_t data_length = 0;
  int comment_lines = 0;  // lines of a "COMNT" block that the count found
};

Expected ExpectedTrailer(const uint8_t* data, size_t size) {
  Expected expected;
  int64_t end = static_cast<int64_t>(size);
  expected.data_length = static_cast<int32_t>(end);
  if (size < 128 || std::memcmp(data + size - 128, "SAUCE", 5) != 0) return expected;
  expected.present = true;
  end -= 128;
  const int count = data[size - 128 + 104];
  const int64_t block = int64_t{count} * 64 + 5;
  if (count > 0 && end >= block && std::memcmp(data + (end - block), "COMNT", 5) == 0) {
    expected.comment_lines = count;
    end -= block;
  }
  if (end > 0 && data[end - 1] == 0x1A) --end;
  expected.data_length = static_cast<int32_t>(end);
  return expected;
}

// A text field read back: the field's bytes up to its length, then only padding.
void CheckText(const std::string& field, const uint8_t* stored, size_t size, const char* what) {
  if (field.size() > size || std::memcmp(field.data(), stored, field.size()) != 0) {
    HarnessFailure(std::string(what) + " is not the stored bytes");
  }
  if (!field.empty() && (field.back() == ' ' || field.back() == '\0')) {
    HarnessFailure(std::string(what) + " keeps its padding");
  }
  for (size_t i = field.size(); i < size; ++i) {
    if (stored[i] != ' ' && stored[i] != 0) HarnessFailure(std::string(what) + " is cut short");
  }
}

void CheckFields(const uint8_t* record) {
  SauceFields fields;
  ReadSauceFields(record, fields);
  CheckText(fields.title, record + 7, 35, "the title");
  CheckText(fields.author, record + 42, 20, "the author");
  CheckText(fields.group, record + 62, 20, "the group");
  CheckText(fields.date, record + 82, 8, "the date");
  const void* nul = std::memchr(record + 106, 0, 22);
  const size_t font_size =
      nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - record - 106) : size_t{22};
  CheckText(fields.font_name, record + 106, font_size, "the font name");
  if (fields.data_type != record[94] || fields.file_type != record[95] ||
      fields.comment_count != record[104] || fields.flags != record[105] ||
      fields.tinfo[0] != (record[96] | record[97] << 8) ||
      fields.tinfo[3] != (record[102] | record[103] << 8)) {
    HarnessFailure("a numeric field differs from its bytes");
  }
  // The names are total: every byte value has one.
  if (SauceDataTypeName(fields.data_type).empty() ||
      SauceFileTypeName(fields.data_type, fields.file_type).empty() ||
      SauceLetterSpacingName(fields.flags).empty() || SauceAspectName(fields.flags).empty()) {
    HarnessFailure("a field without a name");
  }
  for (int index = 1; index <= 4; ++index) {
    SauceTinfoMeaning(fields.data_type, fields.file_type, index);
  }
  SauceDateShown(fields.date);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeFiles& files = BeginRunOnFakeFiles();
  files.Put("ART.ANS", std::vector<uint8_t>(data, data + size));
  BufferedFile file;
  BfOpen(file, "ART.ANS", BfModeRead);
  if (file.Status != BfOk) HarnessFailure("the fake file did not open");
  SauceBlock block;
  if (!ReadSauceBlock(file, BfSize(file), block)) HarnessFailure("a whole file could not be read");
  BfClose(file);

  const Expected expected = ExpectedTrailer(data, size);
  if (block.present != expected.present) HarnessFailure("the record found where the rules differ");
  if (block.data_length != expected.data_length) {
    HarnessFailure("data length " + std::to_string(block.data_length) + ", the rules say " +
                   std::to_string(expected.data_length));
  }
  const std::vector<std::string> lines = SauceCommentLines(block);
  if (static_cast<int>(lines.size()) != expected.comment_lines) {
    HarnessFailure(std::to_string(lines.size()) + " comment lines, the rules say " +
                   std::to_string(expected.comment_lines));
  }
  if (block.present) {
    const uint8_t* record = data + size - SauceRecordSize;
    if (std::memcmp(block.record, record, SauceRecordSize) != 0) {
      HarnessFailure("the record is not the last 128 bytes");
    }
    CheckFields(block.record);
    // The lines come from the input's own block, in front of the record.
    const size_t block_start = size - SauceRecordSize - (64 * lines.size() + 5);
    for (size_t i = 0; i < lines.size(); ++i) {
      CheckText(lines[i], data + block_start + 5 + 64 * i, 64, "a comment line");
    }
  }
  UseFileLayer(nullptr);
  return 0;
}
