#include "art/art_xbin_write.h"

#include <cstring>

#include "xbin/compress_lines.h"

namespace {

constexpr uint8_t EndOfFileByte = 0x1A;
constexpr int TinfoOffset = 96;

void PutU16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value) {
  PutU16(at, value);
  PutU16(at + 2, value >> 16);
}

// The art's record, rewritten to describe the XBIN of `data_size` bytes it now trails;
// what the art's author gave (title, author, group, date, flags, font) stays.
void XbinRecord(const ArtPicture& picture, const ArtLoad& art, int32_t data_size,
                uint8_t record[SauceRecordSize]) {
  std::memcpy(record, art.sauce.record, SauceRecordSize);
  PutU32(record + SauceFileSizeOffset, static_cast<uint32_t>(data_size));
  record[SauceDataTypeOffset] = SauceXbinData;
  record[SauceFileTypeOffset] = 0;
  PutU16(record + TinfoOffset, picture.header.width);
  PutU16(record + TinfoOffset + 2, picture.header.height);
  PutU16(record + TinfoOffset + 4, 0);
  PutU16(record + TinfoOffset + 6, 0);
  const size_t block = art.sauce.comment_block.size();
  record[SauceCommentCountOffset] =
      static_cast<uint8_t>(block < SauceIdSize ? 0 : (block - SauceIdSize) / SauceCommentLineSize);
}

void WriteTrailer(BufferedFile& out, const ArtPicture& picture, const ArtLoad& art) {
  uint8_t record[SauceRecordSize];
  XbinRecord(picture, art, BfPos(out), record);
  BfWrite(out, &EndOfFileByte, 1);
  // At most 255 lines of 64 bytes: one write.
  const std::vector<uint8_t>& comments = art.sauce.comment_block;
  if (out.Status == BfOk && !comments.empty()) {
    BfWrite(out, comments.data(), static_cast<uint16_t>(comments.size()));
  }
  if (out.Status == BfOk) BfWrite(out, record, SauceRecordSize);
}

const uint16_t* CanvasLine(const void* canvas, uint32_t line, uint16_t*) {
  return CanvasLineCells(*static_cast<const Canvas*>(canvas), line);
}

}  // namespace

bool WriteArtXbin(BufferedFile& out, const ArtPicture& picture, const ArtLoad& art) {
  const XbinHeader& header = picture.header;
  uint8_t encoded[XbinHeaderSize];
  XbinHeaderEncode(header, encoded);
  BfWrite(out, encoded, XbinHeaderSize);
  if (out.Status == BfOk && (header.flags & PaletteFlag) != 0) {
    BfWrite(out, picture.palette, PaletteSize);
  }
  if (out.Status == BfOk && (header.flags & FontFlag) != 0) {
    BfWrite(out, picture.font, static_cast<uint16_t>(FontBlockSize(header.fontsize, header.flags)));
  }
  if (out.Status != BfOk) return false;
  // A write that fails inside the lines is the compressor's fatal error; a Ctrl-Break
  // ends the run between lines, as the converters' progress counts do. Every line is in
  // the canvas: none can fail to be had.
  CompressLines(out, static_cast<uint16_t>(art.canvas.width), header.height,
                {&art.canvas, CanvasLine, nullptr});
  if (art.sauce.present) WriteTrailer(out, picture, art);
  return out.Status == BfOk;
}
