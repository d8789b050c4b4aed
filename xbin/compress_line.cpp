#include "xbin/compress_line.h"

#include <emmintrin.h>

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
// no branch that depends on the art.

namespace {

// Runs that start in one segment share its marks; a run reaches 64 cells and its end
// rule two cells beyond, so the marks of a segment cover two words more.
constexpr int kSegmentCells = 1024;
constexpr int kMarkedCells = kSegmentCells + 128;
constexpr int kMarkWords = kMarkedCells / 64 + 3;

// Kinds by index (bit 0 equal characters, bit 1 equal attributes): the header's kind
// in bits 0-7, and the bytes of a run of n cells, base (bits 8-15) + n x per cell
// (bits 16-23).
constexpr uint32_t KindEntry(uint8_t kind, uint32_t base, uint32_t per_cell) {
  return kind | base << 8 | per_cell << 16;
}
constexpr uint32_t kKinds[4] = {KindEntry(LiteralRun, 1, 2), KindEntry(CharRun, 2, 1),
                                KindEntry(AttrRun, 2, 1), KindEntry(CellRun, 3, 0)};
// All bytes set for the kinds that keep one byte of each cell (CharRun and AttrRun).
alignas(16) constexpr uint8_t kSharedByteRun[4][16] = {
    {}, {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}, {}};

// Cells read at once: 16, and the one behind them for the neighbour marks.
constexpr int kBlockCells = 16;
// The last cells of the line, copied, so that reads of a block near the end stay
// inside memory of the compressor's own.
constexpr int kTailReal = 2 * kBlockCells;
constexpr int kTailCells = kTailReal + kBlockCells;

__m128i Load(const uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }
void Store(uint8_t* bytes, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), v); }

struct Line {
  const uint8_t* bytes;
  int width;
  int tail_start;
  alignas(16) uint8_t tail[2 * kTailCells];

  Line(const uint16_t* cells, int w) : bytes(reinterpret_cast<const uint8_t*>(cells)), width(w) {
    // Copies of fixed sizes: this runs for every line.
    std::memset(tail + 2 * kTailReal, 0, sizeof tail - 2 * kTailReal);
    if (w >= kTailReal) {
      tail_start = w - kTailReal;
      std::memcpy(tail, bytes + 2 * tail_start, 2 * kTailReal);
    } else {
      tail_start = 0;
      std::memset(tail, 0, 2 * kTailReal);
      std::memcpy(tail, bytes, 2 * static_cast<size_t>(w));
    }
  }

  // Where cells j to j + 16 may be read (j below the width): the bytes of the cells
  // below the width are the line's, the others are of no use.
  const uint8_t* Block(int j) const {
    return j + kBlockCells < width ? bytes + 2 * j : tail + 2 * (j - tail_start);
  }
};

struct Marks {
  uint64_t same_char[kMarkWords];  // bit p: cell p and the next have equal characters
  uint64_t same_attr[kMarkWords];
  uint64_t ends[4][kMarkWords];  // by kind index, bit p: the run ends before cell p + 1
  uint8_t kinds[kMarkedCells + kBlockCells];  // the kind index of a run opened at cell p
};

// Marks the cells from `start` on, as far as the segment needs; a cell without a next
// one in the line gets no marks, so no rule can look past the line's end.
int MarkSegment(const Line& line, int start, Marks& m) {
  const int marked = line.width - 1 - start < kMarkedCells ? line.width - 1 - start : kMarkedCells;
  const int words = (marked + 63) / 64;
  for (int w = 0; w < words; ++w) {
    uint64_t chars = 0;
    uint64_t attrs = 0;
    for (int part = 0; part < 4; ++part) {
      const int p = 64 * w + 16 * part;
      if (p >= marked) break;
      const uint8_t* from = line.Block(start + p);
      const __m128i lo = _mm_cmpeq_epi8(Load(from), Load(from + 2));
      const __m128i hi = _mm_cmpeq_epi8(Load(from + 16), Load(from + 18));
      // A word compare byte is negative where the attributes are equal; moved up by
      // a byte, where the characters are.
      const __m128i kind_bits = _mm_set1_epi16(0x0201);
      const __m128i kinds_lo = _mm_and_si128(lo, kind_bits);
      const __m128i kinds_hi = _mm_and_si128(hi, kind_bits);
      Store(m.kinds + p, _mm_packus_epi16(_mm_srli_epi16(_mm_or_si128(kinds_lo, _mm_slli_epi16(kinds_lo, 8)), 8),
                                          _mm_srli_epi16(_mm_or_si128(kinds_hi, _mm_slli_epi16(kinds_hi, 8)), 8)));
      const auto a = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)));
      const auto c = static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_packs_epi16(_mm_slli_epi16(lo, 8), _mm_slli_epi16(hi, 8))));
      attrs |= uint64_t{a} << (16 * part);
      chars |= uint64_t{c} << (16 * part);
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
  return start + kSegmentCells;
}

// The data of a run longer than one block: the blocks after the first.
void CopyLaterBlocks(const Line& line, int kind_index, int j, int k, uint8_t* run) {
  for (int b = j + kBlockCells; b < k; b += kBlockCells) {
    const uint8_t* from = line.Block(b);
    const __m128i lo = Load(from);
    const __m128i hi = Load(from + 16);
    const int at = b - j;
    if (kind_index == 0) {
      Store(run + 1 + 2 * at, lo);
      Store(run + 17 + 2 * at, hi);
    } else if (kind_index == 1) {
      Store(run + 2 + at, _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    } else {
      const __m128i low = _mm_set1_epi16(0x00FF);
      Store(run + 2 + at, _mm_packus_epi16(_mm_and_si128(lo, low), _mm_and_si128(hi, low)));
    }
  }
}

}  // namespace

void CompressLine(BufferedFile& out, const uint16_t* cells, uint16_t width) {
  if (width == 0) return;
  const Line line(cells, width);
  Marks marks;
  uint8_t local_run[1 + MaxRunData];
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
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
      const __m128i lo = Load(from);
      const __m128i hi = Load(from + 16);
      Store(run + 1, lo);
      Store(run + 17, hi);
      const __m128i shift = _mm_cvtsi32_si128(kind_index == 1 ? 8 : 0);
      const __m128i bytes = _mm_packus_epi16(_mm_and_si128(_mm_srl_epi16(lo, shift), low_bytes),
                                             _mm_and_si128(_mm_srl_epi16(hi, shift), low_bytes));
      const __m128i take = Load(kSharedByteRun[kind_index]);
      const __m128i shared = _mm_and_si128(take, bytes);
      const __m128i as_is = _mm_andnot_si128(take, Load(from + 1));
      Store(run + 2, _mm_or_si128(shared, as_is));
      run[1] = from[kind_index == 2];  // an AttrRun opens with the attribute
      if (count > kBlockCells && kind_index != 3) CopyLaterBlocks(line, kind_index, j, k, run);
      const uint32_t entry = kKinds[kind_index];
      run[0] = static_cast<uint8_t>((entry & 0xFF) + count - 1);
      BfWrite(out, run, static_cast<uint16_t>((entry >> 8 & 0xFF) + count * (entry >> 16)));
      if (out.Status != BfOk) FatalError("Error Writing File");
      j = k;
    }
  }
}
