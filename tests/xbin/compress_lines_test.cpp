// Whole pictures compressed on every core: the file CompressLine writes line by line,
// whatever the picture's shape and whether its lines are held or read in; the lines
// before one that cannot be had; a failed write and a Ctrl-Break once the workers stop.
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bufile/buffered_file.h"
#include "common/messages.h"
#include "platform/keyboard.h"
#include "support/fake_files.h"
#include "support/file_layer_guard.h"
#include "xbin/compress_line.h"
#include "xbin/compress_lines.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Art-like cells: stretches of one cell, of one character, of one attribute, and noise.
std::vector<uint16_t> Picture(uint16_t width, uint32_t height, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint16_t> cells;
  cells.reserve(size_t{width} * height);
  uint16_t cell = 0x0720;
  while (cells.size() < size_t{width} * height) {
    const size_t length = 1 + random() % 40;
    const unsigned kind = random() % 4;
    cell = static_cast<uint16_t>(random() % 8 | (random() % 8) << 8);
    for (size_t k = 0; k < length && cells.size() < size_t{width} * height; ++k) {
      switch (kind) {
        case 0: cells.push_back(cell); break;
        case 1: cells.push_back(static_cast<uint16_t>(cell + (k % 5 << 8))); break;
        case 2: cells.push_back(static_cast<uint16_t>(cell + k % 7)); break;
        default: cells.push_back(static_cast<uint16_t>(random())); break;
      }
    }
  }
  return cells;
}

// A picture as a source: its lines held, or read into the room given, as far as the
// line that cannot be had; each line's file position when it is about to be written.
struct TestSource {
  const std::vector<uint16_t>* cells = nullptr;
  uint16_t width = 0;
  bool read = false;
  uint32_t unreadable = UINT32_MAX;
  BufferedFile* out = nullptr;
  mutable std::vector<int32_t> positions;
  mutable uint32_t asked = 0;  // the next line to be asked for
  mutable bool in_order = true;
};

TestSource Source(const std::vector<uint16_t>& cells, uint16_t width, bool read,
                  uint32_t unreadable = UINT32_MAX) {
  TestSource source;
  source.cells = &cells;
  source.width = width;
  source.read = read;
  source.unreadable = unreadable;
  return source;
}

const uint16_t* SourceCells(const void* context, uint32_t line, uint16_t* room) {
  const auto& source = *static_cast<const TestSource*>(context);
  source.in_order = source.in_order && line == source.asked++;
  if (line >= source.unreadable) return nullptr;
  const uint16_t* cells = source.cells->data() + size_t{line} * source.width;
  if (!source.read || room == nullptr) return cells;
  std::copy(cells, cells + source.width, room);
  return room;
}

void SourceWriting(const void* context, uint32_t line) {
  const auto& source = *static_cast<const TestSource*>(context);
  source.in_order = source.in_order && line == source.positions.size();
  source.positions.push_back(BfPos(*source.out));
}

class CompressLinesTest : public ::testing::Test {
 protected:
  // The picture's first `lines` lines through CompressLine one by one, with the file
  // position at the start of each.
  Bytes InTurn(const std::vector<uint16_t>& cells, uint16_t width, uint32_t lines,
               std::vector<int32_t>& positions) {
    fake.files.clear();
    BufferedFile out{};
    BfCreate(out, "turn.xb");
    for (uint32_t line = 0; line < lines; ++line) {
      positions.push_back(BfPos(out));
      CompressLine(out, cells.data() + size_t{line} * width, width);
    }
    BfClose(out);
    return fake.Data("turn.xb");
  }

  // The picture through CompressLines; its answer in `whole`.
  Bytes AllAtOnce(TestSource& source, uint32_t height, bool& whole) {
    fake.files.clear();
    BufferedFile out{};
    BfCreate(out, "lines.xb");
    source.out = &out;
    whole = CompressLines(out, source.width, height, {&source, SourceCells, SourceWriting});
    BfClose(out);
    EXPECT_EQ(out.Status, BfOk);
    return fake.Data("lines.xb");
  }

  FakeFiles fake;
  FileLayerGuard guard{fake};
};

struct Shape {
  const char* label;
  uint16_t width;
  uint32_t height;
};

// Pictures compressed in turn (too small to share out) and on workers: batches of many
// short lines, of one wide line, and a last batch left short.
const Shape Shapes[] = {
    {"OneScreen", 80, 25},     {"TallAdf", 80, 5000},      {"WidestQuilt", 32001, 40},
    {"OneCellWide", 1, 70000}, {"Uneven", 3000, 45},       {"WidestLine", 65535, 9},
    {"OneLine", 4000, 1},      {"BatchAndALine", 8, 8193},
};

TEST_F(CompressLinesTest, WritesWhatCompressLineWritesLineByLine) {
  uint32_t seed = 1;
  for (const Shape& shape : Shapes) {
    const std::vector<uint16_t> cells = Picture(shape.width, shape.height, seed++);
    std::vector<int32_t> positions;
    const Bytes expected = InTurn(cells, shape.width, shape.height, positions);
    for (bool read : {false, true}) {
      TestSource source = Source(cells, shape.width, read);
      bool whole = false;
      EXPECT_EQ(AllAtOnce(source, shape.height, whole), expected)
          << shape.label << (read ? ", read" : ", held");
      EXPECT_TRUE(whole) << shape.label;
      EXPECT_TRUE(source.in_order) << shape.label;
      // Each line's count is given just before its runs.
      EXPECT_EQ(source.positions, positions) << shape.label;
    }
  }
}

TEST_F(CompressLinesTest, AfterALineThatCannotBeHadOnlyTheLinesBeforeItAreWritten) {
  const uint16_t width = 80;
  const uint32_t height = 5000;
  const std::vector<uint16_t> cells = Picture(width, height, 7);
  // The first line, one in a batch, a batch's first and last, and the picture's last.
  for (uint32_t unreadable : {0u, 1u, 700u, 819u, 1637u, 1638u, 4999u}) {
    std::vector<int32_t> positions;
    const Bytes expected = InTurn(cells, width, unreadable, positions);
    for (bool read : {false, true}) {
      TestSource source = Source(cells, width, read, unreadable);
      bool whole = true;
      EXPECT_EQ(AllAtOnce(source, height, whole), expected) << "line " << unreadable;
      EXPECT_FALSE(whole) << "line " << unreadable;
      EXPECT_EQ(source.positions, positions) << "line " << unreadable;
    }
  }
}

using CompressLinesDeathTest = CompressLinesTest;

// The child of a death test: a picture that the workers share, written to the fake disk.
void CompressInChild(uint32_t break_at) {
  dup2(2, 1);  // the console writes to standard output; the test matches stderr
  SetProgramIdentity({"TEST Converter V1.00.", "TEST V1.00.  Execution aborted.", 2});
  static std::vector<uint16_t> cells = Picture(80, 5000, 3);
  static TestSource source = Source(cells, 80, false);
  static uint32_t break_line = break_at;
  BufferedFile out{};
  BfCreate(out, "out.xb");
  source.out = &out;
  const auto writing = [](const void*, uint32_t line) {
    if (line == break_line) BreakRaise();
  };
  CompressLines(out, 80, 5000, {&source, SourceCells, writing});
  std::exit(0);
}

TEST_F(CompressLinesDeathTest, AFailedWriteIsTheFatalErrorWithExitCodeTwo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fake.disk_space = 20000;
  EXPECT_EXIT(CompressInChild(UINT32_MAX), ::testing::ExitedWithCode(2),
              "TEST V1.00.  Execution aborted.\n\nError Writing File\n");
}

TEST_F(CompressLinesDeathTest, ACtrlBreakEndsTheRunWithExitCode255) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CompressInChild(2500), ::testing::ExitedWithCode(255), "\\^C");
}

}  // namespace
