#pragma once
// The SAUCE trailer that art files carry behind their own data: one end-of-file byte,
// an optional comment block ("COMNT" and 64-byte lines) and a 128-byte record starting
// "SAUCE". The last 128 bytes of a file are a record only when they start with that id;
// the data length is then the file's length less the record, the comment block and
// the end-of-file byte (always counted, never read), and must equal the record's own
// file size.
#include <cstdint>
#include <string>

#include "bufile/buffered_file.h"

constexpr int SauceRecordSize = 128;
constexpr int SauceIdSize = 5;
constexpr int SauceFileSizeOffset = 90;
constexpr int SauceDataTypeOffset = 94;
constexpr int SauceFileTypeOffset = 95;
constexpr int SauceCommentCountOffset = 104;
constexpr int SauceTFlagsOffset = 105;
constexpr int SauceCommentLineSize = 64;

// Data type of binary text, whose file type byte is half its width in cells.
constexpr uint8_t SauceBinaryText = 5;

enum SauceStatus : uint8_t {
  SauceOk,
  SauceTooShort,  // shorter than a record: the whole file is data
  SauceRecordSeekFailed,
  SauceRecordReadFailed,
  SauceCommentBeforeStart,  // the comment count reaches before the file's start
  SauceCommentSeekFailed,
  SauceCommentReadFailed,
  SauceCommentInvalid,  // the comment block does not start "COMNT"
  SauceSizeMismatch,    // the record's file size is not the data length
};

struct SauceTrailer {
  bool present;
  uint8_t record[SauceRecordSize];  // valid when present
  int32_t data_length;              // bytes in front of the trailer, or the whole file
};

// How the finder reads the file: `count` bytes at `position` of `source`.
enum SauceReadResult : uint8_t { SauceReadOk, SauceReadSeekFailed, SauceReadFailed };
using SauceReader = SauceReadResult (*)(void* source, int32_t position, void* destination,
                                        uint16_t count);

// Looks for the trailer of a file `file_length` bytes long, read through `read`; with
// SauceTooShort, DataLength is the whole length.
SauceStatus FindSauceTrailer(SauceReader read, void* source, int32_t file_length,
                             SauceTrailer& trailer);
// The same through a BufferedFile's window; its position is left anywhere.
SauceStatus FindSauceTrailer(BufferedFile& file, int32_t file_length, SauceTrailer& trailer);

// The width in cells a binary-text record gives, or 0 when it gives none.
uint16_t SauceBinaryTextWidth(const SauceTrailer& trailer);

// The data length the record states.
uint32_t SauceRecordedSize(const SauceTrailer& trailer);

// A reader's message for a status other than SauceOk, naming the kind of file ("ADF").
std::string SauceProblemText(SauceStatus status, const std::string& kind);
