// The header's 11 bytes and the size rules of the blocks and runs.
#include <gtest/gtest.h>

#include <cstring>

#include "xbin/xbin_format.h"

namespace {

// The two sizes have unlike high and low bytes, so a swap in either would show: 0x1234 must come
// out as 0x34, 0x12. All four flags together make the last byte 15.
TEST(XbinHeader, EncodesFieldsLittleEndianInFileOrderAndDecodesBack) {
  XbinHeader header = XbinHeaderBlank();
  header.width = 0x1234;
  header.height = 0xFEDC;
  header.fontsize = 16;
  header.flags = PaletteFlag | FontFlag | CompressFlag | NonBlinkFlag;
  uint8_t bytes[XbinHeaderSize];
  XbinHeaderEncode(header, bytes);
  const uint8_t expected[XbinHeaderSize] = {'X', 'B', 'I', 'N', 26, 0x34, 0x12, 0xDC, 0xFE, 16, 15};
  EXPECT_EQ(std::memcmp(bytes, expected, XbinHeaderSize), 0);

  const XbinHeader back = XbinHeaderDecode(bytes);
  EXPECT_EQ(std::memcmp(back.id, "XBIN", 4), 0);
  EXPECT_EQ(back.eof_mark, 26);
  EXPECT_EQ(back.width, 0x1234);
  EXPECT_EQ(back.height, 0xFEDC);
  EXPECT_EQ(back.fontsize, 16);
  EXPECT_EQ(back.flags, 15);
}

TEST(XbinHeader, BlankHeaderHasOnlyTheIdAndMark) {
  uint8_t bytes[XbinHeaderSize];
  XbinHeaderEncode(XbinHeaderBlank(), bytes);
  const uint8_t expected[XbinHeaderSize] = {'X', 'B', 'I', 'N', 26, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, XbinHeaderSize), 0);
}

// A run's header holds its cell count less one in the low six bits. 0x3F is 64 cells of two bytes,
// 128; 0x45 is 6 cells, one shared byte and 6 others, 7; 0xC0 | 20 stays at 2 bytes for its 21
// cells.
TEST(XbinSizes, RunDataAndFontBlockFollowTheirKinds) {
  EXPECT_EQ(RunCount(0x00), 1);
  EXPECT_EQ(RunCount(0xFF), 64);
  EXPECT_EQ(RunDataLength(0x3F), 128);  // the largest run
  EXPECT_EQ(RunDataLength(0x45), 7);
  EXPECT_EQ(RunDataLength(0x80), 2);
  EXPECT_EQ(RunDataLength(0xC0 | 20), 2);
  // One byte a scan line: 16 x 256 glyphs is 4096, and Chars512Flag doubles it, with or without
  // FontFlag.
  EXPECT_EQ(FontBlockSize(16, 0), 4096);
  EXPECT_EQ(FontBlockSize(16, Chars512Flag | FontFlag), 8192);
  EXPECT_EQ(FontBlockSize(32, Chars512Flag), MaxFontSize);
}

}  // namespace
