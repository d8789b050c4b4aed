#pragma once
// One picture line of cells into XBIN runs: a single greedy pass with two cells of
// look-ahead. The runs go to the output file one write per run (a failed write is the
// program's fatal error "Error Writing File"), or into memory, for a writer on another
// thread to issue those writes later.
#include <cstdint>

#include "bufile/buffered_file.h"

// Cells are 16-bit words, character in the low byte; the buffer need not be aligned.
void CompressLine(BufferedFile& out, const uint16_t* cells, uint16_t width);

// The most bytes and runs of a line of `width` cells: no run takes more than 3 bytes a
// cell, and each holds a cell at least.
constexpr int32_t MaxLineRunBytes(uint16_t width) { return 3 * int32_t{width}; }
constexpr int32_t MaxLineRuns(uint16_t width) { return width; }
// Room past those that buffers of runs and sizes hold: the compressor builds and moves
// them with copies of fixed sizes, and the writes take a run's bytes as an array of this
// size.
constexpr int32_t RunSlack = 1 + 128;

struct LineRuns {
  int32_t count;  // runs
  int32_t bytes;  // their bytes, back to back
};

// The runs of one line into memory: their bytes from `runs` (room for
// MaxLineRunBytes(width) + RunSlack), each one's size in bytes from `sizes` (room for
// MaxLineRuns(width) + RunSlack).
LineRuns CompressLineRuns(const uint16_t* cells, uint16_t width, uint8_t* runs, uint8_t* sizes);

// Runs made by CompressLineRuns, written one BfWrite a run; false when a write failed
// (the file's status tells), and the runs after it are not written.
bool WriteLineRuns(BufferedFile& out, const uint8_t* runs, const uint8_t* sizes, int32_t count);
