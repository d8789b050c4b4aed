#pragma once
// A picture's lines compressed on every core: worker threads compress batches of lines,
// each line on its own as CompressLine does, while the calling thread hands the lines
// out in order and writes their runs as they come back, one BfWrite a run. The file is
// byte for byte what CompressLine on each line in turn makes of it.
#include <cstdint>

#include "bufile/buffered_file.h"

// Where the lines come from; every call is made on the calling thread, in line order.
struct LineSource {
  const void* context;
  // Line `line`'s cells: memory the source keeps until CompressLines returns, or `room`
  // (the width's cells) read full; with no room (nullptr), memory the source keeps until
  // it is asked for the next line. nullptr when the line cannot be had.
  const uint16_t* (*cells)(const void* context, uint32_t line, uint16_t* room);
  // Just before line `line`'s runs are written: the place for a progress count. May be
  // nullptr.
  void (*writing)(const void* context, uint32_t line);
};

// Compresses and writes `height` lines of `width` cells at the file's position. A failed
// write is the program's fatal error "Error Writing File", and a Ctrl-Break ends the run
// as CheckBreak does, each once no worker is left. False when the source could not give
// a line: every line before it is written.
bool CompressLines(BufferedFile& out, uint16_t width, uint32_t height, const LineSource& source);
