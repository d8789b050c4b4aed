#include "xbin/compress_line.h"

#include <cstring>

#include "common/messages.h"
#include "xbin/xbin_format.h"

namespace {

struct LineReader {
  const uint8_t* bytes;  // the caller's words, read byte-wise so alignment never matters
  int width;

  uint16_t Cell(int j) const {
    uint16_t cell;
    std::memcpy(&cell, bytes + 2 * j, sizeof cell);
    return cell;
  }
};

uint8_t Char(uint16_t cell) { return static_cast<uint8_t>(cell & 0xFF); }
uint8_t Attr(uint16_t cell) { return static_cast<uint8_t>(cell >> 8); }

// The tests below compare cells through their XOR: a zero low byte means equal
// characters, a zero high byte equal attributes. Fewer branches on unpredictable art.

// Cell j starts a repetition that a LiteralRun must give way to: a pair of equal
// cells, or three equal characters or three equal attributes.
bool BeginsRepetition(const LineReader& line, int j) {
  const int left = line.width - j;
  if (left < 2) return false;
  const uint16_t cell = line.Cell(j);
  const unsigned next = line.Cell(j + 1) ^ cell;
  if (left < 3) return next == 0;
  const unsigned both = next | (line.Cell(j + 2) ^ cell);
  return (next == 0) | ((both & 0xFF) == 0) | ((both & 0xFF00) == 0);
}

// Three equal cells from j: a CharRun or AttrRun gives way to them.
bool BeginsTriple(const LineReader& line, int j) {
  if (line.width - j < 3) return false;
  const uint16_t cell = line.Cell(j);
  return ((line.Cell(j + 1) ^ cell) | (line.Cell(j + 2) ^ cell)) == 0;
}

// From cell j+1 alone: equal characters give bit 6 (CharRun), equal attributes bit 7
// (AttrRun), both CellRun, neither LiteralRun.
uint8_t KindOfRunAt(const LineReader& line, int j) {
  if (line.width - j < 2) return LiteralRun;
  const unsigned diff = line.Cell(j + 1) ^ line.Cell(j);
  return static_cast<uint8_t>((((diff & 0xFF) == 0) | (((diff & 0xFF00) == 0) << 1)) << 6);
}

}  // namespace

void CompressLine(BufferedFile& out, const uint16_t* cells, uint16_t width) {
  const LineReader line{reinterpret_cast<const uint8_t*>(cells), width};
  uint8_t run[1 + MaxRunData];
  int j = 0;
  while (j < line.width) {
    // Open a run at cell j; each kind then takes cells while its own rule holds.
    const uint8_t kind = KindOfRunAt(line, j);
    const uint16_t first = line.Cell(j);
    const int limit = j + MaxRunCells < line.width ? j + MaxRunCells : line.width;
    int fill = 3;
    const uint16_t opening = kind == AttrRun ? static_cast<uint16_t>(first >> 8 | first << 8) : first;
    run[1] = Char(opening);
    run[2] = Attr(opening);
    const int start = j++;
    switch (kind) {
      case CellRun:
        while (j < limit && line.Cell(j) == first) ++j;
        break;
      case CharRun:
        while (j < limit && Char(line.Cell(j)) == Char(first) && !BeginsTriple(line, j)) {
          run[fill++] = Attr(line.Cell(j++));
        }
        break;
      case AttrRun:
        while (j < limit && Attr(line.Cell(j)) == Attr(first) && !BeginsTriple(line, j)) {
          run[fill++] = Char(line.Cell(j++));
        }
        break;
      default:
        while (j < limit && !BeginsRepetition(line, j)) {
          const uint16_t cell = line.Cell(j++);
          run[fill++] = Char(cell);
          run[fill++] = Attr(cell);
        }
        break;
    }
    run[0] = static_cast<uint8_t>(kind + (j - start - 1));
    BfWrite(out, run, static_cast<uint16_t>(fill));
    if (out.Status != BfOk) FatalError("Error Writing File");
  }
}
