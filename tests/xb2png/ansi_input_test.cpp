// ANSI art through the renderer: every ANSI file of the corpus renders as the XBIN the
// converter writes of it; the kind told by content, SAUCE record, extension or --format;
// the iCE and letter-spacing flags of BIN and ANSI records, and the options over them;
// 24-bit colours to the DAC's precision; inputs that cannot be rendered.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "ans2xb/ans2xb_fixture.h"
#include "support/corpus.h"
#include "support/corpus_listing.h"
#include "support/sauce_bytes.h"
#include "xb2png/xb2png_fixture.h"
#include "xbin/sauce.h"

namespace {

// Whether the listing's flag names (separated by ';') hold `name`.
bool Listed(const ListingRow& row, const std::string& name) {
  std::istringstream names(row.at("flag_names"));
  std::string entry;
  while (std::getline(names, entry, ';')) {
    if (entry == name) return true;
  }
  return false;
}

// The converter's record of a 9-dot picture says so behind its XBIN, but the renderer
// reads no record of an XBIN: the spacing is given to it by hand.
void ExpectRendersAsTheConvertedXbin(const std::string& path, bool nine_dots) {
  TempDir dir;
  const RunResult convert = RunAns2xb(dir, {path, "art.xb"});
  ASSERT_EQ(convert.exit_code, 0) << convert.out;
  const RunResult direct = RunXb2png(dir, {path, "ansi.png"});
  ASSERT_EQ(direct.exit_code, 0) << direct.out;
  const RunResult xbin = RunXb2png(dir, {nine_dots ? "--dots=9" : "--dots=8", "art.xb", "xb.png"});
  ASSERT_EQ(xbin.exit_code, 0) << xbin.out;
  const RgbImage ansi = ReadRender(dir.File("ansi.png"));
  const RgbImage converted = ReadRender(dir.File("xb.png"));
  EXPECT_GT(ansi.width, 0);
  EXPECT_EQ(ansi.width, converted.width);
  EXPECT_EQ(ansi.height, converted.height);
  EXPECT_TRUE(ansi.rgb == converted.rgb);
}

TEST(AnsiInput, EveryCorpusArtFileRendersAsTheXbinTheConverterWrites) {
  XB_SKIP_WITHOUT_CORPUS();
  const std::map<std::string, ListingRow> listing = CorpusListing();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/ans")) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto row = listing.find("ans/" + name);
    ASSERT_NE(row, listing.end()) << "not in PROVENANCE.tsv";
    ExpectRendersAsTheConvertedXbin(CorpusDir() + "/ans/" + name, Listed(row->second, "9dot"));
  }
}

// Two lines of ANSI art; 80 cells wide, or 20 with its record.
std::vector<uint8_t> TwoLines(bool record) {
  const std::vector<uint8_t> art = Bytes("\x1b[1;31mRed\x1b[0m line\r\nsecond line");
  ArtRecord fields;
  fields.width = 20;
  fields.lines = 2;
  return record ? WithRecord(art, fields) : art;
}

struct KindCase {
  std::string label;
  std::string name;
  std::vector<uint8_t> bytes;
  std::vector<std::string> options;
  int width;  // of the PNG; 0: refused as an XBIN
  int height;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.label; }

std::vector<KindCase> KindCases() {
  TestPicture xbin;
  xbin.width = 3;
  xbin.height = 2;
  xbin.fontsize = 16;
  xbin.image.assign(2 * 3 * 2, 0x41);
  return {
      {"NamedAns", "art.ans", TwoLines(false), {}, 640, 32},
      {"NamedAsc", "art.asc", TwoLines(false), {}, 640, 32},
      {"NamedDizInCapitals", "ART.DIZ", TwoLines(false), {}, 640, 32},
      {"NamedNfo", "art.nfo", TwoLines(false), {}, 640, 32},
      {"CharacterRecord", "art.dat", TwoLines(true), {}, 160, 32},
      {"NeitherNameNorRecord", "art.dat", TwoLines(false), {}, 0, 0},
      {"FormatOption", "art.dat", TwoLines(false), {"--format=ans"}, 640, 32},
      // The content decides before the name.
      {"XbinNamedAns", "art.ans", XbinBytes(xbin), {}, 24, 32},
  };
}

class AnsiKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(AnsiKindTest, RendersAtItsSizeOrIsRefusedAsAnXbin) {
  const KindCase& c = GetParam();
  TempDir dir;
  WriteWholeFile(dir.File(c.name), c.bytes);
  std::vector<std::string> args = c.options;
  args.insert(args.end(), {c.name, "out.png"});
  const RunResult run = RunXb2png(dir, args);
  if (c.width == 0) {
    EXPECT_EQ(run.exit_code, 1);
    ASSERT_EQ(SplitLines(run.out).size(), 2u) << run.out;
    EXPECT_EQ(SplitLines(run.out)[1], c.name + ": File is not an eXtended BIN");
    EXPECT_EQ(Names(dir.path), std::set<std::string>{c.name});
    return;
  }
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const RgbImage png = ReadRender(dir.File("out.png"));
  EXPECT_EQ(png.width, c.width);
  EXPECT_EQ(png.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnsiKindTest, ::testing::ValuesIn(KindCases()),
                         [](const auto& case_info) { return case_info.param.label; });

// One line of four cells: a blinking space on blue (attribute 97h), then "ABC" in grey.
constexpr int Cells = 4;
constexpr uint32_t DarkBlue = 0x0000AA;    // the background while bit 7 blinks
constexpr uint32_t BrightBlue = 0x5555FF;  // the background when bit 7 is iCE

// The line as a BIN, with a binary-text record (4 cells wide) unless `flags` is -1.
std::vector<uint8_t> BinLine(int flags) {
  std::vector<uint8_t> bin = {' ', 0x97, 'A', 0x07, 'B', 0x07, 'C', 0x07};
  if (flags < 0) return bin;
  SauceFields sauce;
  sauce.recorded_size = static_cast<uint32_t>(bin.size());
  sauce.data_type = 5;  // binary text
  sauce.file_type = Cells / 2;
  AppendSauce(bin, sauce);
  bin[bin.size() - SauceRecordSize + SauceTFlagsOffset] = static_cast<uint8_t>(flags);
  return bin;
}

// The line as ANSI art, with a Character/ANSi record (4 cells wide) unless `flags` is -1.
std::vector<uint8_t> AnsiLine(int flags) {
  const std::vector<uint8_t> art = Bytes("\x1b[5;44m \x1b[0mABC");
  if (flags < 0) return art;
  ArtRecord record;
  record.width = Cells;
  record.lines = 1;
  record.flags = static_cast<uint8_t>(flags);
  return WithRecord(art, record);
}

struct FlagCase {
  std::string label;
  int flags;  // TFlags of the record; -1: no record
  std::vector<std::string> options;
  int dots;
  bool bright;  // the blinking cell's background bright, as iCE draws it
};

struct FlagKindCase {
  bool ansi;  // else a BIN
  FlagCase flag;
};

void PrintTo(const FlagKindCase& c, std::ostream* out) {
  *out << (c.ansi ? "Ansi" : "Bin") << c.flag.label;
}

std::vector<FlagKindCase> FlagCases() {
  const FlagCase flags[] = {
      {"NoRecord", -1, {"--width=4"}, 8, false},
      {"RecordWithoutFlags", 0x00, {}, 8, false},
      {"IceFlag", 0x01, {}, 8, true},
      {"NineDotFlag", 0x04, {}, 9, false},
      {"IceAndNineDotFlags", 0x05, {}, 9, true},
      {"EightDotFlag", 0x02, {}, 8, false},
      {"ReservedSpacingValue", 0x06, {}, 8, false},
      {"DotsOptionOverNineDotFlag", 0x05, {"--dots=8"}, 8, true},
      {"DotsOptionWithoutRecord", -1, {"--width=4", "--dots=9"}, 9, false},
      {"IceOptionOverBlinkRecord", 0x04, {"--ice"}, 9, true},
  };
  std::vector<FlagKindCase> cases;
  for (const bool ansi : {false, true}) {
    for (const FlagCase& flag : flags) cases.push_back({ansi, flag});
  }
  return cases;
}

class SauceFlagTest : public ::testing::TestWithParam<FlagKindCase> {};

TEST_P(SauceFlagTest, IceAndLetterSpacingAsTheRecordAndOptionsSay) {
  const FlagKindCase& c = GetParam();
  TempDir dir;
  const std::string name = c.ansi ? "art.ans" : "art.bin";
  WriteWholeFile(dir.File(name), c.ansi ? AnsiLine(c.flag.flags) : BinLine(c.flag.flags));
  std::vector<std::string> args = c.flag.options;
  args.insert(args.end(), {name, "out.png"});
  const RunResult run = RunXb2png(dir, args);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const RgbImage png = ReadRender(dir.File("out.png"));
  ASSERT_EQ(png.width, Cells * c.flag.dots);
  ASSERT_EQ(png.height, 16);
  // The space shows only its background, which blinking keeps dark.
  EXPECT_EQ(png.At(1, 1), c.flag.bright ? BrightBlue : DarkBlue) << std::hex << png.At(1, 1);
}

INSTANTIATE_TEST_SUITE_P(Flags, SauceFlagTest, ::testing::ValuesIn(FlagCases()),
                         [](const auto& case_info) {
                           return (case_info.param.ansi ? "Ansi" : "Bin") +
                                  case_info.param.flag.label;
                         });

// The DAC keeps the top 6 bits of each 8-bit value, and the PNG shows a 6-bit value v as
// v << 2 | v >> 4, as the monitor sees it.
TEST(AnsiInput, TrueColourCellsToTheDacsPrecision) {
  TempDir dir;
  // A full block in 201,3,67 (6-bit 50,0,16), a space on 17,250,130 (4,62,32).
  WriteWholeFile(dir.File("art.ans"), Bytes("\x1b[38;2;201;3;67m\xDB\x1b[0;48;2;17;250;130m "));
  const RunResult run = RunXb2png(dir, {"art.ans", "out.png"});
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const RgbImage png = ReadRender(dir.File("out.png"));
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 16);
  EXPECT_EQ(png.At(3, 8), 0xCB0041u) << std::hex << png.At(3, 8);
  EXPECT_EQ(png.At(8 + 3, 8), 0x10FB82u) << std::hex << png.At(8 + 3, 8);
}

// Three lines of 78 letters, each ending in CR LF: 240 cells of an 80-cell canvas, the
// third line reached at byte 160.
std::vector<uint8_t> ThreeLines() {
  std::string text;
  for (int line = 0; line < 3; ++line) text += std::string(78, 'a') + "\r\n";
  return Bytes(text);
}

TEST(AnsiInput, BadInputRefusedWithTheLoadersMessageAndNothingWritten) {
  TempDir png_dir;
  WriteWholeFile(png_dir.File("art.ans"), ThreeLines());
  ASSERT_EQ(RunXb2png(png_dir, {"art.ans", "art.png"}).exit_code, 0);
  const struct {
    std::string label;
    std::vector<uint8_t> bytes;
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {"PngNamedAns",
       ReadWholeFile(png_dir.File("art.png")),
       {},
       "Not text art: a PNG image (its signature at byte 0)"},
      {"BeyondMaxCells",
       ThreeLines(),
       {"--max-cells=239"},
       "The picture is larger than 239 cells (--max-cells) (byte 160)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteWholeFile(dir.File("x.ans"), c.bytes);
    std::vector<std::string> args = c.options;
    args.push_back("x.ans");
    const RunResult run = RunXb2png(dir, args);
    EXPECT_EQ(run.exit_code, 1);
    ASSERT_EQ(SplitLines(run.out).size(), 2u) << run.out;
    EXPECT_EQ(SplitLines(run.out)[1], "x.ans: " + c.message);
    EXPECT_EQ(Names(dir.path), std::set<std::string>{"x.ans"});
  }
  // At the limit itself the picture renders.
  const RunResult at_limit = RunXb2png(png_dir, {"--max-cells=240", "art.ans", "limit.png"});
  ASSERT_EQ(at_limit.exit_code, 0) << at_limit.out;
  EXPECT_EQ(ReadRender(png_dir.File("limit.png")).height, 48);
}

}  // namespace
