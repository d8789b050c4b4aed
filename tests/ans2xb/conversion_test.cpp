// What a conversion makes: the cells the art draws, the output's default name, the
// width from the art's record or the command line, the record carried behind the XBIN,
// the notes on colours and fonts, several inputs into a folder, and the command line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ans2xb/ans2xb_fixture.h"
#include "support/run_checks.h"
#include "support/xbin_reference.h"
#include "xbin/sauce_fields.h"
#include "xbin/xbin_format.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Two lines: bright red "Hi", then an "X" on blue.
const std::string Art = "\x1b[1;31mHi\x1b[0m\r\n\x1b[44mX";

// Each cell holds the glyph in its low byte and the attribute in its high byte, so 0x0720 is a
// grey space on black. Rows follow each other, 80 cells apiece, which puts the second line's first
// cell at index 80. Bright red is 4 + 8 = 0x0C in attribute order; blue behind the default grey is
// 1 * 16 + 7 = 0x17.
std::vector<uint16_t> ArtCells() {
  std::vector<uint16_t> cells(2 * 80, 0x0720);
  cells[0] = 0x0C00 | 'H';
  cells[1] = 0x0C00 | 'i';
  cells[80] = 0x1700 | 'X';
  return cells;
}

TEST(Ans2xbConversion, TheArtsCellsUnderTheInputsNameWithItsLastExtensionReplaced) {
  // The names probe where an extension begins: only the last dot counts, a leading dot or a dot in
  // a folder's name starts none, and a bare trailing dot is an empty extension that gets replaced.
  const struct {
    std::string input, output;
  } cases[] = {
      {"art.ans", "art.xb"},
      {"README", "README.xb"},
      {"pic.v2.ANS", "pic.v2.xb"},
      {".hidden", ".hidden.xb"},
      {"dir.d/README", "dir.d/README.xb"},
      {"art.", "art.xb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    // Made for every case, since writing "dir.d/README" needs its folder to be there.
    std::filesystem::create_directory(dir.File("dir.d"));
    WriteWholeFile(dir.File(c.input), Bytes(Art));
    const RunResult run = RunAns2xb(dir, {c.input});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(SplitLines(run.out),
              (std::vector<std::string>{Banner, c.input + " -> " + c.output + " (80 x 2)"}));
    const std::vector<uint8_t> xbin = ReadWholeFile(dir.File(c.output));
    // The file is decoded by the tests' reference reader, so the cells are compared as a picture
    // and not as one particular compressed form.
    const ReferencePicture picture = CheckReference(xbin.data(), xbin.size());
    EXPECT_EQ(picture.message, "");
    EXPECT_EQ(picture.width, 80);
    EXPECT_EQ(picture.height, 2);
    EXPECT_TRUE(picture.cells == ArtCells());
  }
  // An output named on the command line is taken as it stands, space included.
  TempDir dir;
  WriteWholeFile(dir.File("art.ans"), Bytes(Art));
  ASSERT_EQ(RunAns2xb(dir, {"art.ans", "given name.xb"}).exit_code, 0);
  EXPECT_TRUE(ViewerAccepts(dir.File("given name.xb")));
}

TEST(Ans2xbConversion, TheRecordGoesBehindTheXbinDescribingItWithTheArtistsFieldsKept) {
  ArtRecord record;
  record.title = "Neon Nights";
  record.author = "an artist";
  record.group = "a crew";
  record.width = 100;
  // 0x0B is 1 + 2 + 8: the iCE bit, then the value 1 in each of the two-bit fields for letter
  // spacing and aspect.
  record.flags = 0x0B;  // iCE colours, 8-dot letters, legacy aspect
  record.font = "IBM VGA";
  record.comments = {"first line of comments", "second"};
  TempDir dir;
  WriteWholeFile(dir.File("t.ans"), WithRecord(Bytes("\x1b[5;41mHello"), record));
  const RunResult run = RunAns2xb(dir, {"t.ans"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(SplitLines(run.out), (std::vector<std::string>{Banner, "t.ans -> t.xb (100 x 1)"}));
  ASSERT_TRUE(ViewerAccepts(dir.File("t.xb")));
  const std::vector<uint8_t> xbin = ReadWholeFile(dir.File("t.xb"));
  const ReferencePicture picture = CheckReference(xbin.data(), xbin.size());
  ASSERT_EQ(picture.width, 100);
  // Red background is 4 * 16 = 0x40, the default grey letter adds 7, and the blink bit 0x80 makes
  // it 0xC7.
  EXPECT_EQ(picture.cells[0], 0xC700 | 'H') << "the blink bit as a bright background";
  // Byte 10 of the XBIN header holds the flags, after the 4-byte ID, the end-of-file byte, two
  // 16-bit sizes and the font height.
  EXPECT_EQ(xbin[10] & NonBlinkFlag, NonBlinkFlag);

  // The tail is an end-of-file byte, the 5-byte "COMNT" mark, two comment lines of 64 bytes and
  // the 128-byte record, 262 bytes in all. Checked first because the unsigned subtractions below
  // would wrap on a shorter file.
  ASSERT_GT(xbin.size(), 128u + 5 + 2 * 64 + 1);
  SauceFields fields;
  ReadSauceFields(xbin.data() + xbin.size() - 128, fields);
  const size_t comments_at = xbin.size() - 128 - 5 - 2 * 64;
  // The recorded size counts the XBIN alone and stops before the end-of-file byte.
  EXPECT_EQ(fields.file_size, comments_at - 1);
  EXPECT_EQ(xbin[comments_at - 1], 0x1A);
  EXPECT_EQ(std::string(xbin.begin() + static_cast<long>(comments_at),
                        xbin.begin() + static_cast<long>(comments_at) + 5 + 22),
            "COMNTfirst line of comments");
  // These fields must describe the new file: the height is the 1 line drawn, not the 25 that the
  // art's record claimed.
  EXPECT_EQ(fields.data_type, SauceXbinData);
  EXPECT_EQ(fields.file_type, 0);
  EXPECT_EQ(fields.tinfo[0], 100);
  EXPECT_EQ(fields.tinfo[1], 1);
  EXPECT_EQ(fields.comment_count, 2);
  EXPECT_EQ(fields.title, "Neon Nights");
  EXPECT_EQ(fields.author, "an artist");
  EXPECT_EQ(fields.group, "a crew");
  EXPECT_EQ(fields.date, "20261224");
  EXPECT_EQ(fields.flags, 0x0B);
  EXPECT_EQ(fields.font_name, "IBM VGA");

  // The command line's width before the record's.
  const RunResult narrow = RunAns2xb(dir, {"--width=40", "t.ans", "narrow.xb"});
  EXPECT_EQ(narrow.exit_code, 0);
  EXPECT_THAT(narrow.out, HasSubstr("t.ans -> narrow.xb (40 x 1)"));
  EXPECT_TRUE(ViewerAccepts(dir.File("narrow.xb")));
}

// A line of `colours` cells, each in a 24-bit colour of its own.
std::string TrueColourLine(int colours) {
  std::string art;
  // Red climbs by 6 a cell, so no two colours are equal. It stays within a byte for up to 43 cells
  // (42 * 6 = 252); a longer line would ask for components out of range.
  for (int i = 0; i < colours; ++i) {
    art += "\x1b[38;2;" + std::to_string(i * 6) + ";" + std::to_string(255 - i * 6) + ";" +
           std::to_string(i * 37 % 256) + "m#";
  }
  return art;
}

TEST(Ans2xbConversion, NotesTellOfApproximatedColoursAndOfAFontThatIsNotHere) {
  TempDir dir;
  // Twelve colours fit a 16-entry palette with room for the background, while forty cannot. Both
  // lines are shorter than 80 cells, so each picture is one line high.
  WriteWholeFile(dir.File("few.ans"), Bytes(TrueColourLine(12)));
  WriteWholeFile(dir.File("many.ans"), Bytes(TrueColourLine(40)));
  ArtRecord record;
  record.font = "Amiga Nonesuch";
  WriteWholeFile(dir.File("font.ans"), WithRecord(Bytes("abc"), record));

  const RunResult few = RunAns2xb(dir, {"few.ans"});
  EXPECT_EQ(few.exit_code, 0);
  EXPECT_EQ(SplitLines(few.out), (std::vector<std::string>{Banner, "few.ans -> few.xb (80 x 1)"}));
  const RunResult many = RunAns2xb(dir, {"many.ans"});
  EXPECT_EQ(many.exit_code, 0);
  const std::vector<std::string> many_lines = SplitLines(many.out);
  // The banner, the result and one note. Asserted because the lines are indexed next.
  ASSERT_EQ(many_lines.size(), 3u) << many.out;
  EXPECT_EQ(many_lines[1], "many.ans -> many.xb (80 x 1)");
  // The number of cells depends on how the palette is chosen, so the pattern asks only that it is
  // not zero.
  EXPECT_THAT(many_lines[2],
              MatchesRegex("many\\.ans: [1-9][0-9]* cells approximated: more than 16 colours"));
  for (const char* output : {"few.xb", "many.xb"}) {
    const std::vector<uint8_t> xbin = ReadWholeFile(dir.File(output));
    // Even the picture that needed no approximation carries its own palette, as its colours are
    // not the standard sixteen.
    EXPECT_EQ(xbin[10] & PaletteFlag, PaletteFlag) << output;
    EXPECT_TRUE(ViewerAccepts(dir.File(output)));
  }

  const RunResult font = RunAns2xb(dir, {"font.ans"});
  // A font that is not found costs a note, not the conversion.
  EXPECT_EQ(font.exit_code, 0);
  const std::vector<std::string> font_lines = SplitLines(font.out);
  ASSERT_EQ(font_lines.size(), 3u) << font.out;
  EXPECT_EQ(font_lines[1], "font.ans -> font.xb (80 x 1)");
  EXPECT_THAT(font_lines[2], StartsWith("font.ans: "));
  EXPECT_THAT(font_lines[2], HasSubstr("Amiga Nonesuch"));
}

TEST(Ans2xbSeveralInputs, ALineEachIntoTheFolderAndTheWorstExitCode) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("out"));
  std::filesystem::create_directory(dir.File("sub"));
  WriteWholeFile(dir.File("a.ans"), Bytes(Art));
  WriteWholeFile(dir.File("sub/b.txt"), Bytes("plain text"));
  WriteWholeFile(dir.File("bad.png"), Bytes("\x89PNG\r\n\x1a\n and the rest"));
  // The two bad inputs stand between the good ones, so sub/b.txt shows that a failure does not
  // stop the run.
  const RunResult run =
      RunAns2xb(dir, {"-o", "out", "a.ans", "bad.png", "missing.ans", "sub/b.txt"});
  EXPECT_EQ(run.exit_code, 1);
  const std::vector<std::string> lines = SplitLines(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_EQ(lines[0], Banner);
  EXPECT_EQ(lines[1], "a.ans -> out/a.xb (80 x 2)");
  EXPECT_THAT(lines[2], StartsWith("bad.png: Not text art"));
  EXPECT_EQ(lines[3], "missing.ans: Error opening ANSI file missing.ans");
  EXPECT_EQ(lines[4], "sub/b.txt -> out/b.xb (80 x 1)");
  // Outputs lose their input's folder: sub/b.txt lands directly in out, and the refused inputs
  // leave no file there.
  EXPECT_EQ(Names(dir.File("out")), (std::set<std::string>{"a.xb", "b.xb"}));
  EXPECT_TRUE(ViewerAccepts(dir.File("out/b.xb")));

  // An output that cannot be written outranks an input that cannot be read.
  const RunResult nowhere = RunAns2xb(dir, {"-o", "nowhere", "bad.png", "a.ans"});
  // bad.png alone would give 1; the folder "nowhere" is not created for a.ans, and that failure
  // raises the code to 2.
  EXPECT_EQ(nowhere.exit_code, 2);
  EXPECT_THAT(nowhere.out, HasSubstr("a.ans: Error creating nowhere/a.xb"));
}

TEST(Ans2xbSeveralInputs, TwoInputsMadeIntoOneOutputAreRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("out"));
  std::filesystem::create_directory(dir.File("sub"));
  for (const char* name : {"a.ans", "a.asc", "sub/a.ans", "b.ans"}) {
    WriteWholeFile(dir.File(name), Bytes(Art));
  }
  // Names clash once folder and extension are dropped, and an input given twice clashes with
  // itself. In the first case b.ans precedes the clash, so a check made only on reaching it would
  // leave out/b.xb behind.
  const struct {
    std::vector<std::string> inputs;
    std::string message;
  } cases[] = {
      {{"b.ans", "a.ans", "sub/a.ans"},
       "a.ans and sub/a.ans would both be converted into out/a.xb"},
      {{"a.ans", "b.ans", "a.asc"}, "a.ans and a.asc would both be converted into out/a.xb"},
      {{"b.ans", "b.ans"}, "b.ans and b.ans would both be converted into out/b.xb"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"-o", "out"};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    const RunResult run = RunAns2xb(dir, args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    // Not even the banner is printed, as the refusal goes to the error stream.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Names(dir.File("out")).empty());
  }
}

TEST(Ans2xbCommandLine, RefusedWithExitCode1AndNothingWritten) {
  TempDir dir;
  WriteWholeFile(dir.File("a.ans"), Bytes(Art));
  // Among these, 65536 is one more than the XBIN's 16-bit width can hold, a bare --width lacks its
  // value, three names are too many without -o, and "-o ." names a folder but no input.
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"a.ans", "x.xb", "y.xb"},
      {"--width=0", "a.ans"},
      {"--width=65536", "a.ans"},
      {"--width=", "a.ans"},
      {"--width", "a.ans"},
      {"--max-cells=0", "a.ans"},
      {"--max-cells=-5", "a.ans"},
      {"--display=none", "a.ans"},
      {"--scale=2", "a.ans"},
      {"-o"},
      {"-o", "."},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args.empty() ? "no arguments" : args[0]);
    const RunResult run = RunAns2xb(dir, args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err, "");
    // The folder is shared by all the cases, so a file left by one would also fail those after it.
    EXPECT_EQ(Names(dir.path), (std::set<std::string>{"a.ans"}));
  }
  const RunResult help = RunAns2xb(dir, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_THAT(help.out, StartsWith("Usage: ans2xb [options] INPUT [OUTPUT]"));
  for (const char* option : {"--width=N", "--max-cells=N", "--heap=BYTES", "--version"}) {
    EXPECT_THAT(help.out, HasSubstr(option));
  }
  // Compared whole, so the version is printed without the banner.
  EXPECT_EQ(RunAns2xb(dir, {"--version"}).out, "ans2xb " XB_VERSION "\n");
}

}  // namespace
