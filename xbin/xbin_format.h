#pragma once
// XBIN ("eXtended BIN"): one picture of PC text-mode character cells.
//
// A file is a run of blocks, back to back, with no gaps and no alignment:
//   header   11 bytes, always
//   palette  48 bytes when PaletteFlag is set: 16 entries of red, green, blue,
//            each a 6-bit DAC intensity (0..63), colour index 0 first
//   font     Fontsize x 256 bytes (x 512 with Chars512Flag) when FontFlag is set:
//            glyph c at byte c x Fontsize, one byte per scan line, top line first,
//            bit 7 the leftmost dot
//   image    when Width is not 0: Height lines of Width cells, top line first
//   ...      anything after the image (a SAUCE trailer, say) is never looked at
//
// Header: "XBIN", the byte 26, Width (u16 LE), Height (u16 LE), Fontsize (u8),
// Flags (u8). The 16-bit fields are unaligned.
//
// A cell is the character byte then the attribute byte. Attribute bits 0-3 are the
// foreground, 4-6 the background, 7 blink (or the fourth background bit with
// NonBlinkFlag). With Chars512Flag, attribute bit 3 picks glyphs 256..511.
//
// Uncompressed image data is Width x Height x 2 bytes. Compressed image data is, for
// each line, a sequence of runs whose cell counts add up to exactly Width. A run is a
// header byte, kind in bits 7-6 and count - 1 in bits 5-0 (1..64 cells), then:
//   LiteralRun  2 x count bytes: character, attribute for each cell
//   CharRun     1 + count bytes: the shared character, then each cell's attribute
//   AttrRun     1 + count bytes: the shared attribute, then each cell's character
//   CellRun     2 bytes: the one cell, repeated count times
#include <cstdint>

struct XbinHeader {
  uint8_t id[4];     // "XBIN"
  uint8_t eof_mark;  // 26
  uint16_t width;    // cells per line
  uint16_t height;   // lines
  uint8_t fontsize;  // scan lines per glyph, 1..32
  uint8_t flags;
};

constexpr int XbinHeaderSize = 11;
constexpr uint8_t XbinEofMark = 26;

constexpr uint8_t PaletteFlag = 1;
constexpr uint8_t FontFlag = 2;
constexpr uint8_t CompressFlag = 4;
constexpr uint8_t NonBlinkFlag = 8;
constexpr uint8_t Chars512Flag = 16;
constexpr uint8_t ReservedFlagsMask = 0xE0;

constexpr uint8_t LiteralRun = 0x00;
constexpr uint8_t CharRun = 0x40;
constexpr uint8_t AttrRun = 0x80;
constexpr uint8_t CellRun = 0xC0;
constexpr uint8_t RunKindMask = 0xC0;
constexpr uint8_t RunCountMask = 0x3F;
constexpr int MaxRunCells = 64;
constexpr int MaxRunData = 128;  // a LiteralRun of 64 cells

constexpr int PaletteSize = 48;
constexpr int MaxFontSize = 16384;  // 512 glyphs of 32 bytes

// Cells a run covers, from its header byte.
constexpr int RunCount(uint8_t run_header) { return (run_header & RunCountMask) + 1; }

// Data bytes that follow a run's header byte.
constexpr int RunDataLength(uint8_t run_header) {
  const int count = RunCount(run_header);
  switch (run_header & RunKindMask) {
    case LiteralRun: return 2 * count;
    case CellRun: return 2;
    default: return count + 1;
  }
}

// Size of the font block for this header's font fields.
constexpr int FontBlockSize(uint8_t fontsize, uint8_t flags) {
  return fontsize * ((flags & Chars512Flag) ? 512 : 256);
}

// The header as the 11 bytes of the file, and back.
void XbinHeaderEncode(const XbinHeader& header, uint8_t out[XbinHeaderSize]);
XbinHeader XbinHeaderDecode(const uint8_t in[XbinHeaderSize]);

// A header with the id and end-of-file mark filled in and everything else 0.
XbinHeader XbinHeaderBlank();
