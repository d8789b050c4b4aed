/*
 * Works out how many bytes of a file are its own data by peeling the trailer off from the back:
 * record, comment block, end-of-file byte. The search reads through a callback, and the
 * BufferedFile overload supplies one that seeks and reads. data_length shrinks as each part is
 * recognised, so after an error it holds the length reached so far. The width and size getters
 * then work from the record the search stored.
 */
#include "xbin/sauce.h"

#include <cstring>

namespace {

constexpr uint8_t SauceId[SauceIdSize] = {'S', 'A', 'U', 'C', 'E'};
constexpr uint8_t CommentBlockId[SauceIdSize] = {'C', 'O', 'M', 'N', 'T'};

// Built byte by byte, lowest first, so neither alignment nor the host's byte order matters: 10 27
// 00 00 in hex gives 10000.
uint32_t ReadU32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

// Takes the comment block of `comment_lines` lines in front of the record off the length.
SauceStatus StripCommentBlock(SauceReader read, void* source, int comment_lines,
                              SauceTrailer& trailer) {
  const int32_t block_size = comment_lines * SauceCommentLineSize + SauceIdSize;
  // Two comment lines need 2 * 64 + 5 = 133 bytes. Checking this first keeps the read position
  // below from going negative.
  if (trailer.data_length < block_size) return SauceCommentBeforeStart;
  uint8_t id[SauceIdSize];
  switch (read(source, trailer.data_length - block_size, id, SauceIdSize)) {
    case SauceReadOk: break;
    case SauceReadSeekFailed: return SauceCommentSeekFailed;
    case SauceReadFailed: return SauceCommentReadFailed;
  }
  if (std::memcmp(id, CommentBlockId, SauceIdSize) != 0) return SauceCommentInvalid;
  trailer.data_length -= block_size;
  return SauceOk;
}

SauceReadResult ReadBufferedAt(void* source, int32_t position, void* destination, uint16_t count) {
  BufferedFile& file = *static_cast<BufferedFile*>(source);
  BfSeek(file, position);
  if (file.Status != BfOk) return SauceReadSeekFailed;
  BfRead(file, destination, count);
  return file.Status == BfOk ? SauceReadOk : SauceReadFailed;
}

}  // namespace

SauceStatus FindSauceTrailer(SauceReader read, void* source, int32_t file_length,
                             SauceTrailer& trailer) {
  // Set before anything can fail, so an early return leaves the whole file counted as data.
  trailer.present = false;
  trailer.data_length = file_length;
  if (file_length < SauceRecordSize) return SauceTooShort;
  switch (read(source, file_length - SauceRecordSize, trailer.record, SauceRecordSize)) {
    case SauceReadOk: break;
    case SauceReadSeekFailed: return SauceRecordSeekFailed;
    case SauceReadFailed: return SauceRecordReadFailed;
  }
  // A missing id is no error: the status is SauceOk and present stays false.
  if (std::memcmp(trailer.record, SauceId, SauceIdSize) != 0) return SauceOk;

  trailer.present = true;
  trailer.data_length -= SauceRecordSize;
  const int comment_lines = trailer.record[SauceCommentCountOffset];
  if (comment_lines > 0) {
    const SauceStatus status = StripCommentBlock(read, source, comment_lines, trailer);
    if (status != SauceOk) return status;
  }
  trailer.data_length -= 1;
  // A 1262-byte file with two comment lines leaves 1262 - 128 - 133 - 1 = 1000. The 64-bit
  // comparison matters when nothing precedes the record: the length is then -1, which must not
  // match a recorded 4294967295.
  if (int64_t{SauceRecordedSize(trailer)} != trailer.data_length) return SauceSizeMismatch;
  return SauceOk;
}

SauceStatus FindSauceTrailer(BufferedFile& file, int32_t file_length, SauceTrailer& trailer) {
  return FindSauceTrailer(ReadBufferedAt, &file, file_length, trailer);
}

uint16_t SauceBinaryTextWidth(const SauceTrailer& trailer) {
  // present is tested first because a file too short for a record leaves these bytes unset.
  if (!trailer.present || trailer.record[SauceDataTypeOffset] != SauceBinaryText) return 0;
  // A file type byte of 80 gives 160 cells, and 255 gives 510, hence the 16-bit result.
  return static_cast<uint16_t>(2 * trailer.record[SauceFileTypeOffset]);
}

uint32_t SauceRecordedSize(const SauceTrailer& trailer) {
  return ReadU32(trailer.record + SauceFileSizeOffset);
}

std::string SauceProblemText(SauceStatus status, const std::string& kind) {
  switch (status) {
    case SauceOk: break;
    case SauceTooShort: return kind + " file too short for SAUCE info";
    case SauceRecordSeekFailed: return "Error seeking SAUCE info in " + kind + " file";
    case SauceRecordReadFailed:
    case SauceCommentReadFailed: return "Error reading SAUCE info from " + kind + " file";
    case SauceCommentBeforeStart:
      return "SAUCE COMMENT block lies before start of " + kind + " file";
    case SauceCommentSeekFailed: return "Error seeking SAUCE COMMENT info in " + kind + " file";
    case SauceCommentInvalid: return "Invalid SAUCE COMMENT block in " + kind;
    case SauceSizeMismatch:
      return "Calculated size of " + kind + " and size according to SAUCE don't match";
  }
  // Reached for SauceOk, which has no message and gives an empty string.
  return {};
}
