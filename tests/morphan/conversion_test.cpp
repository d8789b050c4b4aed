// What the converter writes and says for a good ADF, and how it treats its command
// line and files it cannot open or create.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morphan/morphan_fixture.h"

namespace {

// Compared as exact text, so the order of these steps and their line ends are part of what is
// tested.
const std::string Progress =
    "Opening ADF...\n"
    "Determining actual size of ADF...\n"
    "Creating XBIN...\n"
    "Writing XBIN header...\n"
    "Copying palette from ADF to XBIN...\n"
    "Copying font from ADF to XBIN...\n"
    "Converting image data from ADF to XBIN...\n";
// Blanks the progress line and returns to its start, so that the next message overwrites it.
const std::string ClearedLine = std::string(79, ' ') + "\r";

std::string AfterBanner(const std::string& out) {
  // Searching backwards from position 0 can match only there, so this checks how the output
  // begins.
  EXPECT_EQ(out.rfind("MORPHAN Converter V1.00.\n", 0), 0u) << out;
  const size_t end = out.find("\n\n");
  // The banner ends at the first blank line. Without one the whole output comes back, and the
  // caller's comparison shows it.
  return end == std::string::npos ? out : out.substr(end + 2);
}

TEST(MorphanConversion, ConsoleTextOfACompleteRun) {
  TempDir dir;
  WriteWholeFile(dir.File("ART.ADF"), MakeAdf(3, 0, 1));
  RunResult run = RunMorphan(dir, {"ART.ADF", "ART.XB"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(AfterBanner(run.out),
            Progress + "1/3\r2/3\r3/3\r" + ClearedLine + "Conversion complete.\n");

  // With no lines the progress line is cleared all the same.
  WriteWholeFile(dir.File("EMPTY.ADF"), MakeAdf(0, 0, 2));
  run = RunMorphan(dir, {"EMPTY.ADF", "EMPTY.XB"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(AfterBanner(run.out), Progress + ClearedLine + "Conversion complete.\n");
  // Header, 16 colours of 3 bytes and the font, 4155 bytes in all, with no cells behind them.
  EXPECT_EQ(ReadWholeFile(dir.File("EMPTY.XB")).size(), 11u + 48 + 4096);
}

TEST(MorphanConversion, WrongNumberOfArgumentsShowsUsage) {
  const std::string usage =
      "MORPHAN converts ADF files to XBIN.\n\n"
      "Correct Syntax:  MORPHAN <ADFFILE> <XBINFILE>\n\n";
  TempDir dir;
  WriteWholeFile(dir.File("ART.ADF"), MakeAdf(1, 0, 1));
  // None, one and three arguments: both sides of the two that are accepted.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{}, {"ART.ADF"}, {"ART.ADF", "ART.XB", "MORE"}}) {
    SCOPED_TRACE(args.size());
    const RunResult run = RunMorphan(dir, args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(AfterBanner(run.out), usage);
    EXPECT_FALSE(FileExists(dir.File("ART.XB")));
  }
}

// Header, palette and font exactly as expected.
TEST(MorphanConversion, HeaderPaletteMapAndFontByteByByte) {
  TempDir dir;
  std::vector<uint8_t> adf = MakeAdf(25, 0, 9);
  // Fills the 64 colours of 3 bytes behind the version byte with values from 0 to 63: byte 1
  // becomes 42, byte 2 becomes 15. As 37 is odd, the values repeat only after 64 bytes, so no two
  // colours agree in the same part and a wrong map entry cannot go unnoticed.
  for (size_t i = 1; i <= 192; ++i) adf[i] = static_cast<uint8_t>((i * 37 + 5) % 64);
  WriteWholeFile(dir.File("ART.ADF"), adf);
  const RunResult run = RunMorphan(dir, {"ART.ADF", "ART.XB"});
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const std::vector<uint8_t> xb = ReadWholeFile(dir.File("ART.XB"));

  // Width and height are stored low byte first: 80, 0 and 25, 0.
  const std::vector<uint8_t> header{'X', 'B', 'I', 'N', 26, 80, 0, 25, 0, 16, 15};
  ASSERT_GE(xb.size(), 11u + 48 + 4096);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), xb.begin()));
  // Which of the ADF's 64 colours each of the XBIN's 16 comes from. Colour 6 is entry 20, so its
  // first part at XBIN byte 29 must equal ADF byte 61.
  const size_t map[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (size_t k = 0; k < 16; ++k) {
    for (size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(xb[11 + 3 * k + c], adf[1 + 3 * map[k] + c]) << "colour " << k << " part " << c;
    }
  }
  // The font is ADF bytes 193 to 4288, expected unchanged from XBIN byte 59 on.
  EXPECT_TRUE(std::equal(adf.begin() + 193, adf.begin() + 4289, xb.begin() + 11 + 48))
      << "font differs";
  const ReferencePicture decoded = CheckReference(xb);
  ASSERT_EQ(decoded.message, "");
  EXPECT_EQ(decoded.end, xb.size()) << "bytes after the last line";
}

// The cells come back exactly, and the viewer's strict check accepts the file.
TEST(MorphanConversion, RoundTripThroughTheViewer) {
  // 300 needs both bytes of the height (44, 1), which the smaller counts do not show; 0 leaves no
  // cells at all.
  for (const int lines : {0, 1, 25, 300}) {
    SCOPED_TRACE(lines);
    TempDir dir;
    const std::vector<uint8_t> adf = MakeAdf(lines, 0, lines);
    WriteWholeFile(dir.File("ART.ADF"), adf);
    const RunResult run = RunMorphan(dir, {"ART.ADF", "ART.XB"});
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const ReferencePicture xbin = CheckReference(ReadWholeFile(dir.File("ART.XB")));
    ASSERT_EQ(xbin.message, "");
    const std::vector<uint8_t> cells = CellBytes(xbin);
    // Given both ends of both ranges, std::equal also fails when the lengths differ, so lost or
    // surplus cells are caught.
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), adf.begin() + AdfHeadSize, adf.end()))
        << "cells differ";
#ifdef XB_VISTREL_BIN
    // Built only where the viewer's path is defined; elsewhere CheckReference and the cell
    // comparison alone judge the file.
    const RunResult check = RunProgram({XB_VISTREL_BIN, "--display=none", dir.File("ART.XB")});
    EXPECT_EQ(check.exit_code, 0) << check.out;
    EXPECT_NE(check.out.find("XBIN checks out ok..."), std::string::npos) << check.out;
#endif
  }
}

TEST(MorphanConversion, MissingAdfAndUncreatableXbin) {
  TempDir dir;
  RunResult run = RunMorphan(dir, {"NONE.ADF", "ART.XB"});
  ExpectFatal(run, "Error opening ADF file NONE.ADF");
  EXPECT_FALSE(FileExists(dir.File("ART.XB")));

  WriteWholeFile(dir.File("ART.ADF"), MakeAdf(2, 0, 1));
  // The ADF is a good one and the folder is never made, so the run gets past the input and fails
  // at creating the output.
  run = RunMorphan(dir, {"ART.ADF", "nodir/ART.XB"});
  ExpectFatal(run, "Error creating XBIN file nodir/ART.XB");
}

}  // namespace
