// Output that the operating system refuses: a full device and a file-size limit. The
// run must stop with exit code 2 and its message, and never claim success.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "quiltor/quiltor_fixture.h"

namespace {

constexpr int32_t Block = 4096;

struct Picture {
  const char* name;
  int columns;  // of 80 by 25 tiles
  int rows;
};

// One tile compresses into less than a block, so only closing writes it; a 3 by 2
// grid of noisy tiles spans several blocks.
const Picture Small{"small", 1, 1};
const Picture MultiBlock{"multi-block", 3, 2};

void WriteTiles(const TempDir& dir, const Picture& picture) {
  for (int row = 0; row < picture.rows; ++row) {
    for (int column = 0; column < picture.columns; ++column) {
      const std::string name = "ART" + std::to_string(column) + std::to_string(row) + ".BIN";
      WriteWholeFile(dir.File(name), MakeTile(80, 25, row * 10 + column));
    }
  }
}

void ExpectWriteFailure(const RunResult& run, const std::string& message) {
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 2) << run.out;
  EXPECT_EQ(run.out.find("Conversion complete."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Execution aborted.\n\n" + message + "\n\n"), std::string::npos)
      << run.out;
}

int32_t OutputSize(const Picture& picture) {
  TempDir dir;
  WriteTiles(dir, picture);
  EXPECT_EQ(RunQuiltor(dir, {"ART"}).exit_code, 0);
  return static_cast<int32_t>(ReadWholeFile(dir.File("ART.XB")).size());
}

TEST(QuiltorWriteFailure, FullDevice) {
  ASSERT_GT(OutputSize(MultiBlock), 2 * Block);
  ASSERT_LT(OutputSize(Small), Block);
  // Blocks written back while lines are compressed fail in the compressor; the only
  // block of a small picture fails when the output is closed.
  for (const auto& [picture, message] : std::vector<std::pair<Picture, std::string>>{
           {Small, "Error Writing XBIN File"}, {MultiBlock, "Error Writing File"}}) {
    SCOPED_TRACE(picture.name);
    TempDir dir;
    WriteTiles(dir, picture);
    ASSERT_EQ(symlink("/dev/full", dir.File("ART.XB").c_str()), 0);
    ExpectWriteFailure(RunQuiltor(dir, {"ART"}), message);
  }
}

TEST(QuiltorWriteFailure, FileSizeLimit) {
  for (const Picture& picture : {Small, MultiBlock}) {
    const int32_t size = OutputSize(picture);
    const int32_t last_block_start = size / Block * Block;
    std::vector<int32_t> limits = {0, 5, 11, size - 1};
    for (int32_t limit = Block - 1; limit < size; limit += Block) {
      limits.insert(limits.end(), {limit, limit + 1});
    }
    for (int32_t limit : limits) {
      if (limit >= size) continue;
      SCOPED_TRACE(std::string(picture.name) + " limit " + std::to_string(limit));
      TempDir dir;
      WriteTiles(dir, picture);
      RunOptions options;
      options.file_size_limit = limit;
      // A block lost before the last one is a failed run write; only the last,
      // partly filled block is written by the close.
      ExpectWriteFailure(RunQuiltor(dir, {"ART"}, options), limit < last_block_start
                                                                ? "Error Writing File"
                                                                : "Error Writing XBIN File");
    }
    SCOPED_TRACE(std::string(picture.name) + " limit at the output's size");
    TempDir dir;
    WriteTiles(dir, picture);
    RunOptions options;
    options.file_size_limit = size;
    const RunResult run = RunQuiltor(dir, {"ART"}, options);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(static_cast<int32_t>(ReadWholeFile(dir.File("ART.XB")).size()), size);
  }
}

}  // namespace
