// --format=ans|bin|adf: a file of another kind shown as the XBIN it converts into. Its
// screens are the screens of the XBIN the converters write of it, its faults are the
// viewer's fatal errors, its temporary XBIN is gone after every run, and without the
// option the viewer is as strict as ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "morphan/morphan_fixture.h"
#include "support/corpus.h"
#include "viewer/xbin_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The iterator pair copies the string by its length, so escape bytes and other control bytes
// arrive in the file unchanged.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The viewer headless in `dir`, its temporary files in `temporary`.
RunResult RunViewer(const TempDir& dir, const TempDir& temporary,
                    const std::vector<std::string>& args) {
  std::vector<std::string> argv = {XB_VISTREL_BIN, "--display=none"};
  argv.insert(argv.end(), args.begin(), args.end());
  RunOptions options;
  options.cwd = dir.path;
  // The temporary folder is kept apart from the working directory that holds the input, so after a
  // run Empty(temporary) sees nothing but what the viewer itself left behind.
  options.env = {"TMPDIR=" + temporary.path};
  return RunProgram(argv, options);
}

bool Empty(const TempDir& folder) { return std::filesystem::is_empty(folder.path); }

// One unusable input: the value given to --format, the file's bytes, and the message expected
// right after the viewer's abort banner.
struct FaultCase {
  const char* label;
  std::string format;
  Bytes file;
  std::string message;
};

TEST(FormatOption, FaultsAreTheViewersFatalErrorsAndLeaveNothing) {
  // In the third case the escape is byte 0, the bracket 1, the nine digits 2 to 10 and the B 11,
  // so byte 12 is the '!'. The fault is expected at the character drawn after the move, not at the
  // move itself.
  const std::vector<FaultCase> cases = {
      {"a PNG as ANSI", "ans", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13},
       "Not text art: a PNG image (its signature at byte 0)"},
      {"NULs as ANSI", "ans", Bytes(64, 0), "Not text art: NUL bytes at byte 0"},
      {"a move a billion lines down", "ans", Text("\x1b[999999999B!"),
       "The picture is taller than an XBIN holds, 65535 lines (byte 12)"},
      {"an ADF too short", "adf", Text("short"), "ADF file too short for SAUCE info"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir, temporary;
    WriteWholeFile(dir.File("in"), c.file);
    const RunResult run = RunViewer(dir, temporary, {"--format=" + c.format, "in"});
    EXPECT_EQ(run.exit_code, 1);
    // The banner, a blank line, the message and its newline are matched as one string, so text
    // added before or after the message fails the case.
    EXPECT_NE(run.out.find("Vistrel V1.00.  Execution aborted.\n\n" + c.message + "\n"),
              std::string::npos)
        << run.out;
    // A conversion that stops half-way must clean up as well as one that succeeds.
    EXPECT_TRUE(Empty(temporary));
  }
  TempDir dir, temporary;
  const RunResult missing = RunViewer(dir, temporary, {"--format=ans", "missing.ans"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.out.find("Error opening ANSI file missing.ans"), std::string::npos);
  // A temporary folder that cannot take the XBIN.
  WriteWholeFile(dir.File("art.ans"), Text("art"));
  // The arguments are built by hand because RunViewer points TMPDIR at a folder that works. Here
  // TMPDIR names the regular file art.ans, and nothing can be created below a regular file,
  // whatever rights the user running the test has.
  std::vector<std::string> argv = {XB_VISTREL_BIN, "--display=none", "--format=ans", "art.ans"};
  RunOptions options;
  options.cwd = dir.path;
  options.env = {"TMPDIR=" + dir.File("art.ans")};
  const RunResult unwritable = RunProgram(argv, options);
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_NE(unwritable.out.find("Error creating a temporary XBIN in " + dir.File("art.ans")),
            std::string::npos);
}

TEST(FormatOption, WithoutItOtherKindsAreRefusedAsBefore) {
  TempDir dir, temporary;
  WriteWholeFile(dir.File("art.ans"), Text("\x1b[1;31mRED, but not an XBIN"));
  const RunResult run = RunViewer(dir, temporary, {"art.ans"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("File is not an eXtended BIN"), std::string::npos);
  // The refusal must come from reading the file as an XBIN: this word would show that a conversion
  // was tried without the option.
  EXPECT_EQ(run.out.find("Converting"), std::string::npos);
}

// The snapshots of the whole picture (X) and the bare image (I): the screens after the
// first and third key waits (the report and menu screens name the file, so they differ).
std::vector<RgbImage> PictureScreens(const TempDir& dir, const TempDir& temporary,
                                     std::vector<std::string> args) {
  const std::string shots = dir.File("shots");
  // A test calls this twice with the same `dir`. Screens left from the first run would be counted
  // with those of the second.
  std::filesystem::remove_all(shots);
  // The options go in front of the caller's arguments, so the file name stays last.
  args.insert(args.begin(), {"--keys=x,esc,i,esc", "--snapshot=" + shots});
  const RunResult run = RunViewer(dir, temporary, args);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  const std::vector<RgbImage> screens = Snapshots(shots);
  // Four keys give five screens. Number 1 is the picture under X and number 3 the image under I;
  // 0, 2 and 4 are taken outside those two views.
  if (screens.size() != 5) {
    // An ASSERT cannot be used in a function that returns a value. The failure is recorded and the
    // empty result then stops ExpectSameScreens at its size check, before it indexes anything.
    ADD_FAILURE() << screens.size() << " screens";
    return {};
  }
  return {screens[1], screens[3]};
}

void ExpectSameScreens(const std::vector<RgbImage>& converted,
                       const std::vector<RgbImage>& written) {
  ASSERT_EQ(converted.size(), 2u);
  ASSERT_EQ(written.size(), 2u);
  for (size_t i = 0; i < converted.size(); ++i) {
    // The same pixel bytes could be laid out in rows of another width, so the width is compared as
    // well.
    EXPECT_EQ(converted[i].width, written[i].width) << "screen " << i;
    EXPECT_TRUE(converted[i].rgb == written[i].rgb) << "screen " << i;
  }
}

TEST(FormatOption, AnsiShowsAsTheXbinTheConverterWrites) {
  TempDir dir, temporary;
  // Colours, a bright background under iCE, a 24-bit colour, a move and a clear.
  WriteWholeFile(
      dir.File("art.ans"),
      Text("\x1b[?33h\x1b[1;33;45mHello\x1b[5;44m iCE\x1b[0m\r\n\x1b[38;2;200;100;50m24-bit"
           "\x1b[2;40H\x1b[41m\x1b[K\r\n\xdb\xb2\xb1\xb0" +
           std::string(30, '\n') + "\x1b[1;36mThe screen is full."));
  const RunResult converted = RunViewer(dir, temporary, {"--format=ans", "art.ans"});
  ASSERT_EQ(converted.exit_code, 0) << converted.out;
  // The opening line must name the user's file, not the temporary XBIN that is really read.
  EXPECT_NE(converted.out.find("Converting ANSI (art.ans)...\nOpening XBIN (art.ans)..."),
            std::string::npos);
  EXPECT_NE(converted.out.find("XBIN checks out ok..."), std::string::npos);
  EXPECT_TRUE(Empty(temporary));

  RunOptions in_dir;
  in_dir.cwd = dir.path;
  // The converter program writes the reference XBIN from the same input, to be viewed without
  // --format.
  const RunResult written = RunProgram({XB_ANS2XB_BIN, "art.ans", "art.xb"}, in_dir);
  ASSERT_EQ(written.exit_code, 0) << written.out;
  // Both calls use the same snapshot folder, and C++ does not fix which argument is evaluated
  // first. Either order works, since each call empties the folder and returns its screens in
  // memory.
  ExpectSameScreens(PictureScreens(dir, temporary, {"--format=ans", "art.ans"}),
                    PictureScreens(dir, temporary, {"art.xb"}));
  EXPECT_TRUE(Empty(temporary));
}

TEST(FormatOption, AdfShowsAsTheXbinTheConverterWrites) {
  TempDir dir, temporary;
  WriteWholeFile(dir.File("art.adf"), MakeAdf(30, 0, 7));
  ASSERT_EQ(RunMorphan(dir, {"art.adf", "art.xb"}).exit_code, 0);
  ExpectSameScreens(PictureScreens(dir, temporary, {"--format=adf", "art.adf"}),
                    PictureScreens(dir, temporary, {"art.xb"}));
  EXPECT_TRUE(Empty(temporary));
}

TEST(FormatOption, BinShowsItsCellsAtItsWidth) {
  TempDir dir, temporary;
  // Two lines of 160 cells: a record of binary text 160 wide.
  Bytes bin;
  for (int line = 0; line < 2; ++line) {
    const Bytes cells = PatternLine(line, 160);
    bin.insert(bin.end(), cells.begin(), cells.end());
  }
  // File type 80 stands for half the width: 80 * 2 = 160 cells. The recorded size is read before
  // the record is appended, so it covers the cells alone: 2 lines * 160 cells * 2 bytes = 640.
  AppendSauce(
      bin, {.recorded_size = static_cast<uint32_t>(bin.size()), .data_type = 5, .file_type = 80});
  WriteWholeFile(dir.File("art.bin"), bin);
  const RunResult run = RunViewer(dir, temporary, {"--check", "--format=bin", "art.bin"});
  EXPECT_EQ(run.exit_code, 0);
  // The whole output is compared: --check prints one line under the name of the source file, and
  // nothing about the conversion.
  EXPECT_EQ(run.out, "art.bin: ok 160x2 compress\n");
}

TEST(FormatOption, EveryCorpusAnsiFileChecksOut) {
  XB_SKIP_WITHOUT_CORPUS();
  std::vector<std::string> args = {"--check", "--format=ans"};
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/ans")) {
    args.push_back(entry.path().string());
  }
  TempDir dir, temporary;
  const RunResult run = RunViewer(dir, temporary, args);
  EXPECT_EQ(run.exit_code, 0);
  const std::vector<std::string> lines = SplitLines(run.out);
  // Two of the arguments are options, the rest files, so this asks for exactly one line a file.
  EXPECT_EQ(lines.size(), args.size() - 2);
  for (const std::string& line : lines) EXPECT_NE(line.find(": ok "), std::string::npos) << line;
}

}  // namespace
