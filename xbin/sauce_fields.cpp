/*
 * Reads the SAUCE trailer at the end of a file and turns its bytes into values and display text.
 * ReadSauceBlock goes first: it works backwards from the end of the file and fills a SauceBlock
 * with the raw record, the raw comment block and the length of the data in front. ReadSauceFields
 * and SauceCommentLines then decode those raw bytes without touching the file again. The naming
 * functions work on single decoded values, so they need no block.
 */
#include "xbin/sauce_fields.h"

#include <cstring>
#include <iterator>

namespace {

constexpr uint8_t SauceId[SauceIdSize] = {'S', 'A', 'U', 'C', 'E'};
constexpr uint8_t CommentBlockId[SauceIdSize] = {'C', 'O', 'M', 'N', 'T'};
constexpr uint8_t EndOfFileByte = 0x1A;

// Where the fields lie in the record, and how long the text ones are.
constexpr int TitleOffset = 7, TitleSize = 35;
constexpr int AuthorOffset = 42, AuthorSize = 20;
constexpr int GroupOffset = 62, GroupSize = 20;
constexpr int DateOffset = 82, DateSize = 8;
constexpr int TinfoOffset = 96;
constexpr int FontNameOffset = 106, FontNameSize = 22;

// SAUCE pads its text with spaces, and some writers with NULs.
std::string Trimmed(const uint8_t* bytes, size_t size) {
  while (size > 0 && (bytes[size - 1] == ' ' || bytes[size - 1] == 0)) --size;
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

uint16_t ReadU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

uint32_t ReadU32(const uint8_t* bytes) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

bool ReadAt(BufferedFile& file, int32_t position, void* destination, uint16_t count) {
  BfSeek(file, position);
  // A failed seek stops here, so bytes from some other position are never taken for the wanted
  // ones.
  if (file.Status != BfOk) return false;
  BfRead(file, destination, count);
  return file.Status == BfOk;
}

// The character file types whose TInfo1 and TInfo2 are the width and the line count.
bool GivesCharacterSize(uint8_t file_type) {
  // The first comparison covers file types 0, 1 and 2, so it depends on ASCII, ANSi and ANSiMation
  // staying the lowest values.
  return file_type <= SauceAnsimationFile || file_type == SaucePcboardFile ||
         file_type == SauceAvatarFile || file_type == SauceTundraDrawFile;
}

std::string Unknown(uint8_t value) { return "unknown (" + std::to_string(value) + ")"; }

}  // namespace

// Decodes without checking the SAUCE id, so the caller should have seen `present` set first.
void ReadSauceFields(const uint8_t record[SauceRecordSize], SauceFields& fields) {
  fields.title = Trimmed(record + TitleOffset, TitleSize);
  fields.author = Trimmed(record + AuthorOffset, AuthorSize);
  fields.group = Trimmed(record + GroupOffset, GroupSize);
  fields.date = Trimmed(record + DateOffset, DateSize);
  fields.file_size = ReadU32(record + SauceFileSizeOffset);
  fields.data_type = record[SauceDataTypeOffset];
  fields.file_type = record[SauceFileTypeOffset];
  for (int i = 0; i < 4; ++i) fields.tinfo[i] = ReadU16(record + TinfoOffset + 2 * i);
  fields.comment_count = record[SauceCommentCountOffset];
  fields.flags = record[SauceTFlagsOffset];
  // A C string: what follows its first NUL does not belong to the name.
  const void* nul = std::memchr(record + FontNameOffset, 0, FontNameSize);
  const auto name_size =
      nul ? static_cast<const uint8_t*>(nul) - (record + FontNameOffset) : ptrdiff_t{FontNameSize};
  fields.font_name = Trimmed(record + FontNameOffset, static_cast<size_t>(name_size));
}

std::vector<std::string> SauceCommentLines(const SauceBlock& block) {
  std::vector<std::string> lines;
  // Starts past the "COMNT" id. An empty block fails the first test and gives no lines.
  for (size_t at = SauceIdSize; at + SauceCommentLineSize <= block.comment_block.size();
       at += SauceCommentLineSize) {
    lines.push_back(Trimmed(block.comment_block.data() + at, SauceCommentLineSize));
  }
  return lines;
}

// A file too short for a record, or without the id, is a success with `present` false. After a
// false return the block may be partly filled, even with `present` set, so its contents should not
// be used.
bool ReadSauceBlock(BufferedFile& file, int32_t file_length, SauceBlock& block) {
  block = SauceBlock{};
  block.data_length = file_length;
  if (file_length < SauceRecordSize) return true;
  int32_t end = file_length - SauceRecordSize;
  if (!ReadAt(file, end, block.record, SauceRecordSize)) return false;
  if (std::memcmp(block.record, SauceId, SauceIdSize) != 0) return true;
  block.present = true;

  const int comment_lines = block.record[SauceCommentCountOffset];
  // Two comment lines take 2 * 64 + 5 = 133 bytes. The largest count, 255, gives 16325, which
  // still fits the uint16_t that ReadAt takes.
  const int32_t comment_size = comment_lines * SauceCommentLineSize + SauceIdSize;
  // Without the size test, a count too large for the file would make the seek position negative.
  if (comment_lines > 0 && end >= comment_size) {
    uint8_t id[SauceIdSize];
    if (!ReadAt(file, end - comment_size, id, SauceIdSize)) return false;
    if (std::memcmp(id, CommentBlockId, SauceIdSize) == 0) {
      block.comment_block.resize(static_cast<size_t>(comment_size));
      if (!ReadAt(file, end - comment_size, block.comment_block.data(),
                  static_cast<uint16_t>(comment_size))) {
        return false;
      }
      // Moves only once the id has matched; otherwise those bytes stay part of the data.
      end -= comment_size;
    }
  }
  if (end > 0) {
    uint8_t last;
    if (!ReadAt(file, end - 1, &last, 1)) return false;
    // Takes off one mark at most. With a 128-byte record, a 1000-byte file with two comment lines
    // and a mark goes 872, 739, 738.
    if (last == EndOfFileByte) --end;
  }
  block.data_length = end;
  return true;
}

std::string SauceDataTypeName(uint8_t data_type) {
  static const char* const names[] = {"None",       "Character", "Bitmap",  "Vector",    "Audio",
                                      "BinaryText", "XBin",      "Archive", "Executable"};
  if (data_type < std::size(names)) return names[data_type];
  return Unknown(data_type);
}

std::string SauceFileTypeName(uint8_t data_type, uint8_t file_type) {
  static const char* const character_names[] = {"ASCII",      "ANSi",    "ANSiMation",
                                                "RIP script", "PCBoard", "Avatar",
                                                "HTML",       "Source",  "TundraDraw"};
  if (data_type == SauceCharacter) {
    if (file_type < std::size(character_names)) return character_names[file_type];
    return Unknown(file_type);
  }
  // Binary text has no file types: the byte is half the width.
  if (data_type == SauceBinaryText) return std::to_string(2 * file_type) + " characters wide";
  return std::to_string(file_type);
}

std::string SauceTinfoMeaning(uint8_t data_type, uint8_t file_type, int index) {
  // XBin data counts as sized whatever its file type; Character data only for the listed kinds.
  const bool sized =
      (data_type == SauceCharacter && GivesCharacterSize(file_type)) || data_type == SauceXbinData;
  if (!sized) return {};
  if (index == 1) return "character width";
  if (index == 2) return "number of lines";
  return {};
}

std::string SauceLetterSpacingName(uint8_t flags) {
  static const char* const names[] = {"none", "8-dot", "9-dot", "invalid"};
  // The mask leaves two bits, so the index is always 0 to 3 and needs no range check: flags 0x04
  // give 2, "9-dot".
  return names[(flags & SauceSpacingMask) >> 1];
}

std::string SauceAspectName(uint8_t flags) {
  static const char* const names[] = {"none", "legacy", "square", "invalid"};
  return names[(flags & SauceAspectMask) >> 3];
}

std::string SauceDateShown(const std::string& date) {
  // Trimming can leave a date shorter than 8, and the substr calls below rely on the full length.
  // "19960215" becomes "1996-02-15".
  if (date.size() != DateSize) return date;
  for (const char c : date) {
    if (c < '0' || c > '9') return date;
  }
  return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

uint16_t SauceCharacterWidth(const SauceBlock& block) {
  if (!block.present || block.record[SauceDataTypeOffset] != SauceCharacter) return 0;
  if (!GivesCharacterSize(block.record[SauceFileTypeOffset])) return 0;
  return ReadU16(block.record + TinfoOffset);
}
