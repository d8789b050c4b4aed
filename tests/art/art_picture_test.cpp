// The XBIN picture made of a drawn canvas: no palette for the standard colours, its own
// colours exactly when there are at most 16, the nearest of 16 otherwise (and how many
// cells that changed), blinking backgrounds kept to the entries they can show, and the
// font the SAUCE record names.
#include "art/art_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "art/ansi_reader.h"
#include "pc/bios/rom_fonts.h"

namespace {

void Draw(ArtLoad& art, const std::string& bytes, uint32_t width = 80) {
  CanvasStart(art.canvas, width, uint64_t{1} << 24);
  AnsiReader reader;
  AnsiStart(reader, art.canvas, AnsiSettings{});
  AnsiFeed(reader, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  art.ice = reader.ice;
}

uint32_t EntryColour(const ArtPicture& picture, int entry) {
  const uint8_t* rgb = picture.palette + 3 * entry;
  return uint32_t{rgb[0]} << 12 | uint32_t{rgb[1]} << 6 | rgb[2];
}

uint8_t Attribute(const ArtLoad& art, uint32_t x, uint32_t y = 0) {
  return static_cast<uint8_t>(CanvasLineCells(art.canvas, y)[x] >> 8);
}

TEST(ArtPicture, StandardColoursNeedNoPalette) {
  ArtLoad art;
  Draw(art, "\x1b[1;31;44mA\x1b[0;5mB\r\nC");
  ArtPicture picture;
  MakeArtPicture(art, picture);
  EXPECT_EQ(picture.header.width, 80);
  EXPECT_EQ(picture.header.height, 2);
  EXPECT_EQ(picture.header.fontsize, 16);
  EXPECT_EQ(picture.header.flags, CompressFlag);
  EXPECT_EQ(Attribute(art, 0), 0x1C);
  EXPECT_EQ(Attribute(art, 1), 0x87);
  EXPECT_EQ(picture.approximated_cells, 0u);
}

TEST(ArtPicture, IceMakesANonBlinkPicture) {
  ArtLoad art;
  Draw(art, "\x1b[?33h\x1b[5;41mA");
  ArtPicture picture;
  MakeArtPicture(art, picture);
  EXPECT_EQ(picture.header.flags, CompressFlag | NonBlinkFlag);
  EXPECT_EQ(Attribute(art, 0), 0xC7);
}

TEST(ArtPicture, AtMostSixteenColoursExactly) {
  ArtLoad art;
  art.ice = true;
  Draw(art,
       "\x1b[?33h\x1b[1;255;0;0t\x1b[0;0;0;255tA\x1b[1;10;200;30tB\x1b[0mC\x1b[38;2;255;0;0mD");
  ArtPicture picture;
  MakeArtPicture(art, picture);
  ASSERT_TRUE(picture.header.flags & PaletteFlag);
  EXPECT_EQ(picture.approximated_cells, 0u);
  const auto fore = [&](uint32_t x) { return EntryColour(picture, Attribute(art, x) & 15); };
  const auto back = [&](uint32_t x) { return EntryColour(picture, Attribute(art, x) >> 4); };
  EXPECT_EQ(fore(0), DacColour(255, 0, 0));
  EXPECT_EQ(back(0), DacColour(0, 0, 255));
  EXPECT_EQ(fore(1), DacColour(10, 200, 30));
  EXPECT_EQ(back(1), DacColour(0, 0, 255));
  EXPECT_EQ(fore(2), (42u << 12 | 42u << 6 | 42u));  // the standard light grey
  EXPECT_EQ(back(2), 0u);
  EXPECT_EQ(Attribute(art, 3) & 15, Attribute(art, 0) & 15);  // one entry for one colour
  // Cells never drawn are blanks in the standard colours, which the palette keeps.
  EXPECT_EQ(fore(10), (42u << 12 | 42u << 6 | 42u));
}

TEST(ArtPicture, BlinkingBackgroundsTakeTheLowEntries) {
  ArtLoad art;
  std::string bytes;
  // Ten 24-bit backgrounds, some of them blinking: all must lie in entries 0-7.
  for (int i = 0; i < 10; ++i) {
    bytes += "\x1b[" + std::string(i % 2 ? "5;" : "25;") + "48;2;" + std::to_string(20 * i) +
             ";0;" + std::to_string(255 - 20 * i) + "mX";
  }
  Draw(art, bytes);
  ArtPicture picture;
  MakeArtPicture(art, picture);
  ASSERT_TRUE(picture.header.flags & PaletteFlag);
  EXPECT_FALSE(picture.header.flags & NonBlinkFlag);
  for (uint32_t x = 0; x < 10; ++x) {
    EXPECT_EQ(Attribute(art, x) >> 7, x % 2) << x;  // blink kept
  }
  EXPECT_GT(picture.approximated_cells, 0u);  // ten backgrounds, eight entries
}

TEST(ArtPicture, MoreThanSixteenColoursApproximated) {
  ArtLoad art;
  std::string bytes;
  for (int i = 0; i < 32; ++i)
    bytes += "\x1b[38;2;" + std::to_string(8 * i) + ";" + std::to_string(255 - 8 * i) + ";0mX";
  Draw(art, bytes);
  ArtPicture picture;
  MakeArtPicture(art, picture);
  ASSERT_TRUE(picture.header.flags & PaletteFlag);
  // 32 foregrounds and the standard black behind them and in the blanks: at least 17 of the
  // 33 colours share an entry with another, each on one cell.
  EXPECT_GE(picture.approximated_cells, 17u);
  EXPECT_LE(picture.approximated_cells, 32u);
  for (const uint8_t value : picture.palette) EXPECT_LE(value, 63);
}

void PutFontName(ArtLoad& art, const char* name) {
  art.sauce.present = true;
  std::memcpy(art.sauce.record, "SAUCE00", 7);
  art.sauce.record[94] = SauceCharacter;
  art.sauce.record[95] = SauceAnsiFile;
  std::strncpy(reinterpret_cast<char*>(art.sauce.record + 106), name, 22);
}

TEST(ArtPicture, TheFontTheRecordNames) {
  ArtLoad art;
  Draw(art, "A");
  ArtPicture picture;
  PutFontName(art, "IBM VGA50");
  MakeArtPicture(art, picture);
  EXPECT_EQ(picture.header.flags & FontFlag, FontFlag);
  EXPECT_EQ(picture.header.fontsize, 8);
  ASSERT_NE(picture.font, nullptr);
  EXPECT_EQ(std::memcmp(picture.font, RomFont8x8, sizeof RomFont8x8), 0);
  EXPECT_TRUE(picture.font_note.empty());

  PutFontName(art, "IBM VGA");
  MakeArtPicture(art, picture);
  EXPECT_EQ(picture.header.flags & FontFlag, 0);
  EXPECT_EQ(picture.header.fontsize, 16);

  PutFontName(art, "Amiga Topaz 1+");
  MakeArtPicture(art, picture);
  EXPECT_EQ(picture.header.flags & FontFlag, 0);
  EXPECT_EQ(picture.header.fontsize, 16);
  EXPECT_NE(picture.font_note.find("Amiga Topaz 1+"), std::string::npos);
}

TEST(ArtPicture, NothingDrawnIsTheEmptyPicture) {
  ArtLoad art;
  Draw(art, "\x1b[2J\x1b[5B");
  ArtPicture picture;
  MakeArtPicture(art, picture);
  EXPECT_EQ(picture.header.width, 0);
  EXPECT_EQ(picture.header.height, 0);
}

}  // namespace
