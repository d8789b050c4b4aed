#pragma once
// The viewer's program-wide state: set up at start-up, read by the display parts.
#include <cstdint>
#include <string>

#include "art/art_load.h"
#include "bufile/buffered_file.h"
#include "xbin/xbin_check.h"
#include "xbin/xbin_format.h"

constexpr int LineIndexBlocks = 64;
constexpr int LineIndexBlockEntries = 1024;
constexpr uint16_t LineIndexBlockBytes = 4096;

// The viewer's own options, from the command line.
struct ViewerOptions {
  bool sauce = false;    // --sauce: the SAUCE record after the report
  bool check = false;    // --check: one line a file, nothing shown
  bool json = false;     // --json: those lines as JSON objects
  bool convert = false;  // --format given: the file is converted into an XBIN first
  ArtKind format = ArtKind::Ansi;
};

// The program's variables: PascalCase fields, kept out of the naming check.
// NOLINTBEGIN(readability-identifier-naming)
struct ViewerState {
  ViewerOptions Options;
  BufferedFile File;  // the open picture
  XbinHeader Header;
  uint16_t FontChars;  // 512 with Chars512Flag, else 256
  uint8_t PaletteData[PaletteSize];
  uint8_t FontData[MaxFontSize];
  // File offset of each line's first byte: line L is entry L mod 1024 of block L div 1024.
  int32_t* LineIndex[LineIndexBlocks];
  uint8_t RunScratch[MaxRunData];  // the data bytes of one run
  XbinFixedParts CheckedParts;     // --check: the fixed parts of one file at a time
  std::string CheckLines;          // --check: whole lines not yet written
  SauceBlock ConvertedSauce;       // --format: the trailer of the file converted
};
// NOLINTEND(readability-identifier-naming)

extern ViewerState Viewer;

inline int32_t& LineIndexEntry(ViewerState& viewer, uint16_t line) {
  return viewer.LineIndex[line / LineIndexBlockEntries][line % LineIndexBlockEntries];
}
