// The line compressor's output, byte for byte, and its runs decoded back.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bufile/buffered_file.h"
#include "common/messages.h"
#include "support/corpus.h"
#include "support/fake_files.h"
#include "support/file_layer_guard.h"
#include "support/test_support.h"
#include "support/xbin_reference.h"
#include "xbin/compress_line.h"
#include "xbin/single_chain_compressor.h"
#include "xbin/xbin_format.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Line = std::vector<uint16_t>;

// The character is the low byte and the attribute the high one: Cell('A', 7) is 0x0741. Char and
// Attr take the two apart again.
uint16_t Cell(uint8_t character, uint8_t attribute) {
  return static_cast<uint16_t>(character | attribute << 8);
}
uint8_t Char(uint16_t cell) { return static_cast<uint8_t>(cell & 0xFF); }
uint8_t Attr(uint16_t cell) { return static_cast<uint8_t>(cell >> 8); }

// Runs the compressor against files held by a FakeFiles object and reads the resulting bytes back.
// Compress and SameAsSingleChain both go through CompressWith, so the compressors under comparison
// differ only in the call made for each line.
class CompressLineTest : public ::testing::Test {
 protected:
  // Every line compressed into one new file, in order; the file's bytes.
  Bytes Compress(const std::vector<Line>& lines) {
    return CompressWith(lines, [](BufferedFile& out, const Line& line) {
      CompressLine(out, line.data(), static_cast<uint16_t>(line.size()));
    });
  }
  Bytes Compress(const Line& line) { return Compress(std::vector<Line>{line}); }

  template <typename CompressOne>
  Bytes CompressWith(const std::vector<Line>& lines, CompressOne compress_one) {
    // Starts from no files, so a second call in the same test cannot read what the first one left.
    fake.files.clear();
    BufferedFile out{};
    BfCreate(out, "out.xb");
    EXPECT_EQ(out.Status, BfOk);
    for (const Line& line : lines) compress_one(out, line);
    // The status is checked again after closing, and the bytes are fetched only then, so output
    // still held in the buffer is not missed.
    BfClose(out);
    EXPECT_EQ(out.Status, BfOk);
    return fake.Data("out.xb");
  }

  // The lines as the compressor before this one wrote them, as CompressLine writes them
  // and as the runs made in memory are written; false, with the first difference
  // reported, when they are not the same bytes.
  bool SameAsSingleChain(const std::vector<Line>& lines) {
    const Bytes before = CompressWith(lines, [](BufferedFile& out, const Line& line) {
      SingleChainCompressLine(out, line.data(), static_cast<uint16_t>(line.size()));
    });
    const Bytes now = Compress(lines);
    const Bytes in_memory = CompressWith(lines, [](BufferedFile& out, const Line& line) {
      const auto width = static_cast<uint16_t>(line.size());
      // Both arrays get RunSlack elements beyond the most that the width can need;
      // CompressLineRuns is given no sizes to check, so the caller must provide the room.
      std::vector<uint8_t> runs(static_cast<size_t>(MaxLineRunBytes(width) + RunSlack));
      std::vector<uint8_t> sizes(static_cast<size_t>(MaxLineRuns(width) + RunSlack));
      const LineRuns made = CompressLineRuns(line.data(), width, runs.data(), sizes.data());
      EXPECT_TRUE(WriteLineRuns(out, runs.data(), sizes.data(), made.count));
      int32_t bytes = 0;
      // The sizes of the single runs have to add up to the total reported for the line, which a
      // comparison of the file's bytes alone would not show.
      for (int32_t r = 0; r < made.count; ++r) bytes += sizes[static_cast<size_t>(r)];
      EXPECT_EQ(bytes, made.bytes);
    });
    EXPECT_EQ(now, before);
    EXPECT_EQ(in_memory, before);
    // The expectations above report the difference; the result lets a caller stop at the first
    // width that fails.
    return now == before && in_memory == before;
  }

  FakeFiles fake;
  // Declared after fake because it is built from it; members are destroyed in reverse order, so
  // the guard goes first.
  FileLayerGuard guard{fake};
};

struct ByteExample {
  const char* label;
  Line cells;
  Bytes expected;
};

// The parentheses matter: braces would make a line of two cells, the count and the cell, instead
// of count copies.
Line Repeat(uint16_t cell, size_t count) { return Line(count, cell); }

// Each run starts with a header: the kind in the top two bits (00 literal, 40 character, 80
// attribute, C0 whole cell) and the cell count less one in the low six. In
// CharRunOfOneBeforeThreeEqualCells the first two cells share a character, so a character run
// opens; the next cell begins three equal ones, so that run closes after one cell as 40 41 01, and
// C2 41 02 holds the rest.
std::vector<ByteExample> Examples() {
  std::vector<ByteExample> examples = {
      {"WidthZero", {}, {}},
      {"OneCell", {Cell('A', 7)}, {0x00, 0x41, 0x07}},
      {"TwoCellsOneAttribute", {Cell('A', 7), Cell('B', 7)}, {0x81, 0x07, 0x41, 0x42}},
      {"TwoEqualCells", {Cell('A', 1), Cell('A', 1)}, {0xC1, 0x41, 0x01}},
      {"CharRunThenLastCell",
       {Cell('A', 1), Cell('A', 2), Cell('B', 3)},
       {0x41, 0x41, 0x01, 0x02, 0x00, 0x42, 0x03}},
      {"LiteralGivesWayToAPair",
       {Cell('A', 1), Cell('B', 2), Cell('B', 2), Cell('C', 3)},
       {0x00, 0x41, 0x01, 0xC1, 0x42, 0x02, 0x00, 0x43, 0x03}},
      {"CharRunOfOneBeforeThreeEqualCells",
       {Cell('A', 1), Cell('A', 2), Cell('A', 2), Cell('A', 2)},
       {0x40, 0x41, 0x01, 0xC2, 0x41, 0x02}},
      {"LiteralGivesWayToThreeEqualCharacters",
       {Cell('A', 1), Cell('B', 2), Cell('B', 3), Cell('B', 4), Cell('C', 5)},
       {0x00, 0x41, 0x01, 0x42, 0x42, 0x02, 0x03, 0x04, 0x00, 0x43, 0x05}},
      {"TwoEqualCharactersStayInALiteral",
       {Cell('A', 1), Cell('B', 2), Cell('B', 3), Cell('C', 4)},
       {0x03, 0x41, 0x01, 0x42, 0x02, 0x42, 0x03, 0x43, 0x04}},
      {"Blank64", Repeat(Cell(' ', 7), 64), {0xFF, 0x20, 0x07}},
      {"Blank65", Repeat(Cell(' ', 7), 65), {0xFF, 0x20, 0x07, 0x00, 0x20, 0x07}},
      {"Blank66", Repeat(Cell(' ', 7), 66), {0xFF, 0x20, 0x07, 0xC1, 0x20, 0x07}},
      {"Blank80", Repeat(Cell(' ', 7), 80), {0xFF, 0x20, 0x07, 0xCF, 0x20, 0x07}},
  };

  // One attribute run holds 64 characters under 0xBF (0x80 + 63); the other six need a second run,
  // 0x85, which repeats the attribute.
  ByteExample distinct_chars{"SeventyCharactersOneAttribute", {}, {0xBF, 0x07}};
  for (int i = 0; i < 70; ++i)
    distinct_chars.cells.push_back(Cell(static_cast<uint8_t>(0x30 + i), 7));
  for (int i = 0; i < 64; ++i) distinct_chars.expected.push_back(static_cast<uint8_t>(0x30 + i));
  distinct_chars.expected.insert(distinct_chars.expected.end(), {0x85, 0x07});
  for (int i = 64; i < 70; ++i) distinct_chars.expected.push_back(static_cast<uint8_t>(0x30 + i));
  examples.push_back(distinct_chars);

  // Characters alternate between two values and attributes cycle through three, so neighbours
  // differ in both bytes and only literals fit: 64 cells under 0x3F, then six under 0x05, put in
  // before cell 64.
  ByteExample no_neighbours{"SeventyCellsNoEqualNeighbours", {}, {0x3F}};
  for (int i = 0; i < 70; ++i) {
    const uint16_t cell = Cell(static_cast<uint8_t>('A' + i % 2), static_cast<uint8_t>(1 + i % 3));
    no_neighbours.cells.push_back(cell);
    if (i == 64) no_neighbours.expected.push_back(0x05);
    no_neighbours.expected.insert(no_neighbours.expected.end(), {Char(cell), Attr(cell)});
  }
  examples.push_back(no_neighbours);
  return examples;
}

TEST_F(CompressLineTest, WritesTheRunsOfTheByteExamples) {
  for (const ByteExample& example : Examples()) {
    EXPECT_EQ(Compress(example.cells), example.expected) << example.label;
  }
}

TEST_F(CompressLineTest, ReadsCellsAtAnOddAddress) {
  const Line cells = {Cell('A', 1), Cell('A', 2), Cell('B', 3)};
  // One spare byte in front puts the cells at an odd address. They are the cells of
  // CharRunThenLastCell, so the same bytes must come out.
  std::vector<uint8_t> storage(1 + 2 * cells.size());
  std::memcpy(storage.data() + 1, cells.data(), 2 * cells.size());
  BufferedFile out{};
  BfCreate(out, "odd.xb");
  CompressLine(out, reinterpret_cast<const uint16_t*>(storage.data() + 1), 3);
  BfClose(out);
  EXPECT_EQ(fake.Data("odd.xb"), Bytes({0x41, 0x41, 0x01, 0x02, 0x00, 0x42, 0x03}));
}

// The encoder's rules taken literally, one cell at a time, to hold the compressor to
// the same choices on lines no example lists.
Bytes ReferenceCompress(const Line& line) {
  Bytes out;
  const int width = static_cast<int>(line.size());
  // The longest run is a literal of 64 cells: one header byte and 128 bytes of cells.
  uint8_t run[129];
  int length = 0, fill = 0;
  uint8_t kind = 0;
  uint16_t first = 0;
  // The header is filled in last, since the length is known only when the run ends. fill is left
  // as it is, because opening a run sets it to 3.
  auto finish = [&] {
    run[0] = static_cast<uint8_t>(kind + length - 1);
    out.insert(out.end(), run, run + fill);
    length = 0;
  };
  for (int j = 0; j < width; ++j) {
    const int left = width - j;
    const uint16_t c = line[static_cast<size_t>(j)];
    auto at = [&](int k) { return line[static_cast<size_t>(j + k)]; };
    // A cell first decides whether the open run ends before it, and is only then added or made the
    // start of a new run. The tests on left keep at() inside the line.
    if (length > 0) {
      bool ends = length == 64;
      if (!ends && kind == LiteralRun) {
        // A pair of equal cells takes 3 bytes as a run against 4 in the literal, and three equal
        // characters or attributes take 5 against 6. Two equal characters would take 4 either way,
        // so they do not end a literal.
        ends = (left >= 2 && at(1) == c) ||
               (left >= 3 && Char(at(1)) == Char(c) && Char(at(2)) == Char(c)) ||
               (left >= 3 && Attr(at(1)) == Attr(c) && Attr(at(2)) == Attr(c));
      } else if (!ends && kind == CharRun) {
        // Three equal cells end the run even though they share its character. Two do not: they add
        // 2 bytes here, while a run of their own would take 3.
        ends = Char(c) != Char(first) || (left >= 3 && at(1) == c && at(2) == c);
      } else if (!ends && kind == AttrRun) {
        ends = Attr(c) != Attr(first) || (left >= 3 && at(1) == c && at(2) == c);
      } else if (!ends) {
        ends = c != first;
      }
      if (ends) finish();
    }
    // A run of whole cells gets no more bytes here; only its length grows.
    if (length > 0) {
      if (kind == LiteralRun) {
        run[fill++] = Char(c);
        run[fill++] = Attr(c);
      } else if (kind == CharRun) {
        run[fill++] = Attr(c);
      } else if (kind == AttrRun) {
        run[fill++] = Char(c);
      }
    } else {
      // With no run open, two equal characters or attributes are enough to choose a kind, where an
      // open literal gives way only to three. The last cell of a line has no neighbour and becomes
      // a literal.
      kind = LiteralRun;
      if (left >= 2) {
        if (at(1) == c) kind = CellRun;
        else if (Char(at(1)) == Char(c)) kind = CharRun;
        else if (Attr(at(1)) == Attr(c)) kind = AttrRun;
      }
      // The byte that the run shares goes first, so an attribute run starts with the attribute and
      // the other kinds with the character.
      run[1] = kind == AttrRun ? Attr(c) : Char(c);
      run[2] = kind == AttrRun ? Char(c) : Attr(c);
      fill = 3;
      first = c;
    }
    ++length;
  }
  // Writes the run still open at the line's end; a line of width zero has none and gives no bytes.
  if (length > 0) finish();
  return out;
}

// Decodes `count` lines of `width` cells; fails the test when a run crosses a line's
// end or the data ends early.
std::vector<Line> Decode(const Bytes& data, size_t count, size_t width) {
  std::vector<Line> lines;
  size_t at = 0;
  for (size_t l = 0; l < count; ++l) {
    Line line;
    // Runs are read until the line is full. One that goes too far leaves more than width cells,
    // which the size check after the loop reports.
    while (line.size() < width) {
      if (at >= data.size()) {
        ADD_FAILURE() << "data ends inside line " << l;
        return lines;
      }
      const uint8_t header = data[at++];
      const size_t n = static_cast<size_t>(RunCount(header));
      // The whole run must be present before any of its bytes are read, so damaged output fails
      // the test instead of reading past the data.
      if (at + static_cast<size_t>(RunDataLength(header)) > data.size()) {
        ADD_FAILURE() << "run data cut short in line " << l;
        return lines;
      }
      const uint8_t* d = data.data() + at;
      for (size_t k = 0; k < n; ++k) {
        switch (header & RunKindMask) {
          case LiteralRun: line.push_back(Cell(d[2 * k], d[2 * k + 1])); break;
          case CharRun: line.push_back(Cell(d[0], d[1 + k])); break;
          case AttrRun: line.push_back(Cell(d[1 + k], d[0])); break;
          default: line.push_back(Cell(d[0], d[1])); break;
        }
      }
      at += static_cast<size_t>(RunDataLength(header));
    }
    EXPECT_EQ(line.size(), width) << "runs cross the end of line " << l;
    lines.push_back(line);
  }
  EXPECT_EQ(at, data.size()) << "bytes after the last line";
  return lines;
}

// Lines of several flavours: random cells, a few symbols (long runs and near-runs),
// art-like shading with spaces, and blocks of exactly 64 and more equal cells.
std::vector<Line> SampleLines(std::mt19937& random, size_t width) {
  std::vector<Line> lines;
  auto pick = [&](int n) { return static_cast<uint8_t>(random() % static_cast<unsigned>(n)); };
  Line noise, few, art, blocks, stretches;
  // Stretches of 1 to 70 cells of each kind: a run's limit of 64, and the cells that end
  // a run of any kind, in every place.
  while (stretches.size() < width) {
    const size_t length = std::min<size_t>(1 + random() % 70, width - stretches.size());
    // Both bytes start at 0 to 3 and step is at most 2, so adding to the character never carries
    // into the attribute.
    const uint16_t first = static_cast<uint16_t>(random() % 4 | (random() % 4) << 8);
    for (size_t k = 0; k < length; ++k) {
      const auto step = static_cast<uint16_t>(k % 3);
      // The case is drawn for each cell, so one stretch mixes changed characters, changed
      // attributes, repeated cells and random ones.
      switch (random() % 4) {
        case 0: stretches.push_back(static_cast<uint16_t>(first + step)); break;
        case 1: stretches.push_back(static_cast<uint16_t>(first + (step << 8))); break;
        case 2: stretches.push_back(first); break;
        default: stretches.push_back(static_cast<uint16_t>(random())); break;
      }
    }
  }
  for (size_t i = 0; i < width; ++i) {
    noise.push_back(static_cast<uint16_t>(random()));
    few.push_back(Cell(static_cast<uint8_t>('A' + pick(2)), pick(2)));
    const uint8_t shade[] = {' ', 0xB0, 0xB1, 0xB2, 0xDB};
    art.push_back(random() % 4
                      ? Cell(' ', 7)
                      : Cell(shade[pick(5)], static_cast<uint8_t>(0x10 * pick(3) + 7 + pick(2))));
    // The character changes every 64 cells and the attribute every 65, so the two drift apart:
    // cells 0 to 63 are equal, cell 64 changes only its character, and cell 65 changes only its
    // attribute.
    blocks.push_back(Cell(static_cast<uint8_t>('a' + (i / 64) % 3), (i / 65) % 2 ? 7 : 1));
  }
  lines.push_back(noise);
  lines.push_back(few);
  lines.push_back(art);
  lines.push_back(blocks);
  lines.push_back(stretches);
  return lines;
}

// The seed is fixed, so a failure comes back on the next run. Most widths lie near the limit of 64
// cells or at the very short lines, where the look-ahead runs out of cells.
TEST_F(CompressLineTest, ChoosesTheSameRunsAsTheRulesCellByCell) {
  std::mt19937 random(20261222);
  for (size_t width : {1u, 2u, 3u, 4u, 63u, 64u, 65u, 66u, 80u, 129u, 1000u}) {
    for (int round = 0; round < 50; ++round) {
      for (const Line& line : SampleLines(random, width)) {
        fake.files.clear();
        ASSERT_EQ(Compress(line), ReferenceCompress(line)) << "width " << width;
      }
    }
  }
}

// Checks that the runs carry the right cells, whichever kinds were chosen. All lines go into one
// file, so a run crossing a line's end would also shift the lines after it.
TEST_F(CompressLineTest, ManyLinesDecodeBackAndEachFillsItsWidth) {
  std::mt19937 random(7);
  for (size_t width : {1u, 2u, 64u, 80u, 160u, 32001u}) {
    std::vector<Line> lines;
    for (int round = 0; round < (width > 1000 ? 2 : 40); ++round) {
      for (Line& line : SampleLines(random, width)) lines.push_back(std::move(line));
    }
    fake.files.clear();
    const Bytes data = Compress(lines);
    EXPECT_EQ(Decode(data, lines.size(), width), lines) << "width " << width;
  }
}

// Goes up to 65535, the most a 16-bit width can hold. Lines wider than 2000 cells get fewer rounds
// to keep the test short.
TEST_F(CompressLineTest, WritesWhatTheSingleChainCompressorWrote) {
  std::mt19937 random(24);
  // Widths about the block, the run's limit, the segment and the cells it holds.
  for (size_t width : {1u,    2u,    3u,    15u,   16u,   17u,   33u,   66u,   80u,    130u,  160u,
                       1023u, 1024u, 1025u, 1088u, 1151u, 1152u, 1153u, 2200u, 32001u, 65535u}) {
    std::vector<Line> lines;
    for (int round = 0; round < (width > 2000 ? 4 : 40); ++round) {
      for (Line& line : SampleLines(random, width)) lines.push_back(std::move(line));
    }
    ASSERT_TRUE(SameAsSingleChain(lines)) << "width " << width;
  }
}

TEST_F(CompressLineTest, CorpusLinesAsTheSingleChainCompressorWroteThem) {
  XB_SKIP_WITHOUT_CORPUS();
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/bin")) {
    // A screen dump's cells as lines of 80 and of 160 cells.
    const Bytes bytes = ReadWholeFile(entry.path().string());
    for (size_t width : {80u, 160u}) {
      std::vector<Line> lines;
      // Cells left over at the end that do not fill a line are dropped.
      for (size_t at = 0; at + 2 * width <= bytes.size(); at += 2 * width) {
        Line line;
        for (size_t i = at; i < at + 2 * width; i += 2)
          line.push_back(Cell(bytes[i], bytes[i + 1]));
        lines.push_back(line);
      }
      EXPECT_TRUE(SameAsSingleChain(lines)) << entry.path() << " in lines of " << width;
    }
    ++pictures;
  }
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/xb")) {
    const ReferencePicture picture = CheckReference(ReadWholeFile(entry.path().string()));
    // Leaves out pictures for which the reference gives a message. A width of zero must not reach
    // the loop below, which steps by the width.
    if (!picture.message.empty() || picture.width == 0) continue;
    std::vector<Line> lines;
    for (size_t at = 0; at < picture.cells.size(); at += picture.width) {
      lines.emplace_back(picture.cells.begin() + static_cast<long>(at),
                         picture.cells.begin() + static_cast<long>(at + picture.width));
    }
    EXPECT_TRUE(SameAsSingleChain(lines)) << entry.path();
    ++pictures;
  }
  // Without this, a corpus with no usable picture would pass with nothing compared.
  EXPECT_GT(pictures, 0);
}

using CompressLineDeathTest = CompressLineTest;

TEST_F(CompressLineDeathTest, AFailedWriteIsTheFatalErrorWithExitCodeTwo) {
  // The multiplier is odd and neighbouring cells differ in both bytes, so the line can only become
  // literals: 47 runs and 6047 bytes, far above the disk_space of 100 set below.
  Line line;
  for (int i = 0; i < 3000; ++i)
    line.push_back(static_cast<uint16_t>(static_cast<unsigned>(i) * 40503u));
  fake.disk_space = 100;
  // The statement runs in a child process, so its exit does not end the test program. The file is
  // not closed there, so the failure has to arise while the line is being compressed.
  EXPECT_EXIT(
      {
        dup2(2, 1);  // the console writes to standard output; the test matches stderr
        SetProgramIdentity({"TEST Converter V1.00.", "TEST V1.00.  Execution aborted.", 2});
        BufferedFile out{};
        BfCreate(out, "out.xb");
        CompressLine(out, line.data(), static_cast<uint16_t>(line.size()));
      },
      ::testing::ExitedWithCode(2), "TEST V1.00.  Execution aborted.\n\nError Writing File\n");
}

}  // namespace
