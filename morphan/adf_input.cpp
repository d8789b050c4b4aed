#include "morphan/adf_input.h"

#include <cstring>

#include "common/console.h"
#include "common/messages.h"
#include "morphan/morphan_state.h"

namespace {

constexpr uint8_t SauceId[SauceIdSize] = {'S', 'A', 'U', 'C', 'E'};
constexpr uint8_t CommentBlockId[SauceIdSize] = {'C', 'O', 'M', 'N', 'T'};

// The lines are (length - 4193) div 160: the 96 bytes by which this falls short of
// the real image start let a partial last line of 64 bytes or more count as a line.
constexpr int32_t LineCountBase = 1 + AdfPaletteSize + 4000;
// Data lengths whose line count fits in 16 bits.
constexpr int32_t MinDataLength = LineCountBase - (AdfLineSize - 1);
constexpr int32_t MaxDataLength = LineCountBase + 65535 * AdfLineSize + (AdfLineSize - 1);

uint32_t ReadU32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

void OpenAdf() {
  WriteLine("Opening ADF...");
  // Mode 0 falls back to reading only, so a write-protected ADF still converts.
  BfOpen(Morphan.Adf, Morphan.AdfName.c_str(), BfModeOpen);
  if (Morphan.Adf.Status != BfOk) FatalError("Error opening ADF file " + Morphan.AdfName);
  WriteLine("Determining actual size of ADF...");
  Morphan.DataLength = BfSize(Morphan.Adf);
  if (Morphan.Adf.Status != BfOk) FatalError("Error determinig size of ADF file");
}

// Takes the comment block of `count` lines in front of the SAUCE record off the length.
void StripCommentBlock(int comment_lines) {
  BufferedFile& adf = Morphan.Adf;
  const int32_t block_size = comment_lines * SauceCommentLineSize + SauceIdSize;
  if (Morphan.DataLength < block_size) {
    FatalError("SAUCE COMMENT block lies before start of ADF file");
  }
  BfSeek(adf, Morphan.DataLength - block_size);
  if (adf.Status != BfOk) FatalError("Error seeking SAUCE COMMENT info in ADF file");
  BfRead(adf, Morphan.CommentId, SauceIdSize);
  if (adf.Status != BfOk) FatalError("Error reading SAUCE info from ADF file");
  if (std::memcmp(Morphan.CommentId, CommentBlockId, SauceIdSize) != 0) {
    FatalError("Invalid SAUCE COMMENT block in ADF");
  }
  Morphan.DataLength -= block_size;
}

// Every ADF is probed; the last 128 bytes are a trailer only when they start "SAUCE".
void StripSauceTrailer() {
  BufferedFile& adf = Morphan.Adf;
  if (Morphan.DataLength < SauceRecordSize) FatalError("ADF file too short for SAUCE info");
  BfSeek(adf, Morphan.DataLength - SauceRecordSize);
  if (adf.Status != BfOk) FatalError("Error seeking SAUCE info in ADF file");
  BfRead(adf, Morphan.SauceRecord, SauceRecordSize);
  if (adf.Status != BfOk) FatalError("Error reading SAUCE info from ADF file");
  if (std::memcmp(Morphan.SauceRecord, SauceId, SauceIdSize) != 0) return;

  Morphan.DataLength -= SauceRecordSize;
  const int comment_lines = Morphan.SauceRecord[SauceCommentCountOffset];
  if (comment_lines > 0) StripCommentBlock(comment_lines);
  // The end-of-file byte in front of the trailer is always counted, never read.
  Morphan.DataLength -= 1;
  const uint32_t recorded_size = ReadU32(Morphan.SauceRecord + SauceFileSizeOffset);
  if (int64_t{recorded_size} != Morphan.DataLength) {
    FatalError("Calculated size of ADF and size according to SAUCE don't match");
  }
}

void CountLines() {
  if (Morphan.DataLength < MinDataLength || Morphan.DataLength > MaxDataLength) {
    FatalError("Number of lines in ADF file out of range");
  }
  // Truncation toward zero makes lengths just below the base give 0 lines as well.
  Morphan.Lines = static_cast<uint16_t>((Morphan.DataLength - LineCountBase) / AdfLineSize);
}

}  // namespace

void ReadAdfLayout() {
  OpenAdf();
  StripSauceTrailer();
  CountLines();
  BfSeek(Morphan.Adf, 1);
  if (Morphan.Adf.Status != BfOk) FatalError("Error seeking to start of ADF");
}
