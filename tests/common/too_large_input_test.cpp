// An input larger than the programs' 31-bit positions reach, as a sparse file: every
// program names the file and the limit in one message, exits 1, writes nothing for it,
// and a run over many files goes on to the next.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_checks.h"
#include "support/test_support.h"
#include "viewer/xbin_fixture.h"

namespace {

constexpr int64_t BigSize = int64_t{3} << 30;

// A sparse file of BigSize bytes that starts as an XBIN header would, or "" when this
// file system cannot hold one.
std::string BigFile(const TempDir& dir, const std::string& name) {
  const std::string path = dir.File(name);
  const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fd < 0) return {};
  const char header[] = "XBIN\x1a\x50\x00\x19\x00\x10\x00";
  const bool made =
      write(fd, header, sizeof header - 1) == sizeof header - 1 && ftruncate(fd, BigSize) == 0;
  close(fd);
  return made ? path : std::string();
}

void WriteSmallInputs(const TempDir& dir) {
  TestPicture picture;
  picture.width = 1;
  picture.height = 1;
  picture.image = {'A', 7};
  WriteWholeFile(dir.File("t.xb"), XbinBytes(picture));
  WriteWholeFile(dir.File("art.ans"), {'H', 'i'});
  std::filesystem::create_directory(dir.File("out"));
}

TEST(TooLargeInput, NamedWithTheLimitExit1AndTheNextFileOfARunTaken) {
  TempDir big_dir;  // apart from the runs' folder, whose files the checks read whole
  const std::string big = BigFile(big_dir, "big.xb");
  const std::string big_tile = BigFile(big_dir, "big00.BIN");
  if (big.empty() || big_tile.empty()) GTEST_SKIP() << "no sparse file of 3 GiB here";
  struct Run {
    const char* program;
    std::string named;  // the file the message names
    std::vector<std::string> arguments;
    std::string says;                  // besides the message
    std::vector<std::string> outputs;  // what the run may write
  };
  const std::vector<Run> runs = {
      {XB_QUILTOR_BIN, big_tile, {big_dir.File("big")}, "", {}},
      {XB_VISTREL_BIN, big, {"--display=none", big}, "", {}},
      {XB_VISTREL_BIN, big, {"--display=none", "--format=adf", big}, "", {}},
      {XB_VISTREL_BIN, big, {"--display=none", "--format=ans", "--sauce", big}, "", {}},
      {XB_VISTREL_BIN, big, {"--check", big, "t.xb"}, "t.xb: ok 1x1 -\n", {}},
      {XB_VISTREL_BIN,
       big,
       {"--check", "--json", big, "t.xb"},
       "{\"file\":\"t.xb\",\"ok\":true",
       {}},
      {XB_VISTREL_BIN, big, {"--check", "--format=bin", big, "art.ans"}, "art.ans: ok", {}},
      {XB_MORPHAN_BIN, big, {big, "new.xb"}, "", {}},
      {XB_ANS2XB_BIN, big, {"-o", "out", big, "art.ans"}, "art.ans -> out/art.xb", {"out"}},
  };
  for (const Run& run : runs) {
    RunCase test;
    test.label = std::string(run.program) + " " + run.arguments.front();
    test.setup = WriteSmallInputs;
    test.arguments = run.arguments;
    test.exit_code = 1;
    test.message = "File larger than 2147483647 bytes (2 GiB): " + run.named;
    test.outputs = run.outputs;
    SCOPED_TRACE(test.label + " " + run.arguments.back());
    TempDir dir;
    const RunResult result = RunAndCheck(run.program, test, dir);
    EXPECT_NE(result.out.find(run.says), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Runtime error"), std::string::npos) << result.out;
  }
  EXPECT_EQ(std::filesystem::file_size(big), static_cast<uintmax_t>(BigSize));
}

}  // namespace
