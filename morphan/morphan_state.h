#pragma once
// The converter's program-wide state: the ADF being read, what its trailer told, and
// the XBIN being written, kept until the program ends.
#include <cstdint>
#include <string>

#include "bufile/buffered_file.h"
#include "xbin/adf_layout.h"
#include "xbin/sauce.h"
#include "xbin/xbin_format.h"

// The program's variables: PascalCase fields, kept out of the naming check.
// NOLINTBEGIN(readability-identifier-naming)
struct MorphanState {
  std::string AdfName;   // first argument, as typed
  std::string XbinName;  // second argument, as typed
  BufferedFile Adf;
  SauceTrailer Trailer;
  // First the ADF's length, then what is left once the trailer is taken off.
  int32_t DataLength;
  uint16_t Lines;  // picture lines, the XBIN's Height

  std::string XbinFile;  // what is written: a temporary file, or the device named
  BufferedFile Xbin;
  XbinHeader Header;
  uint8_t AdfPalette[AdfPaletteSize];
  uint8_t Font[AdfFontSize];
  uint16_t LineCells[AdfLineCells];  // character in the low byte, as in the file
};
// NOLINTEND(readability-identifier-naming)

extern MorphanState Morphan;
