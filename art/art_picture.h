#pragma once
// A finished canvas as the XBIN picture that holds it: header, palette (only for a
// picture with 24-bit colours), font (only for a SAUCE font other than the default),
// and the canvas's cells rewritten to the palette's entries.
#include <cstdint>
#include <string>
#include <vector>

#include "art/art_load.h"
#include "xbin/xbin_format.h"

struct ArtPicture {
  XbinHeader header;
  uint8_t palette[PaletteSize];  // with PaletteFlag
  const uint8_t* font;           // 256 x fontsize bytes, with FontFlag
  uint64_t approximated_cells;   // cells whose 24-bit colour has no entry of its own
  // The font the SAUCE record named, when it is not here: shown text (ShownCp437).
  std::string font_note;
};

// Makes the picture of `art`; the canvas's attributes are rewritten in place.
void MakeArtPicture(ArtLoad& art, ArtPicture& picture);

// What a program says beside the picture (colours approximated, a font not here), a line
// each, as shown text.
std::vector<std::string> ArtPictureNotes(const ArtPicture& picture);
