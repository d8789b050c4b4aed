#pragma once
// The fields of a SAUCE record and its comment lines, for showing them and for art
// readers, which take a trailer more leniently than the ADF reader does: a record
// whose file size is wrong, or whose comment block is missing, still counts.
#include <cstdint>
#include <string>
#include <vector>

#include "bufile/buffered_file.h"
#include "xbin/sauce.h"

// Data types and the file types of character data.
constexpr uint8_t SauceCharacter = 1;
constexpr uint8_t SauceXbinData = 6;
constexpr uint8_t SauceAsciiFile = 0;
constexpr uint8_t SauceAnsiFile = 1;
constexpr uint8_t SauceAnsimationFile = 2;
constexpr uint8_t SaucePcboardFile = 4;
constexpr uint8_t SauceAvatarFile = 5;
constexpr uint8_t SauceTundraDrawFile = 8;
// TFlags bits.
constexpr uint8_t SauceIceFlag = 0x01;
constexpr uint8_t SauceSpacingMask = 0x06;  // 0 none, 2 eight dots, 4 nine dots
constexpr uint8_t SauceNineDots = 0x04;
constexpr uint8_t SauceAspectMask = 0x18;  // 0 none, 8 legacy, 16 square

struct SauceFields {
  // Text fields as stored (code page 437), trailing spaces and NULs taken off; the font
  // name ends at its first NUL.
  std::string title, author, group;
  std::string date;  // CCYYMMDD as stored
  uint32_t file_size;
  uint8_t data_type, file_type;
  uint16_t tinfo[4];
  uint8_t comment_count;  // as the record states it
  uint8_t flags;          // TFlags
  std::string font_name;  // TInfoS
};

// The trailer of a file as an art reader takes it.
struct SauceBlock {
  bool present = false;
  uint8_t record[SauceRecordSize] = {};
  // "COMNT" and the 64-byte lines, when the record's comment count finds them.
  std::vector<uint8_t> comment_block;
  // Bytes in front of the trailer: the comment block or record, and an end-of-file
  // byte right before it; the whole file when there is no record.
  int32_t data_length = 0;
};

void ReadSauceFields(const uint8_t record[SauceRecordSize], SauceFields& fields);
// Each comment line of the block, trailing spaces and NULs taken off.
std::vector<std::string> SauceCommentLines(const SauceBlock& block);

// Reads the trailer of `file`, `file_length` bytes long; false when the file cannot be read.
bool ReadSauceBlock(BufferedFile& file, int32_t file_length, SauceBlock& block);

// Names for showing a record: the data type, the file type within it, what TInfo1-4
// mean for it (`index` 1 to 4; empty where nothing), the letter spacing and the aspect
// ratio of the TFlags.
std::string SauceDataTypeName(uint8_t data_type);
std::string SauceFileTypeName(uint8_t data_type, uint8_t file_type);
std::string SauceTinfoMeaning(uint8_t data_type, uint8_t file_type, int index);
std::string SauceLetterSpacingName(uint8_t flags);
std::string SauceAspectName(uint8_t flags);
// The date as YYYY-MM-DD when it is 8 digits, else as stored.
std::string SauceDateShown(const std::string& date);
// For a Character record of a kind that gives its size (ASCII, ANSi, ANSiMation,
// PCBoard, Avatar, TundraDraw): the width in TInfo1, else 0.
uint16_t SauceCharacterWidth(const SauceBlock& block);
