#include "xbin/compress_line.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "common/messages.h"
#include "xbin/xbin_format.h"

// The rules compare a cell with the next two and with its run's first cell. Inside a
// run, a cell whose character (or attribute) equals the first cell's equals its left
// neighbour's, so every rule is one on neighbours. A line is taken a segment at a time:
// a marking pass copies its cells, with their characters and attributes apart, and
// notes for each cell whether its character and its attribute equal those of the next,
// 64 cells to a word, with vector compares; word operations then give, for each kind,
// the cells with which a run of that kind ends, the line's last cell among them.
//
// What is left for each run is the chain from one run's start to the next: its kind (a
// byte load), the end marks of that kind from the start on (a double-word shift), and a
// count of trailing zeros. That chain sets the pace, so a segment is split where a cell
// ends a run of every kind, and the two halves' chains are walked in step. Every run is
// built with the same copies whatever its kind, from a table of where its bytes lie, so
// no branch depends on the art but the rare one for a run of more than 32 data bytes.
// The vectors are the compilers' generic ones, so the same code becomes SSE2 on x86-64
// and NEON on arm64.

namespace {

// Runs that start in one segment share its marks; a run reaches 63 cells past its start
// and its end rule two more, so a segment holds two words of cells more.
constexpr int SegmentCells = 1024;
constexpr int HeldCells = SegmentCells + 128;
constexpr int HeldWords = HeldCells / 64;
// Cells read at once, and cells past the held ones that reads may reach.
constexpr int BlockCells = 16;
constexpr int PadCells = 2 * BlockCells;
// The last cells of the line, copied, with room for zeros behind them.
constexpr int TailReal = 2 * BlockCells;
constexpr int TailCells = TailReal + PadCells;

// The byte views below put a cell's character first.
static_assert(std::endian::native == std::endian::little);

typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint64_t Quads2 __attribute__((vector_size(16)));

Bytes16 Load(const uint8_t* bytes) {
  Bytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}
void Store(uint8_t* bytes, Bytes16 v) { std::memcpy(bytes, &v, sizeof v); }

// The low (character) or the high (attribute) bytes of 16 cells, 8 from each vector.
Bytes16 LowBytes(Bytes16 a, Bytes16 b) {
  return __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
}
Bytes16 HighBytes(Bytes16 a, Bytes16 b) {
  return __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
}

// The 16 bytes from byte 1 of a on, the first byte of b last: shifts of 64-bit lanes,
// which every target has, where a byte shuffle across two vectors may not be one.
Bytes16 OneOn(Bytes16 a, Bytes16 b) {
  const auto lanes = reinterpret_cast<Quads2>(a);
  const Quads2 above = __builtin_shufflevector(lanes, reinterpret_cast<Quads2>(b), 1, 2);
  return reinterpret_cast<Bytes16>(lanes >> 8 | above << 56);
}

// The bits `bit` of the 8 bytes of x, its only bits set, gathered into one byte (byte
// i's as bit i), as no vector extension has a mask move: the multiply adds copies of x
// shifted so that byte i's bit lands on bit 56 + i, and no other copy's bit reaches
// the top byte.
template <int bit>
uint64_t GatherBits(uint64_t x) {
  return x * (uint64_t{0x0102040810204080} >> bit) >> 56;
}

// The line, with its last cells copied, so that a block read near its end stays inside
// memory of the compressor's own: cells from tail_start on are read from the copy.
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

  // Where cells j to j + 16 may be read: the bytes of the cells below the width are the
  // line's, the others zeros.
  const uint8_t* Block(int j) const {
    return j + BlockCells <= width ? bytes + 2 * j : tail + 2 * (j - tail_start);
  }
};

struct Segment {
  // The line's cells from the segment's start, then zeros past the line's end.
  alignas(16) uint8_t cells[2 * (HeldCells + PadCells)];
  alignas(16) uint8_t chars[HeldCells + PadCells];  // the cells' low bytes
  alignas(16) uint8_t attrs[HeldCells + PadCells];  // and their high bytes
  uint8_t kinds[HeldCells + BlockCells];            // the kind index of a run opened at cell p
  uint64_t same_char[HeldWords + 2];  // bit p: cell p and the next have equal characters
  uint64_t same_attr[HeldWords + 2];
  uint64_t ends[4][HeldWords];  // by kind index, bit p: a run of that kind ends with cell p
};

// Kinds by index (bit 0 equal characters, bit 1 equal attributes). A run of n cells is
// its header, its first data byte, then the bytes of its cells from `data` on, cell p's
// at data + (p << shift): the attributes (CharRun), the characters (AttrRun) or the
// cells from the first cell's attribute on (LiteralRun, and CellRun, which keeps one).
struct KindRule {
  uint8_t header;  // the kind in bits 7-6
  uint8_t base;    // bytes of a run of n cells: base + n x per_cell
  uint8_t per_cell;
  uint8_t shift;
  uint16_t first;  // offsets in the segment
  uint16_t data;
};
constexpr uint16_t At(size_t offset) { return static_cast<uint16_t>(offset); }
constexpr KindRule Rules[4] = {
    {LiteralRun, 1, 2, 1, At(offsetof(Segment, chars)), At(offsetof(Segment, cells) + 1)},
    {CharRun, 2, 1, 0, At(offsetof(Segment, chars)), At(offsetof(Segment, attrs))},
    {AttrRun, 2, 1, 0, At(offsetof(Segment, attrs)), At(offsetof(Segment, chars))},
    {CellRun, 3, 0, 1, At(offsetof(Segment, chars)), At(offsetof(Segment, cells) + 1)},
};
// A run's bytes after the header and first data byte taken by the copy every run gets.
constexpr int FirstCopy = 32;

// Copies the `held` cells of the line from `start` into the segment, the characters and
// attributes apart, and marks them; the last cell held has no next one here, and gets
// no marks, so no rule looks past it. Each block's neighbours come from the next block
// in registers, not read back from memory just written, which would wait for the stores.
void MarkSegment(const Line& line, int start, int held, Segment& s) {
  const int marked = held - 1;
  const uint8_t* first = line.Block(start);
  Bytes16 lo = Load(first);
  Bytes16 hi = Load(first + 16);
  Bytes16 chars = LowBytes(lo, hi);
  Bytes16 attrs = HighBytes(lo, hi);
  uint64_t char_word = 0;
  uint64_t attr_word = 0;
  for (int p = 0; p < held; p += BlockCells) {
    Store(s.cells + 2 * p, lo);
    Store(s.cells + 2 * p + 16, hi);
    const uint8_t* next = line.Block(start + p + BlockCells);
    lo = Load(next);
    hi = Load(next + 16);
    const Bytes16 next_chars = LowBytes(lo, hi);
    const Bytes16 next_attrs = HighBytes(lo, hi);
    Store(s.chars + p, chars);
    Store(s.attrs + p, attrs);
    // Each cell's kind index: 1 where its character equals the next's, plus 2 where
    // its attribute does; its two bits are the marks.
    const Bytes16 same_chars = reinterpret_cast<Bytes16>(chars == OneOn(chars, next_chars)) & 1;
    const Bytes16 same_attrs = reinterpret_cast<Bytes16>(attrs == OneOn(attrs, next_attrs)) & 2;
    Store(s.kinds + p, same_chars | same_attrs);
    const Quads2 c = reinterpret_cast<Quads2>(same_chars);
    const Quads2 a = reinterpret_cast<Quads2>(same_attrs);
    char_word |= (GatherBits<0>(c[0]) | GatherBits<0>(c[1]) << 8) << (p % 64);
    attr_word |= (GatherBits<1>(a[0]) | GatherBits<1>(a[1]) << 8) << (p % 64);
    s.same_char[p / 64] = char_word;
    s.same_attr[p / 64] = attr_word;
    const uint64_t carry = p % 64 == 64 - BlockCells ? 0 : ~uint64_t{0};
    char_word &= carry;
    attr_word &= carry;
    chars = next_chars;
    attrs = next_attrs;
  }
  // Only the cells before the last one held have a neighbour. The runs read the marks
  // of the word their start is in and the next.
  const int last_word = marked / 64;
  const uint64_t keep = (uint64_t{1} << (marked % 64)) - 1;
  s.same_char[last_word] &= keep;
  s.same_attr[last_word] &= keep;
  s.same_char[last_word + 1] = s.same_attr[last_word + 1] = 0;
  s.same_char[last_word + 2] = s.same_attr[last_word + 2] = 0;
  s.kinds[marked] = 0;  // the line's last cell opens a LiteralRun
  const int end_words = last_word + 2 < HeldWords ? last_word + 2 : HeldWords;
  for (int w = 0; w < end_words; ++w) {
    const uint64_t c0 = s.same_char[w];
    const uint64_t a0 = s.same_attr[w];
    const uint64_t c1 = c0 >> 1 | s.same_char[w + 1] << 63;
    const uint64_t a1 = a0 >> 1 | s.same_attr[w + 1] << 63;
    const uint64_t c2 = c0 >> 2 | s.same_char[w + 1] << 62;
    const uint64_t a2 = a0 >> 2 | s.same_attr[w + 1] << 62;
    // Bit p, for cell p + 1: it begins three equal cells (CharRun and AttrRun give way).
    const uint64_t triple = c1 & a1 & c2 & a2;
    s.ends[0][w] = (c1 & a1) | (c1 & c2) | (a1 & a2);  // a pair, or three equal bytes
    s.ends[1][w] = ~c0 | triple;
    s.ends[2][w] = ~a0 | triple;
    s.ends[3][w] = ~(c0 & a0);
  }
  // Every run ends with the line.
  if (start + held == line.width) {
    for (uint64_t* kind_ends : s.ends) kind_ends[last_word] |= uint64_t{1} << (marked % 64);
  }
}

// Bits j to j + 63 of an array of words.
uint64_t BitsFrom(const uint64_t* words, int j) {
  const auto at = static_cast<unsigned>(j);
  const auto pair = static_cast<unsigned __int128>(words[at / 64 + 1]) << 64 | words[at / 64];
  return static_cast<uint64_t>(pair >> (at % 64));
}

// One step of a chain of runs: the run opened at cell j, built at `run` and its size
// in bytes noted at `size`, both moved past it; returns the cell after it. Inlined in
// each chain, so that its pointers stay in registers.
[[gnu::always_inline]] inline int TakeRun(const Segment& s, int j, uint8_t*& run, uint8_t*& size) {
  const int kind_index = s.kinds[j];
  // The kind's end marks from cell j on; a run holds 64 cells at most.
  const uint64_t reach = BitsFrom(s.ends[kind_index], j);
  const int count = 1 + std::countr_zero(reach | uint64_t{1} << (MaxRunCells - 1));

  const KindRule rule = Rules[kind_index];
  const int bytes = rule.base + count * rule.per_cell;
  const auto* base = reinterpret_cast<const uint8_t*>(&s);
  run[0] = static_cast<uint8_t>(rule.header + count - 1);
  run[1] = base[rule.first + j];
  const uint8_t* from = base + rule.data + (j << rule.shift);
  std::memcpy(run + 2, from, FirstCopy);
  for (int at = FirstCopy; at < bytes - 2; at += BlockCells) {
    std::memcpy(run + 2 + at, from + at, BlockCells);
  }
  *size++ = static_cast<uint8_t>(bytes);
  run += bytes;
  return j + count;
}

// Bytes from `from` up to `end` moved down to `to`, in blocks: each block is read
// before it is written, and `to` lies below `from`, so no byte is overwritten before it
// is read; up to a block's bytes past the end are read and written too. Returns the end
// of the bytes moved.
uint8_t* MoveUp(uint8_t* to, const uint8_t* from, const uint8_t* end) {
  for (const uint8_t* at = from; at < end; at += BlockCells) {
    Store(to + (at - from), Load(at));
  }
  return to + (end - from);
}

// A cell that ends a run whatever its kind, from the segment's middle on: a run starts
// after it whatever came before, so the runs on either side are two chains that do not
// wait for each other. -1 when there is none before the segment's last cell.
int MeetingCell(const Segment& s, int segment_end) {
  const int middle = segment_end / 2;
  for (int w = middle / 64; w <= (segment_end - 2) / 64; ++w) {
    uint64_t every_kind = s.ends[0][w] & s.ends[1][w] & s.ends[2][w] & s.ends[3][w];
    if (w == middle / 64) every_kind &= ~uint64_t{0} << (middle % 64);
    if (every_kind != 0) {
      const int cell = 64 * w + std::countr_zero(every_kind);
      return cell < segment_end - 1 ? cell : -1;
    }
  }
  return -1;
}

// The runs that start in the segment of the line from cell `start`, appended to `runs`
// (room for 3 bytes a cell they cover, and RunSlack) and `sizes`; returns the cell after
// the last run, where the next segment starts. Where a meeting cell splits the segment,
// the runs after it are a second chain, taken in step with the first and built behind
// the room the first may take (and the bytes its building writes past it), then moved
// up to follow it.
int CompressSegment(const Line& line, int start, Segment& s, uint8_t*& runs, uint8_t*& sizes) {
  const int held = line.width - start < HeldCells ? line.width - start : HeldCells;
  MarkSegment(line, start, held, s);
  const int segment_end = held < SegmentCells ? held : SegmentCells;

  const int meeting = MeetingCell(s, segment_end);
  const int first_end = meeting < 0 ? segment_end : meeting + 1;
  uint8_t* first_run = runs;
  uint8_t* first_size = sizes;
  uint8_t* const second_runs = runs + 3 * first_end + FirstCopy;
  uint8_t* const second_sizes = sizes + first_end;
  uint8_t* second_run = second_runs;
  uint8_t* second_size = second_sizes;
  int j = 0;
  int k = first_end;
  if (meeting >= 0) {
    while (j < first_end && k < segment_end) {
      j = TakeRun(s, j, first_run, first_size);
      k = TakeRun(s, k, second_run, second_size);
    }
    while (k < segment_end) k = TakeRun(s, k, second_run, second_size);
  }
  while (j < first_end) j = TakeRun(s, j, first_run, first_size);
  if (meeting < 0) {
    runs = first_run;
    sizes = first_size;
    return start + j;
  }
  runs = MoveUp(first_run, second_runs, second_run);
  sizes = MoveUp(first_size, second_sizes, second_size);
  return start + k;
}

}  // namespace

LineRuns CompressLineRuns(const uint16_t* cells, uint16_t width, uint8_t* runs, uint8_t* sizes) {
  const Line line(cells, width);
  Segment s;
  uint8_t* run = runs;
  uint8_t* size = sizes;
  for (int start = 0; start < width;) start = CompressSegment(line, start, s, run, size);
  return {static_cast<int32_t>(size - sizes), static_cast<int32_t>(run - runs)};
}

bool WriteLineRuns(BufferedFile& out, const uint8_t* runs, const uint8_t* sizes, int32_t count) {
  for (int32_t r = 0; r < count; ++r) {
    BfWrite(out, static_cast<const void*>(runs), sizes[r]);
    if (out.Status != BfOk) return false;
    runs += sizes[r];
  }
  return true;
}

void CompressLine(BufferedFile& out, const uint16_t* cells, uint16_t width) {
  if (width == 0) return;
  const Line line(cells, width);
  Segment s;
  // One segment's runs at a time: they cover its cells and 63 more at most. They are
  // built in the file's window while they fit there, which BfWrite then takes without
  // a copy.
  uint8_t local_runs[3 * (SegmentCells + MaxRunCells) + RunSlack];
  uint8_t sizes[SegmentCells + RunSlack];
  for (int start = 0; start < width;) {
    const int covered =
        width - start < SegmentCells + MaxRunCells ? width - start : SegmentCells + MaxRunCells;
    uint8_t* runs = BfWritePlace(out, 3 * covered + RunSlack);
    if (!runs) runs = local_runs;
    uint8_t* run = runs;
    uint8_t* size = sizes;
    start = CompressSegment(line, start, s, run, size);
    for (const uint8_t* r = sizes; r < size; ++r) {
      BfWrite(out, static_cast<const void*>(runs), *r);
      if (out.Status != BfOk) FatalError("Error Writing File");
      runs += *r;
    }
  }
}
