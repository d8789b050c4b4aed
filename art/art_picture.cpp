/*
 * Turns a loaded canvas into what an XBIN stores: header, optional palette, optional font and
 * cells that refer to 16 entries. MakeArtPicture resets the picture, fills the header, then takes
 * the art's own font or lets ChooseFont look one up by the SAUCE name, and hands 24-bit pictures
 * to MapTrueColours. That one counts cells per colour slot, has a palette chosen from the counts
 * and rewrites each cell through per-slot tables. The helpers add their flags to the header
 * already set up, so they must run after it.
 */
#include "art/art_picture.h"

#include <algorithm>
#include <vector>

#include "art/art_fonts.h"
#include "art/art_palette.h"
#include "common/outside_text.h"
#include "pc/bios/default_palettes.h"

namespace {

constexpr uint8_t DefaultFontHeight = 16;

// Packs 6-bit components into 18 bits, red highest: 63, 21, 21 gives 63 * 4096 + 21 * 64 + 21 =
// 259413.
uint32_t StandardColour(const uint8_t rgb[16][3], int index) {
  return uint32_t{rgb[index][0]} << 12 | uint32_t{rgb[index][1]} << 6 | rgb[index][2];
}

// Colour slots: 0-15 the standard colours, 16 + id - 1 the canvas's 24-bit ones.
uint32_t ForegroundSlot(uint16_t cell, uint32_t ids) {
  // Zero in the low half means the foreground has no 24-bit colour, and the attribute's low four
  // bits decide.
  const uint32_t id = ids & 0xFFFF;
  return id != 0 ? 15 + id : static_cast<uint32_t>(cell >> 8 & 15);
}
uint32_t BackgroundSlot(uint16_t cell, uint32_t ids, bool ice) {
  const uint32_t id = ids >> 16;
  // Without ice the top bit is blink, not colour: attribute 0x9F gives background 1, with ice 9.
  return id != 0 ? 15 + id : static_cast<uint32_t>(cell >> 12 & (ice ? 15 : 7));
}

// The palette for a picture of 24-bit colours, and every cell rewritten to its entries.
void MapTrueColours(ArtLoad& art, ArtPicture& picture) {
  Canvas& canvas = art.canvas;
  uint8_t standard[16][3];
  DefaultTextColours(standard);
  const size_t slots = 16 + canvas.colours.size();
  std::vector<uint32_t> colour_of(slots);
  for (size_t i = 0; i < slots; ++i) {
    colour_of[i] = i < 16 ? StandardColour(standard, static_cast<int>(i)) : canvas.colours[i - 16];
  }
  // Counted apart because backgrounds may have fewer entries to choose from than foregrounds.
  std::vector<uint64_t> fore_cells(slots), back_cells(slots);
  for (uint32_t line = 0; line < canvas.height; ++line) {
    const uint16_t* cells = CanvasLineCells(canvas, line);
    const uint32_t* ids = CanvasTrueIdsOfLine(canvas, line);
    for (uint32_t x = 0; x < canvas.width; ++x) {
      ++fore_cells[ForegroundSlot(cells[x], ids[x])];
      ++back_cells[BackgroundSlot(cells[x], ids[x], art.ice)];
    }
  }
  // One use for each colour, however many slots show it.
  std::vector<ColourUse> uses;
  for (size_t i = 0; i < slots; ++i) {
    if (fore_cells[i] + back_cells[i] != 0)
      uses.push_back({colour_of[i], fore_cells[i], back_cells[i]});
  }
  // Sorting brings equal colours side by side for the merge below. A standard colour with 100
  // foreground cells and an equal 24-bit one with 50 background cells become one use of 100 and
  // 50, so they do not count as two towards the 16.
  std::sort(uses.begin(), uses.end(),
            [](const ColourUse& a, const ColourUse& b) { return a.colour < b.colour; });
  size_t kept = 0;
  for (size_t i = 0; i < uses.size(); ++i) {
    if (kept > 0 && uses[kept - 1].colour == uses[i].colour) {
      uses[kept - 1].foreground_cells += uses[i].foreground_cells;
      uses[kept - 1].background_cells += uses[i].background_cells;
    } else {
      uses[kept++] = uses[i];
    }
  }
  uses.resize(kept);

  const int background_entries = art.ice ? 16 : 8;
  const PaletteChoice choice = ChoosePalette(uses, background_entries);
  std::copy(choice.palette, choice.palette + PaletteSize, picture.palette);
  std::vector<uint8_t> fore_entry(slots), back_entry(slots);
  std::vector<bool> fore_exact(slots), back_exact(slots);
  const auto entry_colour = [&](uint8_t e) {
    return uint32_t{choice.palette[3 * e]} << 12 | uint32_t{choice.palette[3 * e + 1]} << 6 |
           choice.palette[3 * e + 2];
  };
  // Looked up once a slot rather than once a cell. Slots no cell uses keep their zeros, which the
  // pass below does not read, as it derives the same slots from the same cells.
  for (size_t i = 0; i < slots; ++i) {
    if (fore_cells[i] != 0) {
      fore_entry[i] = NearestEntry(choice, colour_of[i], 16);
      fore_exact[i] = entry_colour(fore_entry[i]) == colour_of[i];
    }
    if (back_cells[i] != 0) {
      back_entry[i] = NearestEntry(choice, colour_of[i], background_entries);
      back_exact[i] = entry_colour(back_entry[i]) == colour_of[i];
    }
  }
  for (uint32_t line = 0; line < canvas.height; ++line) {
    uint16_t* cells = CanvasLine(canvas, line);
    const uint32_t* ids = CanvasTrueIds(canvas, line);
    for (uint32_t x = 0; x < canvas.width; ++x) {
      const uint32_t fore = ForegroundSlot(cells[x], ids[x]);
      const uint32_t back = BackgroundSlot(cells[x], ids[x], art.ice);
      if (!fore_exact[fore] || !back_exact[back]) ++picture.approximated_cells;
      const uint16_t blink = art.ice ? 0 : (cells[x] & 0x8000);
      // Without ice the background entry is below 8, so bit 15 is free for blink: character 0x41,
      // foreground 3, background 2 and blink give 0xA341.
      cells[x] = static_cast<uint16_t>((cells[x] & 0xFF) | fore_entry[fore] << 8 |
                                       back_entry[back] << 12 | blink);
    }
  }
  picture.header.flags |= PaletteFlag;
}

void ChooseFont(const ArtLoad& art, ArtPicture& picture) {
  picture.header.fontsize = DefaultFontHeight;
  if (!art.sauce.present) return;
  SauceFields fields;
  ReadSauceFields(art.sauce.record, fields);
  if (fields.data_type != SauceCharacter && fields.data_type != SauceBinaryText) return;
  const ArtFont font = FontForSauceName(fields.font_name);
  if (!font.available) {
    picture.font_note = "The font \"" + ShownCp437(fields.font_name) +
                        "\" is not here: the standard 8x16 font shows it";
    return;
  }
  // The default font needs no block in the file, so neither pointer nor flag is set.
  if (!font.glyphs) return;
  picture.font = font.glyphs;
  picture.header.fontsize = font.height;
  picture.header.flags |= FontFlag;
}

}  // namespace

void MakeArtPicture(ArtLoad& art, ArtPicture& picture) {
  picture = ArtPicture{};
  XbinHeader& header = picture.header;
  header = XbinHeaderBlank();
  header.height = static_cast<uint16_t>(art.canvas.height);
  // A canvas nothing was written to is the empty picture.
  header.width = static_cast<uint16_t>(art.canvas.height == 0 ? 0 : art.canvas.width);
  header.flags = CompressFlag | (art.ice ? NonBlinkFlag : 0);
  if (art.own_palette) {
    std::copy(art.palette, art.palette + PaletteSize, picture.palette);
    header.flags |= PaletteFlag;
  }
  if (!art.font.empty()) {
    // The picture borrows the glyphs, so art must outlive it with its font unchanged.
    picture.font = art.font.data();
    header.fontsize = static_cast<uint8_t>(art.font.size() / 256);
    header.flags |= FontFlag;
    return;
  }
  ChooseFont(art, picture);
  if (CanvasHasTrueColour(art.canvas) && art.canvas.height > 0) MapTrueColours(art, picture);
}

std::vector<std::string> ArtPictureNotes(const ArtPicture& picture) {
  std::vector<std::string> notes;
  if (picture.approximated_cells > 0) {
    notes.push_back(std::to_string(picture.approximated_cells) +
                    " cells approximated: more than 16 colours");
  }
  if (!picture.font_note.empty()) notes.push_back(picture.font_note);
  return notes;
}
