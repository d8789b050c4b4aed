/*
 * Expands a window of columns from one compressed line into character and attribute byte pairs.
 * Runs left of the window are stepped over inside the file's block where possible; the others are
 * read into scratch, clipped to the window and stored.
 */
#include "xbin/line_decode.h"

#include <algorithm>

#include "xbin/run_stepping.h"
#include "xbin/xbin_format.h"

namespace {

// The cells of columns [first, end) of one run, at `out`.
void StoreRunCells(uint8_t run_header, const uint8_t* data, uint32_t first, uint32_t end,
                   uint8_t* out) {
  switch (run_header & RunKindMask) {
    case LiteralRun: std::copy(data + 2 * first, data + 2 * end, out); break;
    case CharRun:
      for (uint32_t k = first; k < end; ++k, out += 2) {
        out[0] = data[0];
        out[1] = data[1 + k];
      }
      break;
    case AttrRun:
      for (uint32_t k = first; k < end; ++k, out += 2) {
        out[0] = data[1 + k];
        out[1] = data[0];
      }
      break;
    default:
      for (uint32_t k = first; k < end; ++k, out += 2) {
        out[0] = data[0];
        out[1] = data[1];
      }
      break;
  }
}

}  // namespace

bool DecodeLineCells(BufferedFile& file, uint32_t left, uint32_t end, uint8_t* scratch,
                     uint8_t* out) {
  uint32_t column = 0;
  while (column < end) {
    // Stepping stops at a run that crosses left or is cut by the block's end, and the reads below
    // take that one.
    if (column < left) column = StepRunsInBlock(file, column, left);
    uint8_t run_header;
    BfRead(file, &run_header, 1);
    if (file.Status != BfOk) return false;
    const auto count = static_cast<uint32_t>(RunCount(run_header));
    BfRead(file, scratch, static_cast<uint16_t>(RunDataLength(run_header)));
    if (file.Status != BfOk) return false;
    // With left 10 and end 20, a run of 5 at column 8 gives first 2 and last 5: three cells,
    // stored from out's start.
    if (column + count > left) {
      const uint32_t first = std::max(column, left) - column;
      const uint32_t last = std::min(column + count, end) - column;
      StoreRunCells(run_header, scratch, first, last, out + 2 * (column + first - left));
    }
    column += count;
  }
  return true;
}
