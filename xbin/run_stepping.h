#pragma once
// Stepping over whole runs inside the file's block window without copying their data:
// a check pass and a window scrolled right mostly pass over runs whose bytes are
// never looked at, and the per-read overhead would dominate.
#include <cstdint>

#include "bufile/buffered_file.h"

// Steps over the runs from the file position, adding each one's count to `column`,
// while a run ends at or before column `stop` and lies complete in the block held.
// Stops at the first run that does not, which the caller reads the ordinary way, so
// every failure is still met there. Returns the column reached.
uint32_t StepRunsInBlock(BufferedFile& file, uint32_t column, uint32_t stop);
