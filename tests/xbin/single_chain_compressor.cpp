#include "xbin/single_chain_compressor.h"

#include <bit>
#include <cstring>

#include "common/messages.h"
#include "xbin/xbin_format.h"

// The rules compare a cell with the next two and with its run's first cell. Inside a
// run, a cell whose character (or attribute) equals the first cell's equals its left
// neighbour's, so every rule is one on neighbours. A first pass marks, for each cell,
// whether its character and its attribute equal those of the next cell, 64 cells to a
// word, with vector compares of the line's 16-bit cells (character in the low byte);
// word operations then give, for each kind, the cells before which a run of that kind
// ends. A run's end is then one count of trailing zeros: runs follow one another with
// no branch that depends on the art. The vectors are the compilers' generic ones, so
// the same code becomes SSE2 on x86-64 and NEON on arm64.

namespace {

// Runs that start in one segment share its marks; a run reaches 64 cells and its end
// rule two cells beyond, so the marks of a segment cover two words more.
constexpr int SegmentCells = 1024;
constexpr int MarkedCells = SegmentCells + 128;
constexpr int MarkWords = MarkedCells / 64 + 3;

// Kinds by index (bit 0 equal characters, bit 1 equal attributes): the header's kind
// in bits 0-7, and the bytes of a run of n cells, base (bits 8-15) + n x per cell
// (bits 16-23).
constexpr uint32_t KindEntry(uint8_t kind, uint32_t base, uint32_t per_cell) {
  return kind | base << 8 | per_cell << 16;
}
constexpr uint32_t Kinds[4] = {KindEntry(LiteralRun, 1, 2), KindEntry(CharRun, 2, 1),
                               KindEntry(AttrRun, 2, 1), KindEntry(CellRun, 3, 0)};
// All bytes set for the kinds that keep one byte of each cell (CharRun and AttrRun).
alignas(16) constexpr uint8_t SharedByteRun[4][16] = {
    {},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    {}};

// Cells read at once: 16, and the one behind them for the neighbour marks.
constexpr int BlockCells = 16;
// The last cells of the line, copied, so that reads of a block near the end stay
// inside memory of the compressor's own.
constexpr int TailReal = 2 * BlockCells;
constexpr int TailCells = TailReal + BlockCells;

// The byte views below put a cell's character first.
static_assert(std::endian::native == std::endian::little);

typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Words8 __attribute__((vector_size(16)));
typedef uint64_t Quads2 __attribute__((vector_size(16)));

Bytes16 Load(const uint8_t* bytes) {
  Bytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}
void Store(uint8_t* bytes, Bytes16 v) { std::memcpy(bytes, &v, sizeof v); }
Words8 Words(Bytes16 v) { return reinterpret_cast<Words8>(v); }

// The low (character) or the high (attribute) bytes of 16 cells, 8 from each vector.
Bytes16 LowBytes(Words8 a, Words8 b) {
  return __builtin_shufflevector(reinterpret_cast<Bytes16>(a), reinterpret_cast<Bytes16>(b), 0, 2,
                                 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
}
Bytes16 HighBytes(Words8 a, Words8 b) {
  return __builtin_shufflevector(reinterpret_cast<Bytes16>(a), reinterpret_cast<Bytes16>(b), 1, 3,
                                 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
}

// The bits `bit` of the 8 bytes of x, its only bits set, gathered into one byte (byte
// i's as bit i), as no vector extension has a mask move: the multiply adds copies of x
// shifted so that byte i's bit lands on bit 56 + i, and no other copy's bit reaches
// the top byte.
template <int bit>
uint64_t GatherBits(uint64_t x) {
  return x * (uint64_t{0x0102040810204080} >> bit) >> 56;
}

struct Line {
  const uint8_t* bytes;
  int width;
  int tail_start;
  alignas(16) uint8_t tail[2 * TailCells];

  Line(const uint16_t* cells, int w) : bytes(reinterpret_cast<const uint8_t*>(cells)), width(w) {
    // Copies of fixed sizes: this runs for every line.
    std::memset(tail + 2 * TailReal, 0, sizeof tail - 2 * TailReal);
    if (w >= TailReal) {
      tail_start = w - TailReal;
      std::memcpy(tail, bytes + 2 * tail_start, 2 * TailReal);
    } else {
      tail_start = 0;
      std::memset(tail, 0, 2 * TailReal);
      std::memcpy(tail, bytes, 2 * static_cast<size_t>(w));
    }
  }

  // Where cells j to j + 16 may be read (j below the width): the bytes of the cells
  // below the width are the line's, the others are of no use.
  const uint8_t* Block(int j) const {
    return j + BlockCells < width ? bytes + 2 * j : tail + 2 * (j - tail_start);
  }
};

struct Marks {
  uint64_t same_char[MarkWords];  // bit p: cell p and the next have equal characters
  uint64_t same_attr[MarkWords];
  uint64_t ends[4][MarkWords];              // by kind index, bit p: the run ends before cell p + 1
  uint8_t kinds[MarkedCells + BlockCells];  // the kind index of a run opened at cell p
};

// Marks the cells from `start` on, as far as the segment needs; a cell without a next
// one in the line gets no marks, so no rule can look past the line's end.
int MarkSegment(const Line& line, int start, Marks& m) {
  const int marked = line.width - 1 - start < MarkedCells ? line.width - 1 - start : MarkedCells;
  const int words = (marked + 63) / 64;
  for (int w = 0; w < words; ++w) {
    uint64_t chars = 0;
    uint64_t attrs = 0;
    for (int part = 0; part < 4; ++part) {
      const int p = 64 * w + 16 * part;
      if (p >= marked) break;
      const uint8_t* from = line.Block(start + p);
      // Bytes of 255 where a cell's character (low byte) or attribute equals the next's.
      const Words8 lo = Words(reinterpret_cast<Bytes16>(Load(from) == Load(from + 2)));
      const Words8 hi = Words(reinterpret_cast<Bytes16>(Load(from + 16) == Load(from + 18)));
      // Each cell's kind index: 1 where the characters are equal, plus 2 where the
      // attributes are; its two bits are the marks.
      const Bytes16 same_chars = LowBytes(lo, hi) & 1;
      const Bytes16 same_attrs = HighBytes(lo, hi) & 2;
      Store(m.kinds + p, same_chars | same_attrs);
      const Quads2 c = reinterpret_cast<Quads2>(same_chars);
      const Quads2 a = reinterpret_cast<Quads2>(same_attrs);
      chars |= (GatherBits<0>(c[0]) | GatherBits<0>(c[1]) << 8) << (16 * part);
      attrs |= (GatherBits<1>(a[0]) | GatherBits<1>(a[1]) << 8) << (16 * part);
    }
    const int left = marked - 64 * w;
    const uint64_t keep = left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
    m.same_char[w] = chars & keep;
    m.same_attr[w] = attrs & keep;
  }
  for (int w = words; w < words + 3; ++w) m.same_char[w] = m.same_attr[w] = 0;
  m.kinds[marked] = 0;  // the line's last cell opens a LiteralRun
  for (int w = 0; w < words + 2; ++w) {
    const uint64_t c0 = m.same_char[w];
    const uint64_t a0 = m.same_attr[w];
    const uint64_t c1 = c0 >> 1 | m.same_char[w + 1] << 63;
    const uint64_t a1 = a0 >> 1 | m.same_attr[w + 1] << 63;
    const uint64_t c2 = c0 >> 2 | m.same_char[w + 1] << 62;
    const uint64_t a2 = a0 >> 2 | m.same_attr[w + 1] << 62;
    // Bit p, for cell p + 1: it begins three equal cells (CharRun and AttrRun give way).
    const uint64_t triple = c1 & a1 & c2 & a2;
    m.ends[0][w] = (c1 & a1) | (c1 & c2) | (a1 & a2);  // a pair, or three equal bytes
    m.ends[1][w] = ~c0 | triple;
    m.ends[2][w] = ~a0 | triple;
    m.ends[3][w] = ~(c0 & a0);
  }
  return start + SegmentCells;
}

// The data of a run longer than one block: the blocks after the first.
void CopyLaterBlocks(const Line& line, int kind_index, int j, int k, uint8_t* run) {
  for (int b = j + BlockCells; b < k; b += BlockCells) {
    const uint8_t* from = line.Block(b);
    const Bytes16 lo = Load(from);
    const Bytes16 hi = Load(from + 16);
    const int at = b - j;
    if (kind_index == 0) {
      Store(run + 1 + 2 * at, lo);
      Store(run + 17 + 2 * at, hi);
    } else if (kind_index == 1) {
      Store(run + 2 + at, HighBytes(Words(lo), Words(hi)));
    } else {
      Store(run + 2 + at, LowBytes(Words(lo), Words(hi)));
    }
  }
}

}  // namespace

void SingleChainCompressLine(BufferedFile& out, const uint16_t* cells, uint16_t width) {
  if (width == 0) return;
  const Line line(cells, width);
  Marks marks;
  uint8_t local_run[1 + MaxRunData];
  int j = 0;
  while (j < line.width) {
    const int start = j;
    const int segment_end = MarkSegment(line, start, marks);
    while (j < segment_end && j < line.width) {
      // The kind from cell j+1, then the run's end from the kind's end marks.
      const int p = j - start;
      const int q = p >> 6;
      const int bit = p & 63;
      const int kind_index = marks.kinds[p];
      const uint64_t* ends = marks.ends[kind_index];
      const uint64_t reach = ends[q] >> bit | (ends[q + 1] << 1) << (63 - bit);
      int further = std::countr_zero(reach | uint64_t{1} << (MaxRunCells - 1));
      if (further > line.width - j - 1) further = line.width - j - 1;
      const int k = j + 1 + further;
      const int count = k - j;

      // Each run is built where it goes: in the file's window while it fits there.
      uint8_t* run = BfWritePlace(out, sizeof local_run);
      if (!run) run = local_run;
      // The first block's data for every kind at once: the cells as they are
      // (LiteralRun, and the first cell of every kind), then, from byte 2 on, the
      // attributes (CharRun) or the characters (AttrRun) of the cells from j on.
      const uint8_t* from = line.Block(j);
      const Bytes16 lo = Load(from);
      const Bytes16 hi = Load(from + 16);
      Store(run + 1, lo);
      Store(run + 17, hi);
      const int shift = kind_index == 1 ? 8 : 0;
      const Bytes16 bytes = LowBytes(Words(lo) >> shift, Words(hi) >> shift);
      const Bytes16 take = Load(SharedByteRun[kind_index]);
      Store(run + 2, (take & bytes) | (~take & Load(from + 1)));
      run[1] = from[kind_index == 2];  // an AttrRun opens with the attribute
      if (count > BlockCells && kind_index != 3) CopyLaterBlocks(line, kind_index, j, k, run);
      const uint32_t entry = Kinds[kind_index];
      run[0] = static_cast<uint8_t>((entry & 0xFF) + static_cast<uint32_t>(count) - 1);
      BfWrite(out, run,
              static_cast<uint16_t>((entry >> 8 & 0xFF) +
                                    static_cast<uint32_t>(count) * (entry >> 16)));
      if (out.Status != BfOk) FatalError("Error Writing File");
      j = k;
    }
  }
}
