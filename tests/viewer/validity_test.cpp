// The header, palette, font and image data rules: each case a small file, the whole
// transcript after the banner, and the exit code.
#include <gtest/gtest.h>

#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

// Runs the viewer on small generated XBIN files and on faulty command lines, and compares the text
// after the banner, character for character, with an expected transcript assembled here. Two
// tables drive two parameterised tests: the rule cases vary the bytes of the file, the start cases
// vary the arguments. The helpers build either file bytes or expected text, and a case has to pair
// them, because the width, height and flags put in the header come back in the report. A last test
// looks at the banner that the other two cut off.
const std::string Abort = "Vistrel V1.00.  Execution aborted.";

std::string Fatal(const std::string& message) { return JoinLines({"", Abort, "", message, ""}); }

// The name t.xb is part of the expected text, so the tests that use this must write their file
// under that name.
std::string Opening() {
  return JoinLines({"Allocating memory...", "Opening XBIN (t.xb)...", "Reading XBIN Header..."});
}

// Report of a picture with the default palette and font.
std::string PlainReport(int width, int height, bool compressed, const std::string& blink) {
  // The font size line is fixed at 16, so this fits only headers with that size and no palette or
  // font flag. A case that stops partway through the report spells out its lines instead.
  return JoinLines(
      {"   Image width  : " + std::to_string(width), "   Image height : " + std::to_string(height),
       "   Palette      : Default palette", "   Font set     : Default font, 256 characters",
       "   Fontsize     : 16 (Default font)",
       std::string("   Compression  : ") + (compressed ? "XBIN Compressed" : "Uncompressed BIN"),
       "   Blinking     : " + blink});
}

// Gives the bare header, 11 bytes, even when the flags announce a palette, font or image: those
// vectors stay empty, and the caller appends the data, or leaves some out to provoke an error.
std::vector<uint8_t> Header(uint16_t width, uint16_t height, uint8_t fontsize, uint8_t flags) {
  TestPicture picture;
  picture.width = width;
  picture.height = height;
  picture.fontsize = fontsize;
  picture.flags = flags;
  return XbinBytes(picture);
}

// A palette of 10s with some values replaced, cut to `count` bytes.
std::vector<uint8_t> WithPalette(std::vector<uint8_t> bytes,
                                 const std::vector<std::pair<int, uint8_t>>& values,
                                 int count = 48) {
  // 16 colors of 3 bytes, red, green, blue, so color c starts at index 3 * c. Index 3 * 3 + 1 = 10
  // is the green of color 3, and 47 = 15 * 3 + 2 is the blue of color 15.
  std::vector<uint8_t> palette(48, 10);
  // Replacement happens at full size, before the cut, so an index must lie in 0 to 47 even when
  // `count` is smaller.
  for (const auto& [index, value] : values) palette[static_cast<size_t>(index)] = value;
  palette.resize(static_cast<size_t>(count));
  bytes.insert(bytes.end(), palette.begin(), palette.end());
  return bytes;
}

// Takes `bytes` by value and returns the longer copy, so calls can be nested and a shared start
// such as one header is left unchanged.
std::vector<uint8_t> Append(std::vector<uint8_t> bytes, const std::vector<uint8_t>& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}

const std::string CompressedCheck = "Checking and preparing XBIN compressed image data...\n";
// Expected after a compressed picture passes: return to the line start, overwrite the progress
// text with spaces, return again. A failed check leaves the progress text standing, so those cases
// do not include it.
const std::string Blank79 = "\r" + std::string(79, ' ') + "\r";

// Line 1: a CellRun of 64 and a literal of 16 (80 cells); line 2: the same but the
// literal has 17 cells, so the line ends at 81.
std::vector<uint8_t> Line80(int literal_cells) {
  // The top two bits of a run byte give its kind and the low six its cell count less one. 0xFF is
  // kind 3 with 63 + 1 = 64 cells sharing one character and attribute; 16 literal cells give 0x0F.
  // `literal_cells` must be 1 to 64, as 65 would give 0x40 and change the kind.
  std::vector<uint8_t> line = {0xFF, 'A', 7, static_cast<uint8_t>(literal_cells - 1)};
  for (int i = 0; i < literal_cells; ++i) {
    line.push_back('b');
    line.push_back(7);
  }
  return line;
}

// `lines` lines of `width` literal cells, spanning several file blocks, then one line
// whose last run goes one cell past the end.
std::vector<uint8_t> WideLinesThenCrossing(uint16_t width, int lines) {
  // The height counts the crossing line too, otherwise the check would finish after the good lines
  // and not reach it. With width 1000 and 10 lines, the header says 11 and the last line holds
  // 1001 cells.
  std::vector<uint8_t> bytes = Header(width, static_cast<uint16_t>(lines + 1), 16, CompressFlag);
  for (int line = 0; line < lines; ++line) AppendLiteralRuns(bytes, PatternLine(line, width));
  AppendLiteralRuns(bytes, PatternLine(lines, width + 1));
  return bytes;
}

// A line is announced before it is checked, so the count includes the failing one: 10 good lines
// and a bad one need ProgressUpTo(11).
std::string ProgressUpTo(int lines) {
  std::string text;
  for (int line = 1; line <= lines; ++line) text += "\r Checking line " + std::to_string(line);
  return text;
}

struct RuleCase {
  std::string name;
  std::vector<uint8_t> file;
  int exit_code;
  std::string transcript;  // after the banner
};

// Ends with "Reading palette..." because both a short palette and a bad value are reported after
// that line. It matches only a header of 0 by 0 with size 16 and PaletteFlag alone.
const std::string PaletteReport = JoinLines(
    {"   Image width  : 0", "   Image height : 0", "   Palette      : Alternate palette present",
     "   Font set     : Default font, 256 characters", "   Fontsize     : 16 (Default font)",
     "   Compression  : Uncompressed BIN", "   Blinking     : Enabled", "Reading palette..."});

// Where the report breaks off shows which rule fired: a zero height stops it after two lines, a
// bad font size after the Fontsize line, while palette, font and image errors follow the complete
// report. Reserved flags are the exception, a message without an abort: 0x24 is CompressFlag plus
// a reserved bit, and the run still exits with 0. The 65535 by 65535 case would need 8589672450
// image bytes, more than 32 bits can count, from a file that has none.
std::vector<RuleCase> RuleCases() {
  const std::vector<uint8_t> eleven = Header(0, 0, 16, 0);
  std::vector<uint8_t> lower = eleven;
  lower[0] = 'x';
  // Index 4 is the mark that follows the four letters of the id; the letters stay correct, so this
  // byte alone causes the refusal.
  std::vector<uint8_t> no_mark = eleven;
  no_mark[4] = 0;
  std::vector<uint8_t> font16x256(16 * 256, 0x55);
  // 3 by 2 cells of 2 bytes, 12 in all: exactly what the header of the uncompressed cases asks
  // for, so dropping one byte must fail.
  std::vector<uint8_t> uncompressed_image(2 * 3 * 2, 7);
  std::vector<uint8_t> truncated_run = Append(Header(80, 2, 16, CompressFlag), Line80(16));
  truncated_run = Append(truncated_run, Line80(16));
  truncated_run.pop_back();
  std::vector<uint8_t> sauce_trailer = {0x1A, 0, 0, 0, 'S', 'A', 'U', 'C', 'E', '0', '0'};
  // Fills the record with spaces to the 128 bytes of a SAUCE record, after 4 bytes of padding: 132
  // in total.
  sauce_trailer.resize(4 + 128, ' ');
  return {
      {"EmptyPicture", eleven, 0,
       Opening() + PlainReport(0, 0, false, "Enabled") + ClosingAndMenuEsc()},
      {"ShortHeader", std::vector<uint8_t>(eleven.begin(), eleven.end() - 1), 1,
       Opening() + Fatal("Error reading XBIN Header.")},
      {"LowerCaseId", lower, 1, Opening() + Fatal("File is not an eXtended BIN")},
      {"NoEndOfFileMark", no_mark, 1, Opening() + Fatal("File is not an eXtended BIN")},
      {"HeightZero", Header(80, 0, 16, 0), 1,
       Opening() + JoinLines({"   Image width  : 80", "   Image height : 0"}) +
           Fatal("Invalid XBIN.  <Width> and <Height> must both be equal or different from 0")},
      {"DefaultFontSize8", Header(1, 1, 8, 0), 1,
       Opening() +
           JoinLines({"   Image width  : 1", "   Image height : 1",
                      "   Palette      : Default palette",
                      "   Font set     : Default font, 256 characters",
                      "   Fontsize     : 8 (Default font)"}) +
           Fatal("Invalid XBIN.  Default <Fontsize> should be 16.")},
      {"DefaultFont512", Header(1, 1, 16, Chars512Flag), 1,
       Opening() +
           JoinLines({"   Image width  : 1", "   Image height : 1",
                      "   Palette      : Default palette",
                      "   Font set     : Default font, 512 characters",
                      "   Fontsize     : 16 (Default font)"}) +
           Fatal("Invalid XBIN.  Default font must have 256 characters.")},
      {"FontSizeZero", Header(1, 1, 0, FontFlag), 1,
       Opening() +
           JoinLines({"   Image width  : 1", "   Image height : 1",
                      "   Palette      : Default palette",
                      "   Font set     : Alternate font, 256 characters.", "   Fontsize     : 0"}) +
           Fatal("Invalid XBIN.  <Fontsize> must be between 1 and 32.")},
      {"FontSize33", Header(1, 1, 33, FontFlag | PaletteFlag), 1,
       Opening() +
           JoinLines({"   Image width  : 1", "   Image height : 1",
                      "   Palette      : Alternate palette present",
                      "   Font set     : Alternate font, 256 characters.",
                      "   Fontsize     : 33"}) +
           Fatal("Invalid XBIN.  <Fontsize> must be between 1 and 32.")},
      {"ReservedFlagsGoOn", Append(Header(1, 1, 16, 0x24), {0xC0, 'Z', 0x1E}), 0,
       Opening() + PlainReport(1, 1, true, "Enabled") +
           "Invalid XBIN.  Reserved <Flags> must be zero.\n" + CompressedCheck +
           "\r Checking line 1" + Blank79 + ClosingAndMenuEsc()},
      {"PaletteGreen64", WithPalette(Header(0, 0, 16, PaletteFlag), {{3 * 3 + 1, 64}, {4 * 3, 99}}),
       1, Opening() + PaletteReport + Fatal("Invalid palette value for color 3 GREEN")},
      {"PaletteRedBeforeBlue",
       WithPalette(Header(0, 0, 16, PaletteFlag), {{5 * 3, 70}, {5 * 3 + 2, 80}}), 1,
       Opening() + PaletteReport + Fatal("Invalid palette value for color 5 RED")},
      {"PaletteBlue255", WithPalette(Header(0, 0, 16, PaletteFlag), {{47, 255}}), 1,
       Opening() + PaletteReport + Fatal("Invalid palette value for color 15 BLUE")},
      {"ShortPalette", WithPalette(Header(0, 0, 16, PaletteFlag), {}, 47), 1,
       Opening() + PaletteReport + Fatal("Error reading XBIN palette.")},
      {"ShortFont",
       Append(Header(0, 0, 16, FontFlag),
              std::vector<uint8_t>(font16x256.begin(), font16x256.end() - 1)),
       1,
       Opening() +
           JoinLines({"   Image width  : 0", "   Image height : 0",
                      "   Palette      : Default palette",
                      "   Font set     : Alternate font, 256 characters.", "   Fontsize     : 16",
                      "   Compression  : Uncompressed BIN", "   Blinking     : Enabled",
                      "Reading font..."}) +
           Fatal("Error reading XBIN font.")},
      {"LastRunShort", truncated_run, 1,
       Opening() + PlainReport(80, 2, true, "Enabled") + CompressedCheck +
           "\r Checking line 1\r Checking line 2" + Fatal("Invalid XBIN.  Out of data.")},
      {"RunCrossesLineEnd",
       Append(
           Append(Append(Header(80, 3, 16, CompressFlag | NonBlinkFlag), Line80(16)), Line80(17)),
           Line80(16)),
       1,
       Opening() + PlainReport(80, 3, true, "Disabled") + CompressedCheck +
           "\r Checking line 1\r Checking line 2" +
           Fatal("Invalid XBIN.  Compressed across line boundary.")},
      {"CrossingAfterSeveralBlocks", WideLinesThenCrossing(1000, 10), 1,
       Opening() + PlainReport(1000, 11, true, "Enabled") + CompressedCheck + ProgressUpTo(11) +
           Fatal("Invalid XBIN.  Compressed across line boundary.")},
      {"CompressedWithTrailer",
       Append(Header(80, 1, 16, CompressFlag), Append(Line80(16), {'S', 'A', 'U', 'C', 'E'})), 0,
       Opening() + PlainReport(80, 1, true, "Enabled") + CompressedCheck + "\r Checking line 1" +
           Blank79 + ClosingAndMenuEsc()},
      {"UncompressedExact", Append(Header(3, 2, 16, 0), uncompressed_image), 0,
       Opening() + PlainReport(3, 2, false, "Enabled") +
           "Checking and preparing uncompressed image data...\n" + ClosingAndMenuEsc()},
      // Trailing bytes as art packs leave them: padding, then a SAUCE record.
      {"UncompressedWithPaddingAndSauce",
       Append(Append(Header(3, 2, 16, 0), uncompressed_image), sauce_trailer), 0,
       Opening() + PlainReport(3, 2, false, "Enabled") +
           "Checking and preparing uncompressed image data...\n" + ClosingAndMenuEsc()},
      {"CompressedWithPaddingAndSauce",
       Append(Header(80, 1, 16, CompressFlag), Append(Line80(16), sauce_trailer)), 0,
       Opening() + PlainReport(80, 1, true, "Enabled") + CompressedCheck + "\r Checking line 1" +
           Blank79 + ClosingAndMenuEsc()},
      {"UncompressedOneByteShort",
       Append(Header(3, 2, 16, 0),
              std::vector<uint8_t>(uncompressed_image.begin(), uncompressed_image.end() - 1)),
       1,
       Opening() + PlainReport(3, 2, false, "Enabled") +
           "Checking and preparing uncompressed image data...\n" +
           Fatal("Invalid XBIN.  Insufficient image data")},
      {"UncompressedLargestProduct", Header(65535, 65535, 16, 0), 1,
       Opening() + PlainReport(65535, 65535, false, "Enabled") +
           "Checking and preparing uncompressed image data...\n" +
           Fatal("Invalid XBIN.  Insufficient image data")},
  };
}

// Keeps googletest from dumping the raw bytes of the case when it prints the parameter. It has to
// stay in the namespace of RuleCase to be found.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTest, TranscriptAndExitCode) {
  const RuleCase& c = GetParam();
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"), c.file);
  const RunResult run = RunVistrel(dir, {"t.xb"});
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(AfterBanner(run.out), c.transcript);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Viewer, RuleTest, ::testing::ValuesIn(RuleCases()),
                         [](const auto& case_info) { return case_info.param.name; });

// Has no exit code, since the test expects 1 for all of these.
struct StartCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string transcript;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTest, FailsWithMessage) {
  const StartCase& c = GetParam();
  TempDir dir;
  // The same bytes as the EmptyPicture case, which exits with 0, so a failure here comes from the
  // arguments and not from the picture.
  WriteWholeFile(dir.File("t.xb"), Header(0, 0, 16, 0));
  const RunResult run = RunVistrel(dir, c.arguments);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(AfterBanner(run.out), c.transcript);
}

// One byte of heap separates two failures. With 262143 the memory message appears although no file
// is named, so that check comes before the one on arguments. With 262144 the run gets as far as
// opening t.xb and fails there, which is why the "Reading" line is cut from the opening text.
INSTANTIATE_TEST_SUITE_P(
    Viewer, StartTest,
    ::testing::Values(
        StartCase{"NoArgument", {}, "Allocating memory...\n" + Fatal("Vistrel Filename")},
        StartCase{
            "TwoArguments", {"t.xb", "t.xb"}, "Allocating memory...\n" + Fatal("Vistrel Filename")},
        StartCase{"HeapTooSmallForIndex",
                  {"--heap=262143"},
                  "Allocating memory...\n" + Fatal("Insuficient memory")},
        StartCase{"HeapTooSmallForWindow",
                  {"--heap=262144", "t.xb"},
                  Opening().substr(0, Opening().rfind("Reading")) +
                      Fatal("Error opening XBIN file t.xb")},
        StartCase{"MissingFile",
                  {"art.xb"},
                  JoinLines({"Allocating memory...", "Opening XBIN (art.xb)..."}) +
                      Fatal("Error opening XBIN file art.xb")}),
    [](const auto& case_info) { return case_info.param.name; });

TEST(ViewerBanner, StartsWithTitle) {
  TempDir dir;
  const RunResult run = RunVistrel(dir, {});
  const auto lines = SplitLines(run.out);
  // An ASSERT, because the checks below index up to lines[4] and must not run on shorter output.
  ASSERT_GE(lines.size(), 5u);
  // Searching from position 0 makes rfind a prefix test, so the rest of the title line may vary.
  EXPECT_EQ(lines[0].rfind("Vistrel V1.00.  ", 0), 0u);
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "Allocating memory...");
}

}  // namespace
