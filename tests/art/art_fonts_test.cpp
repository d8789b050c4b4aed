// The font a SAUCE record's name gives: the ROM's own for code page 437, the console
// fonts' tables for the others, and the default 8x16 (marked missing) for the rest.
#include "art/art_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "pc/bios/rom_fonts.h"
#include "support/corpus.h"
#include "xbin/sauce_fields.h"

namespace {

std::vector<uint8_t> Glyph(const uint8_t* glyphs, int height, int code) {
  return {glyphs + code * height, glyphs + (code + 1) * height};
}

// A glyph's dots as text, for messages that show which character it is.
std::string Dots(const std::vector<uint8_t>& glyph) {
  std::string text;
  for (uint8_t line : glyph) {
    for (int bit = 7; bit >= 0; --bit) text += (line >> bit & 1) ? '#' : '.';
    text += '\n';
  }
  return text;
}

struct NameCase {
  std::string name;
  int height;
  bool available;
  const uint8_t* rom;  // the ROM table it must be, when the code page is 437
};

TEST(ArtFonts, NamesGiveTheirHeightAndTheRomFontsOfCodePage437) {
  const NameCase cases[] = {
      {"", 16, true, nullptr},
      {"IBM VGA", 16, true, nullptr},
      {"IBM VGA 437", 16, true, nullptr},
      {"IBM VGA50", 8, true, RomFont8x8},
      {"IBM VGA50 437", 8, true, RomFont8x8},
      {"IBM EGA", 14, true, RomFont8x14},
      {"IBM EGA43", 8, true, RomFont8x8},
      {"IBM EGA43 437", 8, true, RomFont8x8},
      {std::string("IBM EGA\0\0\0\0", 11), 14, true, RomFont8x14},
      {"IBM VGA50   ", 8, true, RomFont8x8},
      {"   ", 16, true, nullptr},
      {"IBM VGA25G", 16, false, nullptr},
      {"IBM VGA25G 437", 16, false, nullptr},
      {"IBM VGA25G 850", 16, false, nullptr},
      {"IBM VGA 855", 16, false, nullptr},
      {"IBM VGA MIK", 16, false, nullptr},
      {"IBM EGA 866", 16, false, nullptr},  // cp866 is shipped at 8x16 only
      {"IBM VGA50 866", 16, false, nullptr},
      {"IBM VGA 0850", 16, false, nullptr},
      {"IBM VGA 850x", 16, false, nullptr},
      {"IBM VGA ", 16, true, nullptr},
      {"ibm vga", 16, false, nullptr},
      {"IBM  VGA", 16, false, nullptr},
      {"IBM VGA50 ", 8, true, RomFont8x8},
      {"Amiga Topaz 1", 16, false, nullptr},
      {"Amiga Topaz 2+", 16, false, nullptr},
      {"Atari ATASCII", 16, false, nullptr},
      {"C64 PETSCII unshifted", 16, false, nullptr},
      {"Terminus", 16, false, nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE("\"" + c.name + "\"");
    const ArtFont font = FontForSauceName(c.name);
    EXPECT_EQ(font.height, c.height);
    EXPECT_EQ(font.available, c.available);
    // The default font and every missing one are the standard 8x16, which needs no table.
    if (c.height == 16 || !c.available) {
      EXPECT_EQ(font.glyphs, nullptr);
    }
    if (c.rom) {
      EXPECT_EQ(font.glyphs, c.rom);
    }
  }
}

struct CodePageCase {
  std::string name;
  int height;
  const uint8_t* rom;  // the code page 437 font of that height
  int code;            // a place where this code page differs from 437
};

// Each code page in each shipped height: a table of its own, drawing the letters where
// 437 draws them and another character where the two code pages differ.
TEST(ArtFonts, CodePagesGiveTheirOwnTables) {
  const CodePageCase cases[] = {
      {"IBM VGA 850", 16, RomFont8x16, 0x9B}, {"IBM VGA50 850", 8, RomFont8x8, 0x9B},
      {"IBM EGA 850", 14, RomFont8x14, 0x9B}, {"IBM EGA43 850", 8, RomFont8x8, 0x9B},
      {"IBM VGA 857", 16, RomFont8x16, 0x98}, {"IBM EGA 857", 14, RomFont8x14, 0x98},
      {"IBM VGA50 857", 8, RomFont8x8, 0x98}, {"IBM VGA 865", 16, RomFont8x16, 0x9B},
      {"IBM EGA 865", 14, RomFont8x14, 0x9B}, {"IBM EGA43 865", 8, RomFont8x8, 0x9B},
      {"IBM VGA 866", 16, RomFont8x16, 0x80},
  };
  std::map<const uint8_t*, std::string> seen;
  for (const CodePageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ArtFont font = FontForSauceName(c.name);
    ASSERT_TRUE(font.available);
    ASSERT_EQ(font.height, c.height);
    ASSERT_NE(font.glyphs, nullptr);
    ASSERT_NE(font.glyphs, c.rom);
    // One table for each code page and height (VGA50 and EGA43 share the 8x8 one).
    const auto [at, added] = seen.emplace(font.glyphs, c.name.substr(c.name.rfind(' ')));
    if (!added) {
      EXPECT_EQ(at->second, c.name.substr(c.name.rfind(' ')));
    }
    // A letter is drawn: ink on several lines, nothing in the rightmost column.
    const std::vector<uint8_t> a = Glyph(font.glyphs, c.height, 'A');
    EXPECT_GE(std::count_if(a.begin(), a.end(), [](uint8_t line) { return line != 0; }),
              c.height / 2)
        << Dots(a);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](uint8_t line) { return (line & 1) == 0; }));
    EXPECT_NE(Glyph(font.glyphs, c.height, c.code), Glyph(c.rom, c.height, c.code))
        << Dots(Glyph(font.glyphs, c.height, c.code));
  }
}

// The lines of a glyph that have ink.
std::vector<bool> InkedLines(const std::vector<uint8_t>& glyph) {
  std::vector<bool> inked;
  for (uint8_t line : glyph) inked.push_back(line != 0);
  return inked;
}

// cp850 puts o-slash where 437 puts the cent sign: the letter o with a stroke through
// it (every dot of o, more within o's lines, none above or below), where the cent
// sign's stem rises above the letters. cp866 puts Cyrillic A where 437 puts C cedilla:
// drawn on the Latin A's lines, without the cedilla's tail.
TEST(ArtFonts, CodePageGlyphsAreTheCodePagesCharacters) {
  const ArtFont cp850 = FontForSauceName("IBM VGA 850");
  const std::vector<uint8_t> o_slash = Glyph(cp850.glyphs, 16, 0x9B);
  const std::vector<uint8_t> o = Glyph(cp850.glyphs, 16, 'o');
  EXPECT_EQ(InkedLines(o_slash), InkedLines(o)) << Dots(o_slash);
  int stroke_lines = 0;
  for (size_t y = 0; y < 16; ++y) {
    EXPECT_EQ(o_slash[y] & o[y], o[y]) << "line " << y << "\n" << Dots(o_slash);
    stroke_lines += o_slash[y] != o[y];
  }
  EXPECT_GE(stroke_lines, 2) << Dots(o_slash);
  EXPECT_NE(InkedLines(Glyph(RomFont8x16, 16, 0x9B)), InkedLines(o));

  const ArtFont cp866 = FontForSauceName("IBM VGA 866");
  const std::vector<uint8_t> cyrillic_a = Glyph(cp866.glyphs, 16, 0x80);
  const std::vector<uint8_t> latin_a = Glyph(cp866.glyphs, 16, 'A');
  EXPECT_EQ(InkedLines(cyrillic_a), InkedLines(latin_a)) << Dots(cyrillic_a);
  int lines_differing = 0;
  for (size_t y = 0; y < 16; ++y) lines_differing += cyrillic_a[y] != latin_a[y];
  EXPECT_LE(lines_differing, 4) << Dots(cyrillic_a);
  EXPECT_NE(InkedLines(Glyph(RomFont8x16, 16, 0x80)), InkedLines(latin_a));
}

// The font names the corpus's records carry, read from the files themselves.
TEST(ArtFonts, CorpusRecordsNameTheFontsTheyAreListedWith) {
  XB_SKIP_WITHOUT_CORPUS();
  const std::map<std::string, NameCase> expected = {
      {"IBM VGA", {"", 16, true, nullptr}},        {"IBM VGA50", {"", 8, true, RomFont8x8}},
      {"IBM EGA", {"", 14, true, RomFont8x14}},    {"IBM VGA25G", {"", 16, false, nullptr}},
      {"IBM VGA50 855", {"", 16, false, nullptr}}, {"Amiga Topaz 1+", {"", 16, false, nullptr}},
  };
  int named = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/ans")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() < SauceRecordSize ||
        std::string(bytes.end() - SauceRecordSize, bytes.end() - SauceRecordSize + 7) != "SAUCE00")
      continue;
    SauceFields fields;
    ReadSauceFields(&bytes[bytes.size() - SauceRecordSize], fields);
    const auto found = expected.find(fields.font_name);
    if (found == expected.end()) continue;
    SCOPED_TRACE(entry.path().string() + ": " + fields.font_name);
    const ArtFont font = FontForSauceName(fields.font_name);
    EXPECT_EQ(font.height, found->second.height);
    EXPECT_EQ(font.available, found->second.available);
    if (found->second.rom) {
      EXPECT_EQ(font.glyphs, found->second.rom);
    }
    ++named;
  }
  EXPECT_GT(named, 0) << "no corpus record names one of these fonts";
}

}  // namespace
