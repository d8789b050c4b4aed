// What goes wrong: invalid XBINs stop with the viewer's own message and exit code 1 and
// nothing written; write faults stop with exit code 2 and leave no partial PNG; the
// input is never written over; unreadable inputs; and several inputs in one call.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

#include "xb2png/xb2png_fixture.h"
#include "xbin/xbin_format.h"

namespace {

// Compared whole as the first line of the program's messages, so a change to the program's banner
// fails these tests until this copy and the one in memory_test.cpp follow.
constexpr const char* Banner = "xb2png V1.00.  XBIN, ADF, BIN and ANSI pictures as PNG images";

// 80 cells by 4 lines with a 16-line font: at 8 dots a cell it renders as 640 x 64, the size the
// later tests expect, and its 4 lines set the bound for the --lines check.
TestPicture Valid() { return ArtPicture(80, 4, 16, CompressFlag, 1); }

// Damages one byte of an otherwise valid file, so that byte alone can be the reason for a refusal.
// The offsets used follow the XBIN header: 0 to 3 the ID, 4 the end-of-file mark, 5 and 6 the
// width, 7 and 8 the height, 9 the font size, 10 the flags.
std::vector<uint8_t> WithHeaderByte(size_t at, uint8_t value) {
  std::vector<uint8_t> bytes = XbinBytes(Valid());
  bytes[at] = value;
  return bytes;
}

// Drops bytes from the end, so it shortens whichever block comes last in the file. count must not
// exceed the size, as the unsigned subtraction would wrap.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t count) {
  bytes.resize(bytes.size() - count);
  return bytes;
}

struct InvalidCase {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<InvalidCase> InvalidCases() {
  TestPicture palette = ArtPicture(8, 2, 16, PaletteFlag, 1);
  // The green value of colour 3, at index 10; XBIN palette values have six bits, so 64 is the
  // first one out of range.
  palette.palette[3 * 3 + 1] = 64;
  TestPicture font = ArtPicture(8, 2, 14, FontFlag | Chars512Flag, 1);
  TestPicture across = Valid();
  // In XBIN compression the top two bits choose the kind of run and the low six hold its length
  // less one. 0xFF repeats a character and attribute 63 + 1 times, 0xD0 does so 16 + 1 times: 81
  // cells, one past the 80 of the line.
  const std::vector<uint8_t> line_of_81 = {0xFF, 'a', 7, 0xD0, 'b', 7};  // 64 + 17 cells
  across.image.clear();
  for (int line = 0; line < 4; ++line) {
    across.image.insert(across.image.end(), line_of_81.begin(), line_of_81.end());
  }
  // Without compression the header alone fixes the image size, 80 * 4 * 2 = 640 bytes, so one byte
  // less is already too little.
  TestPicture uncompressed = ArtPicture(80, 4, 16, 0, 1);
  // The short palette and short font cases use a picture of 0 by 0 cells: with no image data
  // behind it, that block ends the file and loses the byte that Cut takes.
  return {
      {"LowerCaseId", WithHeaderByte(0, 'x')},
      {"NoEndOfFileMark", WithHeaderByte(4, 0)},
      {"WidthWithoutHeight", WithHeaderByte(7, 0)},
      {"DefaultFontOfEightLines", WithHeaderByte(9, 8)},
      {"DefaultFontOf512Characters", WithHeaderByte(10, CompressFlag | Chars512Flag)},
      {"FontsizeAbove32",
       [] {
         TestPicture p = ArtPicture(8, 2, 16, FontFlag, 1);
         // Changed after the picture is made at 16 lines; 33 is one more than XBIN allows.
         p.fontsize = 33;
         return XbinBytes(p);
       }()},
      {"ShortHeader", std::vector<uint8_t>{'X', 'B', 'I', 'N', 26, 80}},
      {"PaletteValue", XbinBytes(palette)},
      {"ShortPalette", Cut(XbinBytes(ArtPicture(0, 0, 16, PaletteFlag, 1)), 1)},
      {"ShortFont", Cut(XbinBytes(ArtPicture(0, 0, 14, FontFlag | Chars512Flag, 1)), 1)},
      {"OutOfData", Cut(XbinBytes(Valid()), 1)},
      {"AcrossLineBoundary", XbinBytes(across)},
      {"InsufficientImageData", Cut(XbinBytes(uncompressed), 1)},
  };
}

// The message after the viewer's abort line.
std::string ViewerMessage(const std::string& out) {
  const std::string abort = "Vistrel V1.00.  Execution aborted.\n\n";
  const size_t at = out.find(abort);
  // Ends up in the expected text, so a viewer that stopped without its abort line shows as a
  // readable mismatch.
  if (at == std::string::npos) return "(no fatal error)";
  const size_t start = at + abort.size();
  // If no newline follows, the count becomes huge and substr stops at the end of the text.
  return out.substr(start, out.find('\n', start) - start);
}

TEST(InvalidXbin, StopsWithTheViewersMessageAndWritesNothing) {
  // The viewer runs first on the same file and its message becomes the expected one, so no message
  // text is kept here. A fresh folder for each case keeps one case's output from being taken for
  // another's.
  for (const InvalidCase& c : InvalidCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteWholeFile(dir.File("t.xb"), c.bytes);
    const RunResult view = RunVistrel(dir, {"t.xb"});
    ASSERT_EQ(view.exit_code, 1) << view.out;
    const RunResult render = RunXb2png(dir, {"t.xb"});
    EXPECT_EQ(render.exit_code, 1);
    EXPECT_EQ(SplitLines(render.out),
              (std::vector<std::string>{Banner, "t.xb: " + ViewerMessage(view.out)}));
    EXPECT_FALSE(FileExists(dir.File("t.xb.png")));
  }
}

TEST(InvalidXbin, ReservedFlagsAreAcceptedAsByTheViewer) {
  TempDir dir;
  // 0x20 is bit 5, the lowest of the flag bits that XBIN reserves.
  WriteWholeFile(dir.File("t.xb"), WithHeaderByte(10, CompressFlag | 0x20));
  const RunResult render = RunXb2png(dir, {"t.xb"});
  EXPECT_EQ(render.exit_code, 0) << render.out;
  EXPECT_EQ(ReadRender(dir.File("t.xb.png")).width, 640);
}

// A picture whose PNG is well over 100 KB: noise compresses poorly (and, at the best
// level, slowly: the runs here take --fast).
void WriteLargePicture(const TempDir& dir) {
  WriteWholeFile(dir.File("t.xb"), XbinBytes(ArtPicture(300, 100, 16, CompressFlag, 5)));
}

TEST(WriteFault, FileSizeLimitStopsWithExitCode2AndNoPartialPng) {
  TempDir dir;
  WriteLargePicture(dir);
  const RunResult whole = RunXb2png(dir, {"--fast", "t.xb", "whole.png"});
  ASSERT_EQ(whole.exit_code, 0);
  // The limits below go up to 90000, so a PNG larger than this is sure to reach each of them.
  ASSERT_GT(std::filesystem::file_size(dir.File("whole.png")), 100000u);
  for (const std::string jobs : {"--jobs=1", "--jobs=4"}) {
    // The limits fall at different depths: 1 inside the 8-byte PNG signature, 60 beyond the header
    // chunk, which ends at byte 33, and the others further into the file.
    for (const int64_t limit : {1, 60, 5000, 90000}) {
      SCOPED_TRACE(jobs + " limit " + std::to_string(limit));
      RunOptions options;
      options.file_size_limit = limit;
      const RunResult run = RunXb2png(dir, {"--fast", jobs, "t.xb", "out.png"}, options);
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_EQ(SplitLines(run.out),
                (std::vector<std::string>{Banner, "t.xb: Error writing out.png: File too large"}));
      EXPECT_FALSE(FileExists(dir.File("out.png")));
    }
  }
}

TEST(WriteFault, FullFileSystemStopsWithExitCode2AndNoPartialPng) {
  TempDir dir;
  WriteLargePicture(dir);
  std::filesystem::create_directory(dir.File("small"));
  // Mounting needs privileges that an ordinary test run lacks, hence the skip. 64k is less than
  // the picture's PNG takes, so the file system fills up during the write.
  if (mount("none", dir.File("small").c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  }
  for (const std::string jobs : {"--jobs=1", "--jobs=4"}) {
    const RunResult run = RunXb2png(dir, {"--fast", jobs, "t.xb", "small/out.png"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(SplitLines(run.out),
              (std::vector<std::string>{
                  Banner, "t.xb: Error writing small/out.png: No space left on device"}));
    EXPECT_FALSE(FileExists(dir.File("small/out.png")));
  }
  // The checks in the loop are EXPECT_ ones, which do not return; an ASSERT_ there could leave the
  // test early with the tmpfs still mounted.
  umount(dir.File("small").c_str());
}

TEST(WriteFault, TheInputIsNeverWrittenOver) {
  TempDir dir;
  const std::vector<uint8_t> bytes = XbinBytes(Valid());
  WriteWholeFile(dir.File("t.xb"), bytes);
  std::filesystem::create_symlink("t.xb", dir.File("link.png"));
  std::filesystem::create_hard_link(dir.File("t.xb"), dir.File("hard.png"));
  // Only the first name equals the input's as text. The others reach the same file by another
  // path, a symbolic link and a hard link, so comparing names would not be enough to protect it.
  for (const std::string output : {"t.xb", "./t.xb", "link.png", "hard.png"}) {
    const RunResult run = RunXb2png(dir, {"t.xb", output});
    EXPECT_EQ(run.exit_code, 2) << output;
    EXPECT_EQ(
        SplitLines(run.out),
        (std::vector<std::string>{Banner, "t.xb: Error creating " + output + ": it is the input"}));
    EXPECT_TRUE(ReadWholeFile(dir.File("t.xb")) == bytes) << output;
  }
}

TEST(UnreadableInput, NamesTheFileWithExitCode1) {
  TempDir dir;
  // Linux lets a folder be opened for reading and fails only at the read, yet the message expected
  // is the one for a file that cannot be opened.
  std::filesystem::create_directory(dir.File("folder.xb"));
  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {"missing.xb", "Error opening XBIN file missing.xb"},
      {"folder.xb", "Error opening XBIN file folder.xb"},
      {"missing.adf", "Error opening ADF file missing.adf"},
      {"missing.BIN", "Error opening BIN file missing.BIN"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunXb2png(dir, {c.name, "out.png"});
    EXPECT_EQ(run.exit_code, 1) << c.name;
    EXPECT_EQ(SplitLines(run.out), (std::vector<std::string>{Banner, c.name + ": " + c.message}));
    EXPECT_FALSE(FileExists(dir.File("out.png")));
  }
}

TEST(SeveralInputs, ALineEachIntoTheFolderAndTheWorstExitCode) {
  TempDir dir;
  WriteWholeFile(dir.File("a.xb"), XbinBytes(Valid()));
  WriteWholeFile(dir.File("bad.xb"), WithHeaderByte(0, 'x'));
  std::filesystem::create_directory(dir.File("out"));
  const RunResult run = RunXb2png(dir, {"-o", "out", "a.xb", "bad.xb", "missing.bin"});
  // One input renders and two fail with 1, so a success does not hide the failures beside it.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(SplitLines(run.out),
            (std::vector<std::string>{Banner, "a.xb -> out/a.xb.png (640 x 64)",
                                      "bad.xb: File is not an eXtended BIN",
                                      "missing.bin: Error opening BIN file missing.bin"}));
  EXPECT_EQ(ReadRender(dir.File("out/a.xb.png")).height, 64);
  EXPECT_FALSE(FileExists(dir.File("out/bad.xb.png")));

  // A missing folder is made.
  const RunResult no_folder = RunXb2png(dir, {"-o", "nowhere", "a.xb", "bad.xb"});
  EXPECT_EQ(no_folder.exit_code, 1);
  EXPECT_EQ(ReadRender(dir.File("nowhere/a.xb.png")).height, 64);
}

// Past the 31-bit positions, as a sparse file of any kind: named with the limit, and the
// rest of the batch rendered.
TEST(SeveralInputs, OneOverTwoGibIsNamedWithTheLimitAndTheOthersRendered) {
  TempDir dir;
  WriteWholeFile(dir.File("a.xb"), XbinBytes(Valid()));
  for (const std::string big : {"big.xb", "big.bin", "big.ans"}) {
    SCOPED_TRACE(big);
    WriteWholeFile(dir.File(big), XbinBytes(Valid()));
    std::error_code failed;
    // 3 << 30 is 3221225472, above the limit of 2147483647; the uintmax_t keeps the shift from
    // overflowing an int. The added length reads as zeros and takes no disk space where sparse
    // files are supported.
    std::filesystem::resize_file(dir.File(big), uintmax_t{3} << 30, failed);
    if (failed) GTEST_SKIP() << "no sparse file of 3 GiB here";
    // The oversized file comes first, so the line for a.xb shows that the batch went on after it.
    const RunResult run = RunXb2png(dir, {"-o", "out", big, "a.xb"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(SplitLines(run.out),
              (std::vector<std::string>{Banner,
                                        big + ": File larger than 2147483647 bytes (2 GiB): " + big,
                                        "a.xb -> out/a.xb.png (640 x 64)"}));
    EXPECT_FALSE(FileExists(dir.File("out/" + big + ".png")));
    std::filesystem::remove(dir.File(big));
  }
}

TEST(StandardOutput, ThePngThereAndTheMessagesOnStandardError) {
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"), XbinBytes(Valid()));
  // With the PNG on standard output, a message there would corrupt the image, so the banner and
  // result line are looked for in err.
  const RunResult piped = RunXb2png(dir, {"t.xb", "-"});
  ASSERT_EQ(piped.exit_code, 0);
  EXPECT_EQ(SplitLines(piped.err),
            (std::vector<std::string>{Banner, "t.xb -> standard output (640 x 64)"}));
  WriteWholeFile(dir.File("piped.png"), std::vector<uint8_t>(piped.out.begin(), piped.out.end()));
  ASSERT_EQ(RunXb2png(dir, {"t.xb"}).exit_code, 0);
  EXPECT_TRUE(ReadRender(dir.File("piped.png")).rgb == ReadRender(dir.File("t.xb.png")).rgb);
}

}  // namespace

namespace {

TEST(CommandLine, RefusedWithExitCode1AndNothingWritten) {
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"), XbinBytes(Valid()));
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"t.xb", "a.png", "b.png"},
      {"--scale=17", "t.xb"},
      {"--scale=0", "t.xb"},
      {"--dots=7", "t.xb"},
      {"--lines=5", "t.xb"},
      {"--lines=0:0", "t.xb"},
      {"--format=ansi", "t.xb"},
      {"--ice=1", "t.xb"},
      {"--display=none", "t.xb"},
      {"-o"},
      {"-o", "."},
  };
  for (const auto& args : refused) {
    const RunResult run = RunXb2png(dir, args);
    // The first list is empty, and args[0] would then be out of bounds.
    EXPECT_EQ(run.exit_code, 1) << (args.empty() ? "" : args[0]);
    EXPECT_FALSE(FileExists(dir.File("t.xb.png")));
  }
  const RunResult outside = RunXb2png(dir, {"--lines=3:2", "t.xb"});
  EXPECT_EQ(outside.exit_code, 1);
  EXPECT_EQ(
      SplitLines(outside.out),
      (std::vector<std::string>{Banner, "t.xb: Lines 3:2 lie outside the picture's 4 lines"}));
  const RunResult help = RunXb2png(dir, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* option : {"--blink-hidden", "--lines=FIRST:COUNT", "--heap=BYTES"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
