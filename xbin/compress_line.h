#pragma once
// One picture line of cells into XBIN runs, appended to the output file: a single
// greedy pass with two cells of look-ahead, one write per run. A failed write is the
// program's fatal error "Error Writing File".
#include <cstdint>

#include "bufile/buffered_file.h"

// Cells are 16-bit words, character in the low byte; the buffer need not be aligned.
void CompressLine(BufferedFile& out, const uint16_t* cells, uint16_t width);
