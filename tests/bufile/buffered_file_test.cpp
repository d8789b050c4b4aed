// The block window against a counting in-memory file layer: which calls reach the
// platform, when blocks are loaded and written back, and every status.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "bufile/buffered_file.h"
#include "platform/heap_model.h"
#include "support/fake_files.h"
#include "support/file_layer_guard.h"

namespace {

// Adding the block number keeps the blocks apart: 4096 * 7 is a multiple of 256, so without it
// every block would hold the same bytes and a wrongly loaded one would go unnoticed. Byte 0 is 0
// and byte 4096 is 1.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  return bytes;
}

class BufferedFileTest : public ::testing::Test {
 protected:
  // Closes the window if a test left it open, while the fake layer is still installed, and
  // restores the heap capacity, which is shared state that a test may have lowered.
  void TearDown() override {
    if (f.Buffer) BfClose(f);
    HeapSetCapacity(DefaultHeapCapacity);
  }
  // Open an existing fake file, then forget the calls the open made.
  void OpenExisting(const std::string& name) {
    BfOpen(f, name.c_str(), BfModeOpen);
    ASSERT_EQ(f.Status, BfOk);
    fake.counts = {};
  }

  FakeFiles fake;
  // Declared after the fake it refers to, so it is constructed later and destroyed earlier.
  FileLayerGuard guard{fake};
  BufferedFile f{};
};

// A successful open already holds block 0, here a full 4096 of the 5000 bytes, so reads near the
// start need no further platform call.
TEST_F(BufferedFileTest, OpenLoadsBlockZeroWithOneSeekAndOneRead) {
  fake.Put("a", Pattern(5000));
  BfOpen(f, "a", BfModeOpen);
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(f.BlockNo, 0);
  EXPECT_EQ(f.BlockFill, 4096);
  EXPECT_EQ(BfPos(f), 0);
  EXPECT_EQ(fake.counts.seeks, 1);
  EXPECT_EQ(fake.counts.reads, 1);
  EXPECT_EQ(fake.counts.writes, 0);
  BfClose(f);
  EXPECT_EQ(fake.counts.closes, 1);
  EXPECT_EQ(fake.counts.writes, 0);  // nothing changed, nothing written back
}

TEST_F(BufferedFileTest, EmptyFileOpensAndAOneByteReadRunsPastTheData) {
  fake.Put("empty", {});
  BfOpen(f, "empty", BfModeOpen);
  ASSERT_EQ(f.Status, BfOk);
  EXPECT_EQ(BfPos(f), 0);
  EXPECT_EQ(BfSize(f), 0);
  EXPECT_EQ(f.Status, BfOk);
  uint8_t byte;
  BfRead(f, &byte, 1);
  // The failure belongs to the read, not to the open: position 0 is valid in an empty file, but
  // there is no byte there to deliver.
  EXPECT_EQ(f.Status, BfSeekFailed);
}

TEST_F(BufferedFileTest, ReadingAWholeBlockLoadsTheNextOneAtOnce) {
  fake.Put("block", Pattern(4096));
  OpenExisting("block");
  std::vector<uint8_t> got(4096);
  BfRead(f, got.data(), 4096);
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(BfPos(f), 4096);
  EXPECT_EQ(got, Pattern(4096));
  // Position 4096 belongs to block 1, so the read that ends there also enters that block. It finds
  // nothing to load, which is no error until a byte is asked for.
  EXPECT_EQ(f.BlockNo, 1);
  EXPECT_EQ(f.BlockFill, 0);
  EXPECT_EQ(fake.counts.reads, 1);
  uint8_t byte;
  BfRead(f, &byte, 1);
  EXPECT_EQ(f.Status, BfSeekFailed);
}

TEST_F(BufferedFileTest, SeekInsideTheHeldBlockIsNotCheckedAgainstTheData) {
  fake.Put("small", Pattern(100));
  OpenExisting("small");
  BfSeek(f, 200);
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(fake.counts.seeks + fake.counts.reads, 0);
  BfSeek(f, 5000);  // block 1 has no data, offset 904 lies beyond it
  EXPECT_EQ(f.Status, BfSeekFailed);
  EXPECT_EQ(fake.counts.reads, 1);
  // The refused seek cost one read, needed to learn how much block 1 holds, yet the position is
  // still the one from before it.
  EXPECT_EQ(BfPos(f), 200);
}

TEST_F(BufferedFileTest, SeekToTheStartOfAnEmptyNextBlockIsAccepted) {
  fake.Put("small", Pattern(100));
  OpenExisting("small");
  // Offset 0 of block 1 does not exceed the 0 bytes found there, so the seek passes although the
  // file ends at 100. The test above is refused in the same block because its offset is 904.
  BfSeek(f, 4096);
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(BfPos(f), 4096);
}

TEST_F(BufferedFileTest, ReadAcrossABlockBoundaryLoadsTheSecondBlockInTheSameCall) {
  const std::vector<uint8_t> data = Pattern(10000);
  fake.Put("long", data);
  OpenExisting("long");
  BfSeek(f, 4090);
  ASSERT_EQ(f.Status, BfOk);
  std::vector<uint8_t> got(20);
  BfRead(f, got.data(), 20);
  // 6 bytes come from block 0 and 14 from block 1.
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(got, std::vector<uint8_t>(data.begin() + 4090, data.begin() + 4110));
  EXPECT_EQ(fake.counts.reads, 1);
  EXPECT_EQ(BfPos(f), 4110);
  // Byte-wise reading calls the platform once per block, never per byte.
  BfSeek(f, 0);
  // The seek back to 0 has already loaded block 0, so the counts start after it and only blocks 1
  // and 2 remain to be entered. The last byte read lies inside block 2, and no fourth block is
  // touched.
  fake.counts = {};
  std::vector<uint8_t> bytewise(10000);
  for (uint8_t& byte : bytewise) BfRead(f, &byte, 1);
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(bytewise, data);
  EXPECT_EQ(fake.counts.reads, 2);
  EXPECT_EQ(fake.counts.seeks, 2);
}

TEST_F(BufferedFileTest, LongWriteWritesFullBlocksWhileRunningAndKeepsTheRest) {
  BfCreate(f, "new");
  ASSERT_EQ(f.Status, BfOk);
  fake.counts = {};
  const std::vector<uint8_t> data = Pattern(10000);
  BfWrite(f, data.data(), 10000);
  EXPECT_EQ(f.Status, BfOk);
  // 10000 bytes are two full blocks and 1808 more. Each full block goes out when the position
  // leaves it, and the rest waits in the window.
  EXPECT_EQ(fake.counts.writes, 2);
  EXPECT_EQ(fake.counts.bytes_written, 8192);
  EXPECT_EQ(fake.Data("new").size(), 8192u);
  EXPECT_EQ(f.BlockFill, 1808);
  EXPECT_TRUE(f.Dirty);
  EXPECT_EQ(BfSize(f), 10000);
  EXPECT_EQ(f.Status, BfOk);
  // Asking for the size writes the changed block back. This is the third write, and the close
  // below adds none.
  EXPECT_FALSE(f.Dirty);
  BfClose(f);
  EXPECT_EQ(fake.counts.writes, 3);
  EXPECT_EQ(fake.Data("new"), data);
}

TEST_F(BufferedFileTest, WritingExactlyOneBlockWritesItAtOnce) {
  BfCreate(f, "new");
  fake.counts = {};
  const std::vector<uint8_t> data = Pattern(4096);
  BfWrite(f, data.data(), 4096);
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(fake.counts.writes, 1);
  EXPECT_EQ(fake.counts.reads, 1);  // block 1 is entered, with nothing to read
  EXPECT_EQ(f.BlockNo, 1);
  EXPECT_EQ(BfPos(f), 4096);
  // The written block has gone out and the newly entered one is unchanged, so closing has nothing
  // to write.
  EXPECT_FALSE(f.Dirty);
  BfClose(f);
  EXPECT_EQ(fake.counts.writes, 1);
  EXPECT_EQ(fake.Data("new"), data);
}

TEST_F(BufferedFileTest, CountZeroDoesNothing) {
  fake.Put("block", Pattern(4096));
  OpenExisting("block");
  // This is the last byte of the block, where moving by even one would enter the next block and
  // show up in the counts.
  BfSeek(f, 4095);
  uint8_t byte = 0;
  BfRead(f, &byte, 0);
  BfWrite(f, &byte, 0);
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(BfPos(f), 4095);
  EXPECT_FALSE(f.Dirty);
  EXPECT_EQ(fake.counts.seeks + fake.counts.reads + fake.counts.writes, 0);
}

TEST_F(BufferedFileTest, WriteBackPutsOnlyTheValidBytesOfTheChangedBlock) {
  std::vector<uint8_t> data = Pattern(10000);
  fake.Put("edit", data);
  OpenExisting("edit");
  const uint8_t mark[2] = {0xEE, 0xFF};
  BfSeek(f, 5000);
  BfWrite(f, mark, 2);
  // Position 9998 is offset 1806 of block 2, so the two bytes written next replace the last two of
  // its 1808 and the file does not grow.
  BfSeek(f, 9998);  // leaving block 1 writes all of its 4096 bytes back
  EXPECT_EQ(fake.counts.bytes_written, 4096);
  BfWrite(f, mark, 2);
  BfClose(f);  // the last block goes back with its 1808 bytes, not 4096
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(fake.counts.writes, 2);
  EXPECT_EQ(fake.counts.bytes_written, 4096 + 1808);
  data[5000] = 0xEE, data[5001] = 0xFF, data[9998] = 0xEE, data[9999] = 0xFF;
  EXPECT_EQ(fake.Data("edit"), data);
}

TEST_F(BufferedFileTest, WriteAtTheEndExtendsTheFile) {
  std::vector<uint8_t> data = Pattern(4100);
  fake.Put("grow", data);
  OpenExisting("grow");
  // The end of the data is a valid position: block 1 holds 4 bytes and the offset is 4. The write
  // then raises its fill to 7.
  BfSeek(f, 4100);
  const uint8_t more[3] = {1, 2, 3};
  BfWrite(f, more, 3);
  EXPECT_EQ(BfSize(f), 4103);
  BfClose(f);
  data.insert(data.end(), more, more + 3);
  EXPECT_EQ(fake.Data("grow"), data);
}

TEST_F(BufferedFileTest, AGapLeftByASeekPastTheDataIsWrittenAsZeros) {
  // Block 0 leaves its bytes in the window; block 1 holds only 100, so the window
  // behind them still holds block 0's bytes, which must not reach the file.
  fake.Put("gap", std::vector<uint8_t>(4196, 0xAA));
  OpenExisting("gap");
  // Two seeks are needed. Offset 300 would be refused on entering block 1, which holds only 100
  // bytes, but once the block is held a seek inside it is not checked.
  BfSeek(f, 4096 + 100);
  ASSERT_EQ(f.Status, BfOk);
  BfSeek(f, 4096 + 300);
  ASSERT_EQ(f.Status, BfOk);
  const uint8_t mark = 0x55;
  BfWrite(f, &mark, 1);
  BfClose(f);
  // 4196 old bytes, 200 zeros for the gap and then the new byte at position 4396.
  std::vector<uint8_t> expected(4096 + 300, 0);
  std::fill(expected.begin(), expected.begin() + 4196, uint8_t{0xAA});
  expected.push_back(0x55);
  EXPECT_EQ(fake.Data("gap"), expected);
}

// A write from a run buffer copies the whole buffer into the window; only the bytes
// counted become data, whether the file ends there, a seek leaves a gap behind them,
// or the write lands inside data already there.
TEST_F(BufferedFileTest, AWriteFromARunBufferAddsOnlyTheBytesItCounts) {
  BfCreate(f, "runs");
  ASSERT_EQ(f.Status, BfOk);
  uint8_t run[129];
  std::fill(std::begin(run), std::end(run), uint8_t{0xEE});
  run[0] = 1;
  run[1] = 2;
  BfWrite(f, run, 2);
  // The first write may have left 0xEE in the window behind its two bytes. The seek makes
  // positions 2 to 9 a gap, which must come out as zeros and not as that remainder.
  BfSeek(f, 10);
  run[0] = 3;
  BfWrite(f, run, 1);
  BfSeek(f, 1);
  run[0] = 4;
  BfWrite(f, run, 1);
  EXPECT_EQ(BfPos(f), 2);
  // The last write went back into the data, so it moves the position to 2 but leaves the size at
  // 11, set by the byte at position 10.
  EXPECT_EQ(BfSize(f), 11);
  BfClose(f);
  EXPECT_EQ(fake.Data("runs"), std::vector<uint8_t>({1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 3}));
}

// Bytes built in place count only once BfWrite takes them; there is no place where
// they would cross the block's end or cover data already there.
TEST_F(BufferedFileTest, BytesBuiltInTheWindowBecomeDataWhenWritten) {
  BfCreate(f, "place");
  ASSERT_EQ(f.Status, BfOk);
  uint8_t* place = BfWritePlace(f, 129);
  ASSERT_EQ(place, f.Buffer);
  std::fill(place, place + 129, uint8_t{0xEE});
  place[0] = 5;
  place[1] = 6;
  // Source and destination are the same bytes here, so the write only has to count them and move
  // the position.
  BfWrite(f, place, 2);
  EXPECT_EQ(BfPos(f), 2);
  EXPECT_EQ(BfWritePlace(f, 129), f.Buffer + 2);
  BfSeek(f, 1);
  EXPECT_EQ(BfWritePlace(f, 1), nullptr);  // byte 1 is data
  // 3994 bytes after the first 2 bring the position to 3996, 100 short of the block's end. A place
  // of 99 bytes is therefore given, while one of 100 is refused.
  const std::vector<uint8_t> filler(BfBlockSize - 2 - 100, 1);
  BfSeek(f, 2);
  BfWrite(f, filler.data(), static_cast<uint16_t>(filler.size()));
  EXPECT_NE(BfWritePlace(f, 99), nullptr);
  EXPECT_EQ(BfWritePlace(f, 100), nullptr);  // it would reach the block's end
  EXPECT_EQ(BfSize(f), BfBlockSize - 100);
  BfClose(f);
  const std::vector<uint8_t> data = fake.Data("place");
  ASSERT_EQ(data.size(), size_t{BfBlockSize - 100});
  EXPECT_EQ(data[0], 5);
  EXPECT_EQ(data[1], 6);
  EXPECT_EQ(data[2], 1);
}

// One open and everything it may leave behind. The label becomes part of the test's name, so it
// must consist of characters that a test name allows.
struct ModeCase {
  const char* label;
  bool exists;
  uint8_t mode;
  uint8_t status;
  bool opened;        // an open of the existing file happened
  bool created;       // a create happened
  size_t size_after;  // the file's length afterwards (0 also when missing)
};

class OpenModeTest : public BufferedFileTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(OpenModeTest, TriesWhatTheModeAllows) {
  const ModeCase& c = GetParam();
  if (c.exists) fake.Put("f", Pattern(300));
  BfOpen(f, "f", c.mode);
  EXPECT_EQ(f.Status, c.status);
  EXPECT_EQ(fake.counts.opens, c.opened ? 1 : 0);
  EXPECT_EQ(fake.counts.creates, c.created ? 1 : 0);
  // A window exists exactly when the open succeeded; the close at the end also runs for the failed
  // opens, which have none.
  EXPECT_EQ(f.Buffer != nullptr, c.status == BfOk);
  if (c.status == BfOk) {
    EXPECT_EQ(f.BlockNo, 0);
    // The file is shorter than a block, so the fill of block 0 equals its length.
    EXPECT_EQ(f.BlockFill, static_cast<int32_t>(c.size_after));
  } else {
    EXPECT_EQ(fake.counts.seeks + fake.counts.reads, 0);
  }
  EXPECT_EQ(fake.Exists("f"), c.exists || c.created);
  if (fake.Exists("f")) {
    EXPECT_EQ(fake.Data("f").size(), c.size_after);
  }
  BfClose(f);
}

// An open that finds no file is not counted, which is why the cases with a missing file expect no
// open although one may have been tried. Mode 4 is none of the four modes and must leave the 300
// bytes alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, OpenModeTest,
    ::testing::Values(
        ModeCase{"OpenMissing", false, BfModeOpen, BfOpenFailed, false, false, 0},
        ModeCase{"OpenExisting", true, BfModeOpen, BfOk, true, false, 300},
        ModeCase{"OpenOrCreateMissing", false, BfModeOpenOrCreate, BfOk, false, true, 0},
        ModeCase{"OpenOrCreateExisting", true, BfModeOpenOrCreate, BfOk, true, false, 300},
        ModeCase{"CreateTruncates", true, BfModeCreate, BfOk, false, true, 0},
        ModeCase{"ReadMissing", false, BfModeRead, BfOpenFailed, false, false, 0},
        ModeCase{"ReadExisting", true, BfModeRead, BfOk, true, false, 300},
        ModeCase{"ModeFourTouchesNothing", true, 4, BfOpenFailed, false, false, 300}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

// A shortened name would be another file: the one that carries the shortened name must
// be neither read, nor truncated, nor created.
TEST_F(BufferedFileTest, NameLongerThanTheNameTextIsRefusedInEveryMode) {
  // The longest name that fits, as one byte of the name field is not available for characters. One
  // more character, cut off, would give exactly this name, and because that file exists, opening,
  // emptying or replacing it would show below.
  const std::string fitting(sizeof(DosFile{}.name) - 1, 'n');
  fake.Put(fitting, Pattern(300));
  for (uint8_t mode : {BfModeOpen, BfModeOpenOrCreate, BfModeCreate, BfModeRead}) {
    BfOpen(f, (fitting + "x").c_str(), mode);
    EXPECT_EQ(f.Status, BfOpenFailed) << int{mode};
    EXPECT_EQ(f.Buffer, nullptr);
  }
  EXPECT_EQ(fake.counts.opens + fake.counts.creates, 0);
  EXPECT_EQ(fake.files.size(), 1u);
  EXPECT_EQ(fake.Data(fitting), Pattern(300));
  BfOpen(f, fitting.c_str(), BfModeRead);
  EXPECT_EQ(f.Status, BfOk);
  BfClose(f);
}

TEST_F(BufferedFileTest, TooLittleHeapLeavesTheFileUntouchedEvenWhenCreating) {
  fake.Put("keep", Pattern(300));
  // One byte less than the window needs. The memory must be claimed before the file is touched, or
  // the create would have emptied the file by the time the shortage was noticed. The second
  // capacity is just enough.
  HeapSetCapacity(HeapInUse() + BfBlockSize - 1);
  BfOpen(f, "keep", BfModeCreate);
  EXPECT_EQ(f.Status, BfNoMemory);
  EXPECT_EQ(f.Buffer, nullptr);
  EXPECT_EQ(fake.counts.creates + fake.counts.opens + fake.counts.seeks, 0);
  EXPECT_EQ(fake.Data("keep"), Pattern(300));
  HeapSetCapacity(HeapInUse() + BfBlockSize);
  BfOpen(f, "keep", BfModeOpen);
  EXPECT_EQ(f.Status, BfOk);
  BfClose(f);
}

TEST_F(BufferedFileTest, CloseReleasesTheWindow) {
  const int64_t before = HeapInUse();
  BfCreate(f, "new");
  EXPECT_EQ(HeapInUse(), before + BfBlockSize);
  BfClose(f);
  EXPECT_EQ(HeapInUse(), before);
}

// A disk that fills up while a block goes back gives status 5 in whichever operation
// caused the write-back, and the block stays dirty.
struct FullDiskCase {
  const char* label;
  void (*operation)(BufferedFile& f);
};

class FullDiskTest : public BufferedFileTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, WriteBackShortOfTheBlockIsStatusFive) {
  BfCreate(f, "full");
  const std::vector<uint8_t> data = Pattern(4000);
  // 4000 bytes stay within block 0, so nothing has reached the disk when its space is cut to 1000.
  // The operation's write-back then gets 1000 of the 4000 bytes out.
  BfWrite(f, data.data(), 4000);
  ASSERT_EQ(f.Status, BfOk);
  fake.disk_space = 1000;
  GetParam().operation(f);
  EXPECT_EQ(f.Status, BfShortWrite);
  EXPECT_TRUE(f.Dirty);
  EXPECT_EQ(fake.counts.bytes_written, 1000);
  // The case that closes the file has already given up its window; the others still hold one with
  // a changed block.
  if (f.Buffer) BfClose(f);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FullDiskTest,
    ::testing::Values(FullDiskCase{"Write",
                                   [](BufferedFile& f) {
                                     // Starting at 4000, the position reaches the block's end
                                     // after 96 of these 200 bytes, which forces the write-back in
                                     // the middle of the call.
                                     const std::vector<uint8_t> more = Pattern(200);
                                     BfWrite(f, more.data(), 200);
                                   }},
                      FullDiskCase{"Seek", [](BufferedFile& f) { BfSeek(f, 8192); }},
                      FullDiskCase{"Size", [](BufferedFile& f) { BfSize(f); }},
                      FullDiskCase{"Close", [](BufferedFile& f) { BfClose(f); }}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

TEST_F(BufferedFileTest, FailedSeekOnWriteBackKeepsTheBlockDirty) {
  BfCreate(f, "seek");
  const uint8_t byte = 1;
  BfWrite(f, &byte, 1);
  // 0 makes the very next platform seek fail, and -1 turns the failure off. A write-back seeks to
  // its block first, so it stops here before any byte is written.
  fake.seeks_until_failure = 0;
  BfSeek(f, 4096);
  EXPECT_EQ(f.Status, BfSeekFailed);
  EXPECT_TRUE(f.Dirty);
  EXPECT_EQ(fake.counts.writes, 0);
  // Once the platform seeks again, a flush gets the block out and clears the status.
  fake.seeks_until_failure = -1;
  BfFlush(f);
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(fake.Data("seek"), std::vector<uint8_t>{1});
  BfClose(f);
}

TEST_F(BufferedFileTest, FailedSeekOnEnteringABlockKeepsThePosition) {
  fake.Put("long", Pattern(10000));
  OpenExisting("long");
  BfSeek(f, 10);
  fake.seeks_until_failure = 0;
  // Block 0 is unchanged and needs no write-back, so the seek that fails is the one for loading
  // block 1, and no read follows it.
  BfSeek(f, 5000);
  EXPECT_EQ(f.Status, BfSeekFailed);
  EXPECT_EQ(fake.counts.reads, 0);
  EXPECT_EQ(BfPos(f), 10);
}

TEST_F(BufferedFileTest, ReadModeNeverWritesEvenToAWritableFile) {
  fake.Put("rw", Pattern(5000));
  BfOpen(f, "rw", BfModeRead);
  ASSERT_EQ(f.Status, BfOk);
  EXPECT_EQ(fake.counts.reading_opens, 1);
  const uint8_t mark = 0;
  BfWrite(f, &mark, 1);
  // The write changed only the window, so the refusal appears no earlier than here, when the
  // changed block has to go back.
  BfSeek(f, 4096);
  EXPECT_EQ(f.Status, BfShortWrite);
  BfClose(f);
  EXPECT_EQ(fake.counts.writes, 0);
  EXPECT_EQ(fake.Data("rw"), Pattern(5000));
}

TEST_F(BufferedFileTest, ReadOnlyFileOpensForReadingAndAWriteBackIsShort) {
  fake.Put("ro", Pattern(5000)).read_only = true;
  for (uint8_t mode : {BfModeOpen, BfModeOpenOrCreate}) {
    BfOpen(f, "ro", mode);
    ASSERT_EQ(f.Status, BfOk) << int{mode};
    // The file exists and can be read, so the open-or-create mode must not fall back to creating
    // it, which would replace the content.
    EXPECT_EQ(fake.counts.creates, 0);
    std::vector<uint8_t> got(5000);
    BfRead(f, got.data(), 5000);
    EXPECT_EQ(f.Status, BfOk);
    EXPECT_EQ(got, Pattern(5000));
    const uint8_t mark = 0;
    // The read left the position at 5000, so this byte lands in block 1, and the seek to 0 forces
    // that block to be written back.
    BfWrite(f, &mark, 1);
    EXPECT_EQ(f.Status, BfOk);  // still only in the window
    BfSeek(f, 0);
    EXPECT_EQ(f.Status, BfShortWrite);
    EXPECT_TRUE(f.Dirty);
    BfClose(f);
    // Closing tries the write-back once more and reports its failure too, yet the next open in the
    // loop starts with a good status.
    EXPECT_EQ(f.Status, BfShortWrite);
  }
  EXPECT_EQ(fake.Data("ro"), Pattern(5000));
  EXPECT_EQ(fake.counts.writes, 0);
}

TEST_F(BufferedFileTest, ReadOnlyFileIsNotReplacedByCreate) {
  fake.Put("ro", Pattern(10)).read_only = true;
  BfCreate(f, "ro");
  EXPECT_EQ(f.Status, BfOpenFailed);
  EXPECT_EQ(fake.Data("ro"), Pattern(10));
}

using BufferedFileDeathTest = BufferedFileTest;

// The run-time report goes to standard output; the death test matches standard error.
void StdoutToStderr() { dup2(2, 1); }

// A failed status must be dealt with before the next transfer, or the program ends with code 5.
// The three cases reach that state by a read past the data, a refused seek and a failed open. Each
// statement runs in a child process, so f is still unopened at the start of the next one.
TEST_F(BufferedFileDeathTest, ReadOrWriteAfterAFailureIsRunTimeErrorFive) {
  fake.Put("empty", {});
  uint8_t byte = 0;
  EXPECT_EXIT(
      {
        StdoutToStderr();
        BfOpen(f, "empty", BfModeOpen);
        BfRead(f, &byte, 1);  // past the data: status 3
        BfRead(f, &byte, 1);
      },
      ::testing::ExitedWithCode(5), "Runtime error 5 at [0-9A-F]+");
  EXPECT_EXIT(
      {
        StdoutToStderr();
        BfOpen(f, "empty", BfModeOpen);
        BfSeek(f, 9000);
        BfWrite(f, &byte, 1);
      },
      ::testing::ExitedWithCode(5), "Runtime error 5 at");
  EXPECT_EXIT(
      {
        StdoutToStderr();
        BfOpen(f, "missing", BfModeOpen);
        BfWrite(f, &byte, 1);
      },
      ::testing::ExitedWithCode(5), "Runtime error 5 at");
}

// Opening already loads block 0, so the failing read ends the program inside the open with code
// 100 instead of setting a status that the caller could test.
TEST_F(BufferedFileDeathTest, AHostReadFailureStopsTheProgram) {
  fake.Put("bad", Pattern(100));
  fake.fail_reads = true;
  EXPECT_EXIT(
      {
        StdoutToStderr();
        BfOpen(f, "bad", BfModeOpen);
      },
      ::testing::ExitedWithCode(100), "Runtime error 100 at");
}

}  // namespace
