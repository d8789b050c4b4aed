#pragma once
// Cells of one picture line read back from the file: from the runs of a compressed line,
// decoded from its start until the columns asked for are filled (a run is always read
// whole; cells outside the columns are dropped and no later run is read).
#include <cstdint>

#include "bufile/buffered_file.h"

// Columns [left, end) of the compressed line at the file position into `out`, two bytes
// a cell; `scratch` takes one run's data. False when the file ends inside a run.
bool DecodeLineCells(BufferedFile& file, uint32_t left, uint32_t end, uint8_t* scratch,
                     uint8_t* out);
