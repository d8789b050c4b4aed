// The block window over the host's own files: read-only files, a full device, and
// positions at the edge of the signed 32-bit range.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bufile/buffered_file.h"
#include "support/test_support.h"

namespace {

TEST(BufferedFileReal, ReadOnlyFileOpensAndReadsAndAWriteBackIsShort) {
  TempDir dir;
  const std::string path = ReadOnlyFile(dir);
  if (path.empty()) GTEST_SKIP() << "no file here refuses write access";
  const std::vector<uint8_t> content = ReadWholeFile(path);
  ASSERT_FALSE(content.empty());
  BufferedFile f{};
  BfOpen(f, path.c_str(), BfModeOpen);
  ASSERT_EQ(f.Status, BfOk);
  std::vector<uint8_t> got(content.size());
  BfRead(f, got.data(), static_cast<uint16_t>(got.size()));
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(got, content);
  BfSeek(f, 0);
  const uint8_t mark = '?';
  BfWrite(f, &mark, 1);
  BfSeek(f, 4096);
  EXPECT_EQ(f.Status, BfShortWrite);
  BfClose(f);
  EXPECT_EQ(ReadWholeFile(path), content);
}

TEST(BufferedFileReal, AFullDeviceGivesStatusFiveInWriteAndClose) {
  TempDir dir;
  const std::string path = dir.File("out.xb");
  ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
  const std::vector<uint8_t> data(5000, 0x41);

  BufferedFile f{};
  BfCreate(f, path.c_str());
  ASSERT_EQ(f.Status, BfOk);
  BfWrite(f, data.data(), 5000);  // leaving block 0 writes it back
  EXPECT_EQ(f.Status, BfShortWrite);
  EXPECT_TRUE(f.Dirty);
  BfClose(f);

  BfCreate(f, path.c_str());
  ASSERT_EQ(f.Status, BfOk);
  BfWrite(f, data.data(), 10);
  EXPECT_EQ(f.Status, BfOk);
  BfClose(f);  // the only write-back happens here
  EXPECT_EQ(f.Status, BfShortWrite);
}

// A sparse file a little over 2 GiB: its bytes below 2^31 are reachable, a position
// past 2^31 - 1 is the run time's range check.
class BeyondTwoGiB : public ::testing::Test {
 protected:
  void SetUp() override {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (int64_t{1} << 31) + 10), 0);
    close(fd);
  }
  void OpenNearTheEnd() {
    BfOpen(f, path.c_str(), BfModeOpen);
    ASSERT_EQ(f.Status, BfOk);
    BfSeek(f, INT32_MAX - 9);
    ASSERT_EQ(f.Status, BfOk);
  }
  TempDir dir;
  std::string path = dir.File("huge.bin");
  BufferedFile f{};
};

TEST_F(BeyondTwoGiB, TheLastBytesBelowTheLimitReadAndWriteBack) {
  OpenNearTheEnd();
  uint8_t got[9] = {1};
  BfRead(f, got, 9);
  EXPECT_EQ(f.Status, BfOk);
  EXPECT_EQ(BfPos(f), INT32_MAX);
  EXPECT_EQ(got[0], 0);
  BfSeek(f, INT32_MAX - 1);
  const uint8_t mark = 0x5A;
  BfWrite(f, &mark, 1);
  BfSeek(f, 0);  // the last block goes back with the bytes below the limit only
  EXPECT_EQ(f.Status, BfOk);
  BfClose(f);
  int fd = open(path.c_str(), O_RDONLY);
  uint8_t byte = 0;
  ASSERT_EQ(pread(fd, &byte, 1, INT32_MAX - 1), 1);
  close(fd);
  EXPECT_EQ(byte, 0x5A);
}

TEST_F(BeyondTwoGiB, ATransferPastTheLimitIsRunTimeError201) {
  uint8_t bytes[16] = {};
  EXPECT_EXIT(
      {
        dup2(2, 1);
        OpenNearTheEnd();
        BfRead(f, bytes, 10);
      },
      ::testing::ExitedWithCode(201), "Runtime error 201 at");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        OpenNearTheEnd();
        BfWrite(f, bytes, 16);
      },
      ::testing::ExitedWithCode(201), "Runtime error 201 at");
}

}  // namespace
