#pragma once
// The renderer's program-wide state: the options of the command line, and the picture
// being rendered, its source file open from the check to the last line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "art/art_load.h"
#include "bufile/buffered_file.h"
#include "picture/picture_mode.h"
#include "xbin/xbin_check.h"

enum class InputFormat { FromContent, Xbin, Adf, Bin, Ansi };

constexpr int64_t DefaultMemory = int64_t{256} << 20;

struct Xb2pngOptions {
  InputFormat format = InputFormat::FromContent;
  int bin_width = 0;  // BIN and ANSI; 0: from the SAUCE record, else 80
  uint64_t max_cells = DefaultMaxCells;
  int dots = 0;               // 8 or 9; 0: from an ANSI or BIN picture's SAUCE record, else 8
  bool ice = false;           // attribute bit 7 as bright backgrounds, whatever the flag
  bool blink_hidden = false;  // blinking cells in the phase that hides them
  int scale = 1;
  bool lines_given = false;
  uint32_t first_line = 0;
  uint32_t line_count = 0;
  int jobs = 0;                    // threads; 0: one a core
  bool fast = false;               // deflate level 1, rows unfiltered
  int64_t memory = DefaultMemory;  // bytes for the bands of rows and the threads
  std::string output_dir;          // -o DIR: each input into DIR
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;  // each input's; "-" for standard output
};

// Where a picture's cells come from, once its kind is known and it passed its checks.
struct PictureSource {
  std::string kind;  // "XBIN", "ADF", "BIN" or "ANSI", as messages name it
  BufferedFile file;
  bool compressed;
  int32_t image_start;  // the first byte of line 0
  uint32_t width;       // cells a line
  uint32_t lines;
  XbinFixedParts parts;  // header, palette and font; for ADF and BIN the same as made
  uint8_t run_scratch[MaxRunData];
  int32_t first_line_offset;     // compressed: where the first line to render starts
  bool nine_dots;                // from the options, else from the SAUCE record
  std::unique_ptr<ArtLoad> art;  // ANSI: the whole picture, drawn when opened
  uint32_t next_art_line;
  std::vector<std::string> notes;  // what the reading had to say beside the picture, shown text
};

// The program's variables: PascalCase fields, kept out of the naming check.
// NOLINTBEGIN(readability-identifier-naming)
struct Xb2pngState {
  Xb2pngOptions Options;
  PictureSource Picture;
  // Closed by the user (>&-) before the run time put /dev/null in its place: a PNG for
  // standard output cannot be written.
  bool StandardOutputClosed;
};
// NOLINTEND(readability-identifier-naming)

extern Xb2pngState Xb2png;
