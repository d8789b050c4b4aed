// The renderer run as a careless or hostile user would: standard streams closed, a
// reader that goes away, a name longer than the name text, a write-protected input, a
// FIFO, standard output onto the input, outputs that are links to a device or to a
// file, two inputs for one output, an output folder to be made. The input and every
// other file stay as they were, and a PNG reported done is the one an ordinary run
// writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run_checks.h"
#include "xb2png/xb2png_fixture.h"

namespace {

const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> bytes = XbinBytes(ArtPicture(80, 40, 16, 4, 9));
  return bytes;
}

void WritePicture(const TempDir& dir) { WriteWholeFile(dir.File("t.xb"), Picture()); }

const std::string Folder = DeepFolder(3);
const std::string LongName = Folder + NameOfLength("art", 300 - Folder.size());

std::vector<RunCase> Cases() {
  const std::string done = "t.xb -> t.png (640 x 640)";
  std::vector<RunCase> cases =
      StreamCases(WritePicture, {"t.xb", "t.png"}, {"t.png"}, done, "xb2png V1.");
  // clang-format off
  cases.insert(cases.end(), {
                                {"InputNameOfThreeHundredBytes",
                                 [](const TempDir& dir) {
                                   WriteFileMakingFolders(dir, LongName, Picture());
                                   WriteWholeFile(dir.File(LongName.substr(0, 255)), Picture());
                                 },
                                 {LongName, "t.png"},
                                 {},
                                 1,
                                 LongName + ": Error opening XBIN file " + LongName,
                                 false,
                                 {}},
                                {"WriteProtectedInput",
                                 [](const TempDir& dir) {
                                   WritePicture(dir);
                                   chmod(dir.File("t.xb").c_str(), 0444);
                                 },
                                 {"t.xb", "t.png"},
                                 {},
                                 0,
                                 done,
                                 false,
                                 {"t.png"}},
                                {"InputIsAFifo",
                                 [](const TempDir& dir) { mkfifo(dir.File("t.xb").c_str(), 0644); },
                                 {"t.xb", "t.png"},
                                 {},
                                 1,
                                 "t.xb: Error opening XBIN file t.xb",
                                 false,
                                 {}},
                            });
  cases.insert(cases.end(), {
      // Standard output closed is no place for the PNG: nothing to write it into.
      {"StandardOutputClosedForThePng", WritePicture, {"t.xb", "-"}, ClosedStreams({1}), 2,
       "t.xb: Error writing standard output: Bad file descriptor", true, {}},
      // A device is written as it is, and never removed when it fails.
      {"OutputIsALinkToAFullDevice",
       [](const TempDir& dir) {
         WritePicture(dir);
         std::filesystem::create_symlink("/dev/full", dir.File("full.png"));
       },
       {"t.xb", "full.png"}, {}, 2, "t.xb: Error writing full.png: No space left on device",
       false, {}},
      {"OutputIsALinkToDevNull",
       [](const TempDir& dir) {
         WritePicture(dir);
         std::filesystem::create_symlink("/dev/null", dir.File("null.png"));
       },
       {"t.xb", "null.png"}, {}, 0, "t.xb -> null.png (640 x 640)", false, {}},
      // The link is replaced, as a move replaces it; the file it named stays.
      {"OutputIsALinkToAFile",
       [](const TempDir& dir) {
         WritePicture(dir);
         WriteWholeFile(dir.File("old.png"), {'o', 'l', 'd'});
         std::filesystem::create_symlink("old.png", dir.File("link.png"));
       },
       {"t.xb", "link.png"}, {}, 0, "t.xb -> link.png (640 x 640)", false, {"link.png"}},
      {"TwoInputsForOneOutput",
       [](const TempDir& dir) {
         WriteFileMakingFolders(dir, "a/x.xb", Picture());
         WriteFileMakingFolders(dir, "b/x.xb", Picture());
         std::filesystem::create_directory(dir.File("out"));
       },
       {"-o", "out", "a/x.xb", "b/x.xb"}, {}, 1,
       "a/x.xb and b/x.xb would both be rendered into out/x.xb.png", true, {}},
      {"OutputFolderMadeWithItsParents", WritePicture, {"-o", "new/deeper", "t.xb"}, {}, 0,
       "t.xb -> new/deeper/t.xb.png (640 x 640)", false, {"new"}},
      // Under a file no folder can be made: the run stops before it starts.
      {"OutputFolderThatCannotBeMade",
       [](const TempDir& dir) {
         WritePicture(dir);
         WriteWholeFile(dir.File("plain"), {'p'});
       },
       {"-o", "plain/sub", "t.xb"}, {}, 1, "Cannot write PNG images into plain/sub: Not a directory",
       true, {}},
  });
  // clang-format on
  return cases;
}

// The PNGs a run made under `output`: the file itself, or those in the folder.
std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& output) {
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(output))) return {output};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(output)) {
    if (!entry.is_directory()) files.push_back(entry.path());
  }
  return files;
}

TEST(Xb2pngStreamsNamesLinks, NothingIsLostAndEveryPngReportedDoneIsWhole) {
  TempDir reference_dir;
  WritePicture(reference_dir);
  ASSERT_EQ(RunXb2png(reference_dir, {"t.xb", "t.png"}).exit_code, 0);
  const std::vector<uint8_t> reference = ReadWholeFile(reference_dir.File("t.png"));
  for (const RunCase& test : Cases()) {
    SCOPED_TRACE(test.label);
    TempDir dir;
    const RunResult run = RunAndCheck(XB_XB2PNG_BIN, test, dir);
    if (test.exit_code != 0 || run.exit_code != 0) continue;
    for (const std::string& output : test.outputs) {
      const std::vector<std::filesystem::path> files = FilesUnder(dir.File(output));
      EXPECT_EQ(files.size(), 1u) << output;
      for (const std::filesystem::path& file : files) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)))
            << file;
        EXPECT_TRUE(ReadWholeFile(file) == reference)
            << file << ": not what an ordinary run writes";
      }
    }
  }
}

// A FIFO takes the PNG as it is made, and stays when its reader goes away early.
TEST(Xb2pngStreamsNamesLinks, AFifoIsWrittenInPlaceAndNeverRemoved) {
  TempDir dir;
  // Noise: a PNG well over the FIFO's capacity, still being written when the reader goes.
  WriteWholeFile(dir.File("t.xb"), XbinBytes(ArtPicture(300, 100, 16, 0, 5)));
  ASSERT_EQ(RunXb2png(dir, {"t.xb", "whole.png"}).exit_code, 0);
  const std::vector<uint8_t> whole = ReadWholeFile(dir.File("whole.png"));
  ASSERT_GT(whole.size(), 200000u);
  ASSERT_EQ(mkfifo(dir.File("fifo.png").c_str(), 0644), 0);
  for (const size_t read_limit : {whole.size() + 1, size_t{10}}) {
    SCOPED_TRACE(read_limit);
    std::vector<uint8_t> got;
    std::thread reader([&] {
      const int fd = open(dir.File("fifo.png").c_str(), O_RDONLY);
      uint8_t buffer[4096];
      ssize_t n = 0;
      while (got.size() < read_limit && (n = read(fd, buffer, sizeof buffer)) > 0) {
        got.insert(got.end(), buffer, buffer + n);
      }
      close(fd);
    });
    const RunResult run = RunXb2png(dir, {"t.xb", "fifo.png"});
    reader.join();
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo.png")));
    if (read_limit > whole.size()) {
      EXPECT_EQ(run.exit_code, 0) << run.out;
      EXPECT_TRUE(got == whole);
    } else {
      EXPECT_EQ(run.exit_code, 2) << run.out;
      EXPECT_NE(run.out.find("t.xb: Error writing fifo.png: Broken pipe"), std::string::npos)
          << run.out;
    }
  }
}

// Two runs at once into one output: whichever renames last wins, and the PNG is all of
// its picture, never a mix of the two. Noise deflates slowly at the best level, and how
// well is nothing to this test: --fast.
TEST(Xb2pngStreamsNamesLinks, TwoRunsIntoOneOutputLeaveOneWholePng) {
  TempDir dir;
  WriteWholeFile(dir.File("a.xb"), XbinBytes(ArtPicture(600, 200, 16, 0, 1)));
  WriteWholeFile(dir.File("b.xb"), XbinBytes(ArtPicture(600, 200, 16, 0, 2)));
  ASSERT_EQ(RunXb2png(dir, {"--fast", "a.xb", "a.png"}).exit_code, 0);
  ASSERT_EQ(RunXb2png(dir, {"--fast", "b.xb", "b.png"}).exit_code, 0);
  const std::vector<uint8_t> a = ReadWholeFile(dir.File("a.png"));
  const std::vector<uint8_t> b = ReadWholeFile(dir.File("b.png"));
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    RunResult first;
    std::thread other([&] { first = RunXb2png(dir, {"--fast", "a.xb", "out.png"}); });
    const RunResult second = RunXb2png(dir, {"--fast", "b.xb", "out.png"});
    other.join();
    EXPECT_EQ(first.exit_code, 0) << first.out;
    EXPECT_EQ(second.exit_code, 0) << second.out;
    const std::vector<uint8_t> out = ReadWholeFile(dir.File("out.png"));
    EXPECT_TRUE(out == a || out == b) << "a mix of the two runs";
  }
}

}  // namespace
