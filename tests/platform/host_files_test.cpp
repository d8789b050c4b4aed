#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/dos_files.h"
#include "support/fake_files.h"
#include "support/file_layer_guard.h"
#include "support/test_support.h"

namespace {

TEST(HostFiles, CreateTruncatesAndSeekPastTheEndIsNoError) {
  TempDir dir;
  const std::string path = dir.File("a.bin");
  WriteWholeFile(path, std::vector<uint8_t>(100, 7));
  DosFile file;
  DosAssign(file, path.c_str());
  ASSERT_TRUE(DosCreate(file));
  EXPECT_EQ(DosSize(file), 0);
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(DosWrite(file, data, 5), 5);
  EXPECT_TRUE(DosSeek(file, 1000));
  uint8_t buffer[8] = {};
  EXPECT_EQ(DosRead(file, buffer, 8), 0);
  // A short read at the end is a count, not an error.
  ASSERT_TRUE(DosSeek(file, 3));
  EXPECT_EQ(DosRead(file, buffer, 8), 2);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(buffer[1], 5);
  EXPECT_FALSE(DosSeek(file, -1));
  DosClose(file);
  EXPECT_EQ(file.handle, -1);
  EXPECT_EQ(ReadWholeFile(path), std::vector<uint8_t>({1, 2, 3, 4, 5}));
}

// A created file's end is known to the layer: reads there and past it find nothing,
// while every byte written, a gap left by a seek included, reads back.
TEST(HostFiles, ACreatedFileReadsBackWhatWasWrittenUpToItsEnd) {
  TempDir dir;
  DosFile file;
  DosAssign(file, dir.File("grown.bin").c_str());
  ASSERT_TRUE(DosCreate(file));
  std::vector<uint8_t> buffer(4096, 0xEE);
  EXPECT_EQ(DosRead(file, buffer.data(), 4096), 0);
  const std::vector<uint8_t> data(5000, 0x41);
  EXPECT_EQ(DosWrite(file, data.data(), 5000), 5000);
  EXPECT_EQ(DosRead(file, buffer.data(), 4096), 0);
  ASSERT_TRUE(DosSeek(file, 4096));
  EXPECT_EQ(DosRead(file, buffer.data(), 4096), 904);
  ASSERT_TRUE(DosSeek(file, 8192));
  const uint8_t tail[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(DosWrite(file, tail, 10), 10);
  ASSERT_TRUE(DosSeek(file, 5000));
  EXPECT_EQ(DosRead(file, buffer.data(), 4096), 3202);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[3191], 0);
  EXPECT_EQ(buffer[3192], 1);
  EXPECT_EQ(buffer[3201], 10);
  EXPECT_EQ(DosSize(file), 8202);
  DosClose(file);
}

TEST(HostFiles, OpenExistingFailsForAMissingFile) {
  TempDir dir;
  DosFile file;
  DosAssign(file, dir.File("missing.xb").c_str());
  EXPECT_FALSE(DosOpenExisting(file, true));
  EXPECT_EQ(file.handle, -1);
}

TEST(HostFiles, ReadOnlyFallbackOnlyWhenAllowed) {
  TempDir dir;
  const std::string path = ReadOnlyFile(dir);
  if (path.empty()) GTEST_SKIP() << "no file here refuses write access";
  DosFile file;
  DosAssign(file, path.c_str());
  EXPECT_FALSE(DosOpenExisting(file, false));
  ASSERT_TRUE(DosOpenExisting(file, true));
  uint8_t byte = 0;
  EXPECT_EQ(DosRead(file, &byte, 1), 1);
  DosClose(file);
}

TEST(HostFiles, IdentityTellsTwoNamesOfOneFile) {
  TempDir dir;
  const std::string first = dir.File("one.bin");
  const std::string second = dir.File("two.bin");
  const std::string link_name = dir.File("link.bin");
  WriteWholeFile(first, {1});
  WriteWholeFile(second, {1});
  ASSERT_EQ(link(first.c_str(), link_name.c_str()), 0);
  uint64_t device[3], inode[3];
  ASSERT_TRUE(Files().Identity(first.c_str(), device[0], inode[0]));
  ASSERT_TRUE(Files().Identity(link_name.c_str(), device[1], inode[1]));
  ASSERT_TRUE(Files().Identity(second.c_str(), device[2], inode[2]));
  EXPECT_TRUE(device[0] == device[1] && inode[0] == inode[1]);
  EXPECT_FALSE(device[0] == device[2] && inode[0] == inode[2]);
  EXPECT_FALSE(Files().Identity(dir.File("missing").c_str(), device[0], inode[0]));
}

// A scattered read fills its pieces as reads of each would, the host's in one transfer
// and any other layer's piece by piece: up to the end of the file, and the file's
// position is then just past the bytes it gave.
TEST(HostFiles, ReadPiecesFillsEachPieceInTurnUpToTheEnd) {
  std::vector<uint8_t> content(10000);
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7 + i / 256);
  const struct {
    const char* name;
    int32_t start;
    std::vector<int32_t> sizes;
    int32_t done;
  } cases[] = {
      {"WholePieces", 0, {100, 6400, 1, 0, 50}, 6551},
      {"ShortInsideAPiece", 9000, {500, 800, 100}, 1000},
      {"EndingAtAPieceEnd", 8000, {1000, 1000, 5}, 2000},
      {"AtTheEnd", 10000, {10}, 0},
      {"MostPieces", 100, std::vector<int32_t>(MaxReadPieces, 9), 9 * MaxReadPieces},
      {"MorePiecesThanOneTransfer", 100, std::vector<int32_t>(MaxReadPieces + 1, 9),
       9 * (MaxReadPieces + 1)},
  };
  TempDir dir;
  const std::string path = dir.File("pieces.bin");
  WriteWholeFile(path, content);
  FakeFiles fake;
  fake.Put(path, content);
  const auto read_every_case = [&](const std::string& layer) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + layer);
      DosFile file;
      DosAssign(file, path.c_str());
      ASSERT_TRUE(DosOpenForReading(file));
      ASSERT_TRUE(DosSeek(file, c.start));
      // Each piece in a buffer of its own, with room behind it that must stay untouched.
      std::vector<std::vector<uint8_t>> buffers;
      std::vector<ReadPiece> pieces;
      for (int32_t size : c.sizes) buffers.emplace_back(static_cast<size_t>(size) + 4, 0xEE);
      for (size_t i = 0; i < buffers.size(); ++i) pieces.push_back({buffers[i].data(), c.sizes[i]});
      EXPECT_EQ(DosReadPieces(file, pieces.data(), static_cast<int>(pieces.size())), c.done);
      std::vector<uint8_t> got;
      for (size_t i = 0; i < buffers.size(); ++i) {
        got.insert(got.end(), buffers[i].begin(), buffers[i].begin() + c.sizes[i]);
      }
      std::vector<uint8_t> expected(content.begin() + c.start, content.begin() + c.start + c.done);
      expected.resize(got.size(), 0xEE);
      EXPECT_EQ(got, expected);
      for (const auto& buffer : buffers) EXPECT_EQ(buffer.back(), 0xEE);
      uint8_t next = 0xEE;
      const bool more = c.start + c.done < 10000;
      EXPECT_EQ(DosRead(file, &next, 1), more ? 1 : 0);
      EXPECT_EQ(next, more ? content[static_cast<size_t>(c.start + c.done)] : 0xEE);
      DosClose(file);
    }
  };
  read_every_case("host");
  const FileLayerGuard guard(fake);
  read_every_case("fake");
}

// A file opened for reading is read ahead in reads of the host far larger than the
// programs' blocks. Whatever the programs do in between (blocks in turn across the
// ends of what one read of the host held, seeks back and ahead, reads of one byte and
// of more than is held, scattered reads, sizes), every read gives the bytes a read
// straight from the file gives at the position, and the position moves past them.
TEST(HostFiles, ReadAheadGivesTheBytesAtThePositionWhateverCameBefore) {
  // Past the first reads of the host, and not a whole number of blocks.
  const int32_t size = 3 * (128 << 10) + 2 * (256 << 10) + 4096 * 7 + 777;
  std::vector<uint8_t> content(static_cast<size_t>(size));
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 131 + i / 4093);
  TempDir dir;
  const std::string path = dir.File("ahead.bin");
  WriteWholeFile(path, content);
  const auto expect_read = [&](DosFile& file, int32_t& position, int32_t count) {
    std::vector<uint8_t> got(static_cast<size_t>(count) + 1, 0xEE);
    const int32_t done = DosRead(file, got.data(), count);
    const int32_t wanted = std::max(0, std::min(count, size - position));
    ASSERT_EQ(done, wanted) << "at " << position << ", " << count << " bytes";
    ASSERT_TRUE(std::equal(got.begin(), got.begin() + done, content.begin() + position))
        << "at " << position << ", " << count << " bytes";
    ASSERT_EQ(got[static_cast<size_t>(done)], 0xEE);
    position += done;
  };

  // Blocks in turn from the start to past the end, twice over.
  DosFile file;
  DosAssign(file, path.c_str());
  ASSERT_TRUE(DosOpenForReading(file));
  int32_t position = 0;
  for (int round = 0; round < 2; ++round) {
    for (int block = 0; block * 4096 <= size + 4096; ++block) {
      ASSERT_TRUE(DosSeek(file, block * 4096));
      position = block * 4096;
      expect_read(file, position, 4096);
    }
  }

  // Then every kind of step in a random order, each against a read straight from the file.
  std::mt19937 random(2024);
  for (int step = 0; step < 3000; ++step) {
    switch (random() % 8) {
      case 0:  // a seek anywhere, past the end included
        position = static_cast<int32_t>(random() % static_cast<uint32_t>(size + 5000));
        ASSERT_TRUE(DosSeek(file, position));
        break;
      case 1:  // a seek a little back or ahead
        position = std::max(0, position + static_cast<int32_t>(random() % 20000) - 10000);
        ASSERT_TRUE(DosSeek(file, position));
        break;
      case 2: expect_read(file, position, 1 + static_cast<int32_t>(random() % 7)); break;
      case 3: expect_read(file, position, static_cast<int32_t>(random() % (1 << 21))); break;
      case 4: {
        // A scattered read of two pieces.
        std::vector<uint8_t> first(1000, 0xEE), second(3000, 0xEE);
        const ReadPiece pieces[] = {{first.data(), 1000}, {second.data(), 3000}};
        const int32_t done = DosReadPieces(file, pieces, 2);
        ASSERT_EQ(done, std::max(0, std::min(4000, size - position))) << "at " << position;
        first.insert(first.end(), second.begin(), second.end());
        ASSERT_TRUE(std::equal(first.begin(), first.begin() + done, content.begin() + position));
        position += done;
        break;
      }
      case 5: ASSERT_EQ(DosSize(file), size); break;
      default: expect_read(file, position, 4096); break;
    }
  }
  DosClose(file);
}

// A file opened for writing is not read ahead: a read after a write of its own, and a
// write after reads, find the file as a byte-by-byte model of it.
TEST(HostFiles, ReadsAndWritesOfAFileOpenedForWritingMeetEachOther) {
  std::vector<uint8_t> model(300000);
  for (size_t i = 0; i < model.size(); ++i) model[i] = static_cast<uint8_t>(i * 7);
  TempDir dir;
  const std::string path = dir.File("both.bin");
  WriteWholeFile(path, model);
  DosFile file;
  DosAssign(file, path.c_str());
  ASSERT_TRUE(DosOpenExisting(file, false));
  std::mt19937 random(9);
  int32_t position = 0;
  for (int step = 0; step < 2000; ++step) {
    const auto count = static_cast<int32_t>(random() % 9000);
    if (random() % 3 == 0) {
      position = static_cast<int32_t>(random() % model.size());
      ASSERT_TRUE(DosSeek(file, position));
    } else if (random() % 2 == 0) {
      std::vector<uint8_t> got(static_cast<size_t>(count));
      const int32_t done = DosRead(file, got.data(), count);
      ASSERT_EQ(done, std::min<int32_t>(count, static_cast<int32_t>(model.size()) - position));
      ASSERT_TRUE(std::equal(got.begin(), got.begin() + done, model.begin() + position));
      position += done;
    } else {
      std::vector<uint8_t> data(static_cast<size_t>(count), static_cast<uint8_t>(step));
      ASSERT_EQ(DosWrite(file, data.data(), count), count);
      const auto end = static_cast<size_t>(position + count);
      if (model.size() < end) model.resize(end);
      std::copy(data.begin(), data.end(), model.begin() + position);
      position += count;
    }
  }
  DosClose(file);
  EXPECT_EQ(ReadWholeFile(path), model);
}

}  // namespace
