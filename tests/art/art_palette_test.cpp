// The 16 entries chosen for a picture of 24-bit colours: each colour its own entry when
// they fit, with the standard colours at their standard places; else the 16 that serve
// the cells best, backgrounds of a blinking picture among entries 0-7.
#include "art/art_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "pc/bios/default_palettes.h"

namespace {

// A colour from 6-bit components.
uint32_t Rgb6(uint32_t red, uint32_t green, uint32_t blue) { return red << 12 | green << 6 | blue; }

uint32_t Entry(const PaletteChoice& choice, int e) {
  return Rgb6(choice.palette[3 * e], choice.palette[3 * e + 1], choice.palette[3 * e + 2]);
}

uint32_t Standard(int index) {
  uint8_t rgb[16][3];
  DefaultTextColours(rgb);
  return Rgb6(rgb[index][0], rgb[index][1], rgb[index][2]);
}

std::string Shown(uint32_t colour) {
  return std::to_string(colour >> 12) + "," + std::to_string(colour >> 6 & 63) + "," +
         std::to_string(colour & 63);
}

ColourUse Fore(uint32_t colour, uint64_t cells = 1) { return {colour, cells, 0}; }
ColourUse Back(uint32_t colour, uint64_t cells = 1) { return {colour, 0, cells}; }

// Every colour comes back exactly: foregrounds from all 16 entries, backgrounds from
// the first `background_entries`.
void ExpectEveryColourExact(const PaletteChoice& choice, const std::vector<ColourUse>& colours,
                            int background_entries) {
  for (const ColourUse& use : colours) {
    SCOPED_TRACE(Shown(use.colour));
    if (use.foreground_cells != 0) {
      EXPECT_EQ(Entry(choice, NearestEntry(choice, use.colour, 16)), use.colour);
    }
    if (use.background_cells != 0) {
      EXPECT_EQ(Entry(choice, NearestEntry(choice, use.colour, background_entries)), use.colour);
    }
  }
}

// Well apart from each other: components from {0, 31, 63}, in a fixed order.
std::vector<uint32_t> SpreadColours(int count) {
  std::vector<uint32_t> colours;
  const uint32_t levels[3] = {0, 31, 63};
  for (int i = 0; i < 27 && static_cast<int>(colours.size()) < count; ++i)
    colours.push_back(Rgb6(levels[i / 9], levels[i / 3 % 3], levels[i % 3]));
  return colours;
}

TEST(ArtPalette, AtMostSixteenColoursEachGetAnEntryTheStandardOnesAtTheirPlaces) {
  // Light red (12) and blue (1) as the standard colours, among three 24-bit colours.
  const std::vector<ColourUse> colours = {
      Fore(Standard(12), 40),  Back(Standard(1), 7),    Fore(Rgb6(10, 20, 30), 3),
      Back(Rgb6(63, 1, 2), 5), {Rgb6(33, 33, 0), 2, 2},
  };
  for (int background_entries : {16, 8}) {
    SCOPED_TRACE(background_entries);
    const PaletteChoice choice = ChoosePalette(colours, background_entries);
    EXPECT_TRUE(choice.exact);
    ExpectEveryColourExact(choice, colours, background_entries);
    EXPECT_EQ(Entry(choice, 12), Standard(12));
    EXPECT_EQ(Entry(choice, 1), Standard(1));
    // The 24-bit colours fill the lowest free entries, backgrounds first, each kind in
    // the order of the colours' values; the entries left keep the default colours.
    EXPECT_EQ(Entry(choice, 0), Rgb6(33, 33, 0));
    EXPECT_EQ(Entry(choice, 2), Rgb6(63, 1, 2));
    EXPECT_EQ(Entry(choice, 3), Rgb6(10, 20, 30));
    for (int e = 4; e < 16; ++e) {
      if (e != 12) {
        EXPECT_EQ(Entry(choice, e), Standard(e)) << e;
      }
    }
  }
}

// A blinking picture's backgrounds index entries 0-7 only: a background in a standard
// colour above 7 moves down, and a foreground at a low standard place gives it up when
// the backgrounds need every low entry.
TEST(ArtPalette, BlinkingPictureBackgroundsTakeTheLowEntries) {
  std::vector<ColourUse> colours = {Back(Standard(15), 9)};
  for (uint32_t i = 0; i < 7; ++i) colours.push_back(Back(Rgb6(5 + i, 40, 20 + 3 * i)));
  colours.push_back(Fore(Standard(0)));   // black, whose place 0 a background needs
  colours.push_back(Fore(Standard(14)));  // yellow keeps 14
  const PaletteChoice choice = ChoosePalette(colours, 8);
  EXPECT_TRUE(choice.exact);
  ExpectEveryColourExact(choice, colours, 8);
  EXPECT_EQ(Entry(choice, 14), Standard(14));
  EXPECT_GE(NearestEntry(choice, Standard(0), 16), 8);
  // Without blinking every standard colour keeps its place.
  const PaletteChoice ice = ChoosePalette(colours, 16);
  EXPECT_TRUE(ice.exact);
  ExpectEveryColourExact(ice, colours, 16);
  EXPECT_EQ(NearestEntry(ice, Standard(15), 16), 15);
  EXPECT_EQ(NearestEntry(ice, Standard(0), 16), 0);
}

TEST(ArtPalette, SixteenColoursFitExactlyEvenWithoutAStandardOne) {
  std::vector<ColourUse> colours;
  for (uint32_t i = 0; i < 16; ++i)
    colours.push_back({Rgb6(i * 4 + 1, 63 - i * 4, 7), i + 1, i % 2});
  const PaletteChoice choice = ChoosePalette(colours, 16);
  EXPECT_TRUE(choice.exact);
  ExpectEveryColourExact(choice, colours, 16);
}

// Nine backgrounds cannot fit entries 0-7: the background used least shares the entry
// of the background nearest it, whose colour moves by the weighted mean (3 cells of
// blue 10 and 1 of blue 14 make blue 11); its foreground keeps an exact entry.
TEST(ArtPalette, NineBackgroundsOfABlinkingPictureShareAnEntry) {
  const std::vector<uint32_t> spread = SpreadColours(16);
  std::vector<ColourUse> colours;
  for (size_t i = 0; i < 7; ++i) colours.push_back(Back(spread[i], 50));
  colours.push_back(Back(Rgb6(10, 10, 10), 3));
  colours.push_back({Rgb6(10, 10, 14), 5, 1});
  for (size_t i = 7; i < 14; ++i) colours.push_back(Fore(spread[i], 20));
  ASSERT_EQ(colours.size(), 16u);
  const PaletteChoice choice = ChoosePalette(colours, 8);
  EXPECT_FALSE(choice.exact);
  for (const ColourUse& use : colours) {
    SCOPED_TRACE(Shown(use.colour));
    if (use.background_cells != 0) {
      const uint32_t expected = use.colour == Rgb6(10, 10, 10) || use.colour == Rgb6(10, 10, 14)
                                    ? Rgb6(10, 10, 11)
                                    : use.colour;
      EXPECT_EQ(Shown(Entry(choice, NearestEntry(choice, use.colour, 8))), Shown(expected));
    }
    if (use.foreground_cells != 0) {
      EXPECT_EQ(Entry(choice, NearestEntry(choice, use.colour, 16)), use.colour);
    }
  }
}

// Seventeen colours, two of them near: those two share an entry at their weighted mean
// and every other colour keeps its own.
TEST(ArtPalette, SeventeenColoursTheNearestTwoShare) {
  std::vector<ColourUse> colours;
  for (uint32_t colour : SpreadColours(15)) colours.push_back(Fore(colour, 10));
  colours.push_back(Fore(Rgb6(20, 20, 20), 3));
  colours.push_back(Back(Rgb6(20, 20, 24), 1));
  for (int background_entries : {16, 8}) {
    SCOPED_TRACE(background_entries);
    const PaletteChoice choice = ChoosePalette(colours, background_entries);
    EXPECT_FALSE(choice.exact);
    for (size_t i = 0; i < 15; ++i)
      EXPECT_EQ(Entry(choice, NearestEntry(choice, colours[i].colour, 16)), colours[i].colour);
    const uint8_t shared = NearestEntry(choice, Rgb6(20, 20, 20), 16);
    EXPECT_EQ(Shown(Entry(choice, shared)), Shown(Rgb6(20, 20, 21)));
    EXPECT_EQ(NearestEntry(choice, Rgb6(20, 20, 24), background_entries), shared);
  }
}

// 32 colours in 16 tight pairs: one entry for each pair, at its middle.
TEST(ArtPalette, ThirtyTwoColoursInSixteenPairsTakeAnEntryAPair) {
  const std::vector<uint32_t> spread = SpreadColours(16);
  std::vector<ColourUse> colours;
  for (uint32_t colour : spread) {
    const uint32_t base = colour & ~uint32_t{3};  // room for +2 in blue below 63
    colours.push_back(Fore(base, 4));
    colours.push_back(Back(base + 2, 4));
  }
  const PaletteChoice choice = ChoosePalette(colours, 16);
  EXPECT_FALSE(choice.exact);
  for (size_t i = 0; i < colours.size(); i += 2) {
    SCOPED_TRACE(Shown(colours[i].colour));
    const uint8_t e = NearestEntry(choice, colours[i].colour, 16);
    EXPECT_EQ(Shown(Entry(choice, e)), Shown(colours[i].colour + 1));
    EXPECT_EQ(NearestEntry(choice, colours[i + 1].colour, 16), e);
  }
}

// More than 16 colours in a blinking picture: the heavy backgrounds keep exact entries
// among 0-7, the separate foregrounds the rest, and the foregrounds close to a
// background share its entry.
TEST(ArtPalette, BlinkingPictureOfManyColoursKeepsItsBackgroundsLow) {
  const std::vector<uint32_t> spread = SpreadColours(16);
  std::vector<ColourUse> colours;
  for (size_t i = 0; i < 4; ++i) {
    colours.push_back(Back(spread[i], 100));
    colours.push_back(Fore(spread[i] ^ 1, 1));  // one step of blue away
  }
  for (size_t i = 4; i < 16; ++i) colours.push_back(Fore(spread[i], 10));
  const PaletteChoice choice = ChoosePalette(colours, 8);
  EXPECT_FALSE(choice.exact);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(Shown(spread[i]));
    const uint8_t e = NearestEntry(choice, spread[i], 8);
    EXPECT_EQ(Entry(choice, e), spread[i]);
    EXPECT_EQ(NearestEntry(choice, spread[i] ^ 1, 16), e);
  }
  for (size_t i = 4; i < 16; ++i)
    EXPECT_EQ(Entry(choice, NearestEntry(choice, spread[i], 16)), spread[i]) << Shown(spread[i]);
}

// Twenty backgrounds of a blinking picture crowd entries 0-7; the entries above, which
// no background can take, go to the four foregrounds, each exactly.
TEST(ArtPalette, BlinkingPictureForegroundsTakeTheEntriesBackgroundsCannot) {
  const std::vector<uint32_t> spread = SpreadColours(24);
  std::vector<ColourUse> colours;
  for (size_t i = 0; i < 20; ++i) colours.push_back(Back(spread[i], 10));
  for (size_t i = 20; i < 24; ++i) colours.push_back(Fore(spread[i], 10));
  const PaletteChoice choice = ChoosePalette(colours, 8);
  EXPECT_FALSE(choice.exact);
  for (size_t i = 20; i < 24; ++i) {
    const uint8_t e = NearestEntry(choice, spread[i], 16);
    EXPECT_EQ(Entry(choice, e), spread[i]) << Shown(spread[i]);
  }
}

// A photograph-like picture: 16 clouds of 3375 colours each around a centre, cells
// counted unevenly, millions in all. Each cloud gets the entry at its centre; the order
// the colours come in changes nothing; every value is 6 bits.
TEST(ArtPalette, ManyColoursInCloudsFindTheirCentresWhateverTheirOrder) {
  const uint32_t levels[3] = {8, 30, 52};
  std::vector<ColourUse> colours;
  std::vector<uint32_t> centres;
  uint32_t seed = 12345;
  for (int c = 0; c < 16; ++c) {
    const uint32_t r = levels[c / 9], g = levels[c / 3 % 3], b = levels[c % 3];
    centres.push_back(Rgb6(r, g, b));
    // Cells mirrored around the centre, so its weighted mean is the centre itself.
    for (uint32_t dr = 0; dr < 8; ++dr) {
      for (uint32_t dg = 0; dg < 15; ++dg) {
        for (uint32_t db = 0; db < 15; ++db) {
          if (dr == 0 && (dg < 7 || (dg == 7 && db <= 7))) continue;
          seed = seed * 1103515245 + 12345;
          const uint64_t cells = 20 + (seed >> 16) % 400;
          colours.push_back({Rgb6(r + dr, g + dg - 7, b + db - 7), cells, cells / 3});
          colours.push_back({Rgb6(r - dr, g + 7 - dg, b + 7 - db), cells, cells / 3});
        }
      }
    }
    colours.push_back({Rgb6(r, g, b), 500, 100});
  }
  ASSERT_GT(colours.size(), 50000u);
  uint64_t cells = 0;
  for (const ColourUse& use : colours) cells += use.foreground_cells + use.background_cells;
  EXPECT_GT(cells, 10000000u);

  const PaletteChoice choice = ChoosePalette(colours, 16);
  EXPECT_FALSE(choice.exact);
  for (uint32_t centre : centres) {
    SCOPED_TRACE(Shown(centre));
    EXPECT_EQ(Shown(Entry(choice, NearestEntry(choice, centre, 16))), Shown(centre));
  }
  for (uint8_t value : choice.palette) EXPECT_LE(value, 63);

  std::vector<ColourUse> reversed(colours.rbegin(), colours.rend());
  const PaletteChoice again = ChoosePalette(reversed, 16);
  EXPECT_TRUE(std::equal(choice.palette, choice.palette + PaletteSize, again.palette));
  // The same for a blinking picture, whose backgrounds share entries 0-7.
  const PaletteChoice blinking = ChoosePalette(colours, 8);
  const PaletteChoice blinking_again = ChoosePalette(reversed, 8);
  EXPECT_TRUE(std::equal(blinking.palette, blinking.palette + PaletteSize, blinking_again.palette));
  for (uint8_t value : blinking.palette) EXPECT_LE(value, 63);
}

// Colours at the top of the range stay within 6 bits after averaging and rounding.
TEST(ArtPalette, EntriesNeverPassSixtyThree) {
  std::vector<ColourUse> colours;
  for (uint32_t i = 0; i < 40; ++i) colours.push_back({Rgb6(63 - i % 2, 63, 63 - i), 7, 3});
  for (int background_entries : {16, 8}) {
    const PaletteChoice choice = ChoosePalette(colours, background_entries);
    EXPECT_FALSE(choice.exact);
    for (uint8_t value : choice.palette) EXPECT_LE(value, 63);
  }
}

TEST(ArtPalette, NearestEntryTakesTheLowerOfEqualDistancesWithinTheEntriesGiven) {
  PaletteChoice choice = {};
  const auto set = [&](int e, uint32_t colour) {
    choice.palette[3 * e] = static_cast<uint8_t>(colour >> 12);
    choice.palette[3 * e + 1] = static_cast<uint8_t>(colour >> 6 & 63);
    choice.palette[3 * e + 2] = static_cast<uint8_t>(colour & 63);
  };
  for (int e = 0; e < 16; ++e) set(e, Rgb6(63, 63, 63));
  set(3, Rgb6(10, 10, 8));
  set(9, Rgb6(10, 10, 12));
  set(12, Rgb6(10, 10, 10));
  EXPECT_EQ(NearestEntry(choice, Rgb6(10, 10, 10), 16), 12);  // exact
  EXPECT_EQ(NearestEntry(choice, Rgb6(10, 10, 10), 12), 3);   // 3 and 9 tie
  EXPECT_EQ(NearestEntry(choice, Rgb6(10, 10, 11), 12), 9);
  EXPECT_EQ(NearestEntry(choice, Rgb6(10, 10, 10), 8), 3);
  EXPECT_EQ(NearestEntry(choice, Rgb6(63, 63, 63), 16), 0);  // white everywhere else
}

}  // namespace
