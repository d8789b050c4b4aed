// ADF and BIN inputs render exactly as the same pictures converted to XBIN first: by the
// converter for ADF, by the combiner (or built here) for BIN; SAUCE trailers left out.
#include <gtest/gtest.h>

#include "morphan/morphan_fixture.h"
#include "support/sauce_bytes.h"
#include "xb2png/xb2png_fixture.h"
#include "xbin/xbin_format.h"

namespace {

void ExpectSameRender(const TempDir& dir, const std::vector<std::string>& args_a,
                      const std::vector<std::string>& args_b) {
  for (const auto* args : {&args_a, &args_b}) {
    const RunResult run = RunXb2png(dir, *args);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  }
  const RgbImage a = ReadRender(dir.File(args_a.back()));
  const RgbImage b = ReadRender(dir.File(args_b.back()));
  EXPECT_GT(a.width, 0);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_TRUE(a.rgb == b.rgb);
}

struct AdfCase {
  std::string name;
  int lines;
  int comment_lines;  // -1: no trailer
  std::string file_name;
  std::vector<std::string> format;
};

void PrintTo(const AdfCase& c, std::ostream* out) { *out << c.name; }

class AdfInputTest : public ::testing::TestWithParam<AdfCase> {};

TEST_P(AdfInputTest, RendersAsTheConvertedXbin) {
  const AdfCase& c = GetParam();
  std::vector<uint8_t> adf = MakeAdf(c.lines, 0, c.lines);
  const auto data_size = static_cast<uint32_t>(adf.size());
  if (c.comment_lines >= 0) {
    SauceFields sauce;
    sauce.recorded_size = data_size;
    sauce.comment_lines = static_cast<uint8_t>(c.comment_lines);
    AppendSauce(adf, sauce);
  }
  TempDir dir;
  WriteWholeFile(dir.File(c.file_name), adf);
  const RunResult convert = RunMorphan(dir, {c.file_name, "ART.XB"});
  ASSERT_EQ(convert.exit_code, 0) << convert.out;
  std::vector<std::string> direct = c.format;
  direct.insert(direct.end(), {c.file_name, "adf.png"});
  ExpectSameRender(dir, direct, {"ART.XB", "xb.png"});
}

INSTANTIATE_TEST_SUITE_P(
    Adf, AdfInputTest,
    ::testing::Values(AdfCase{"Plain", 25, -1, "ART.ADF", {}},
                      AdfCase{"WithSauce", 60, 0, "art.adf", {}},
                      AdfCase{"WithSauceComments", 30, 2, "art.adf", {}},
                      AdfCase{"NamedByFormatOption", 3, -1, "art.data", {"--format=adf"}}),
    [](const auto& case_info) { return case_info.param.name; });

std::vector<uint8_t> BinCells(int width, int lines) {
  std::vector<uint8_t> cells;
  for (int line = 0; line < lines; ++line) {
    const auto row = ArtLine(line, width, 7);
    cells.insert(cells.end(), row.begin(), row.end());
  }
  return cells;
}

TEST(BinInput, RendersAsTheCombinedXbin) {
  for (const int width : {80, 160}) {
    TempDir dir;
    std::vector<uint8_t> tile = BinCells(width, 25);
    tile.insert(tile.end(), 7, 0x41);  // a partial line, left out by both
    WriteWholeFile(dir.File("ART00.BIN"), tile);
    RunOptions in_dir;
    in_dir.cwd = dir.path;
    const RunResult combine = RunProgram({XB_QUILTOR_BIN, "ART", std::to_string(width)}, in_dir);
    ASSERT_EQ(combine.exit_code, 0) << combine.out;
    std::vector<std::string> direct = {"ART00.BIN", "bin.png"};
    if (width != 80) direct.insert(direct.begin(), "--width=" + std::to_string(width));
    ExpectSameRender(dir, direct, {"ART.XB", "xb.png"});
  }
}

// A binary-text SAUCE record gives the width (its file type byte times 2), and the
// trailer is not drawn as cells.
TEST(BinInput, WidthFromItsSauceRecord) {
  TempDir dir;
  const std::vector<uint8_t> cells = BinCells(160, 12);
  std::vector<uint8_t> bin = cells;
  SauceFields sauce;
  sauce.recorded_size = static_cast<uint32_t>(cells.size());
  sauce.comment_lines = 1;
  sauce.data_type = 5;   // binary text
  sauce.file_type = 80;  // 160 columns
  AppendSauce(bin, sauce);
  WriteWholeFile(dir.File("art.bin"), bin);
  TestPicture picture;
  picture.width = 160;
  picture.height = 12;
  picture.image = cells;
  WriteWholeFile(dir.File("art.xb"), XbinBytes(picture));
  ExpectSameRender(dir, {"art.bin", "bin.png"}, {"art.xb", "xb.png"});
}

// A record's file size of 0, or one past the trailer, is a writer's slip: the cells are
// all that lies in front of the trailer. A smaller one leaves padding in front of it out.
// The viewer's --format=bin finds the same lines.
TEST(BinInput, ASauceFileSizeOfNothingOrPastTheTrailerCountsForNothing) {
  const std::vector<uint8_t> cells = BinCells(80, 12);
  const auto size = static_cast<uint32_t>(cells.size());
  const struct {
    std::string name;
    uint32_t recorded;
    size_t padding;  // bytes between the cells and the trailer
  } cases[] = {
      {"FileSizeOfTheCells", size, 0},
      {"FileSizeOfNothing", 0, 0},
      {"FileSizePastTheTrailer", size + 4000, 0},
      {"FileSizeLeavesPaddingOut", size, 3 * 160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<uint8_t> bin = cells;
    bin.insert(bin.end(), c.padding, 0x41);
    SauceFields sauce;
    sauce.recorded_size = c.recorded;
    sauce.data_type = 5;   // binary text
    sauce.file_type = 40;  // 80 columns
    AppendSauce(bin, sauce);
    WriteWholeFile(dir.File("art.bin"), bin);
    TestPicture picture;
    picture.width = 80;
    picture.height = 12;
    picture.image = cells;
    WriteWholeFile(dir.File("art.xb"), XbinBytes(picture));
    ExpectSameRender(dir, {"art.bin", "bin.png"}, {"art.xb", "xb.png"});
    const RunResult check = RunVistrel(dir, {"--check", "--format=bin", "art.bin"});
    EXPECT_EQ(check.out, "art.bin: ok 80x12 compress\n");
  }
}

}  // namespace
