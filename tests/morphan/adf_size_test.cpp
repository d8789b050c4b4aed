// How the converter finds the ADF's own data in front of an optional SAUCE trailer
// and how many lines it derives from it, run on whole files built here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morphan/morphan_fixture.h"

namespace {

constexpr uint32_t Adf25 = AdfHeadSize + 25 * AdfLineBytes;  // 8289

struct SizeCase {
  std::string name;
  std::vector<uint8_t> adf;
  int lines;                          // the XBIN's Height, or -1 for a fatal error
  std::string message;                // the fatal error
  bool checked_before_output = true;  // fails before the XBIN may be created
};

std::vector<uint8_t> WithSauce(std::vector<uint8_t> adf, uint32_t size, uint8_t comments,
                               bool eof_byte = true) {
  AppendSauce(adf, {.recorded_size = size, .comment_lines = comments, .eof_byte = eof_byte});
  return adf;
}

std::vector<SizeCase> SizeCases() {
  const auto adf = MakeAdf(25, 0, 1);
  auto bad_comment = WithSauce(adf, Adf25, 2);
  bad_comment[Adf25 + 1 + 4] = 'X';  // "COMNX"
  // The lower-case trailer (129 bytes) completes a 26th line begun by 31 surplus bytes.
  auto lower_case = WithSauce(MakeAdf(25, 31, 2), Adf25 + 31, 0);
  for (size_t i = 0; i < 5; ++i) lower_case[Adf25 + 31 + 1 + i] |= 0x20;
  // Two comment lines of 64 bytes would start before the file does.
  auto too_many_comments = WithSauce(std::vector<uint8_t>(70, 0), 0, 0);
  too_many_comments[too_many_comments.size() - 128 + 104] = 2;
  auto version = adf;
  version[0] = 0xFF;
  const std::string mismatch = "Calculated size of ADF and size according to SAUCE don't match";
  const std::string out_of_range = "Number of lines in ADF file out of range";
  return {
      {"no trailer", adf, 25, ""},
      {"trailer without comments", WithSauce(adf, Adf25, 0), 25, ""},
      {"trailer with two comment lines", WithSauce(adf, Adf25, 2), 25, ""},
      {"recorded size zero", WithSauce(adf, 0, 0), -1, mismatch},
      {"recorded size one too many", WithSauce(adf, Adf25 + 1, 2), -1, mismatch},
      {"end-of-file byte missing", WithSauce(adf, Adf25, 0, false), -1, mismatch},
      {"comment block without its id", bad_comment, -1, "Invalid SAUCE COMMENT block in ADF"},
      {"lower-case id is data", lower_case, 26, ""},
      {"version byte 255", version, 25, ""},
      {"63 surplus bytes", MakeAdf(25, 63, 3), 25, ""},
      // The 26th line's missing bytes come from the trailer behind it.
      {"64 surplus bytes", WithSauce(MakeAdf(25, 64, 4), Adf25 + 64, 0), 26, ""},
      {"70 surplus bytes", WithSauce(MakeAdf(25, 70, 5), Adf25 + 70, 1), 26, ""},
      {"70 surplus bytes and no trailer", MakeAdf(25, 70, 5), -1,
       "Error reading image date from ADF file", false},
      {"no lines", MakeAdf(0, 0, 6), 0, ""},
      {"63 bytes short of a line", MakeAdf(0, 63, 7), 0, ""},
      {"shortest length with no lines", std::vector<uint8_t>(4034, 1), -1,
       "Error reading font from ADF file", false},
      {"one byte below no lines", std::vector<uint8_t>(4033, 1), -1, out_of_range},
      {"largest length", std::vector<uint8_t>(10489952, 0), 65535, ""},
      {"one byte beyond the largest", std::vector<uint8_t>(10489953, 0), -1, out_of_range},
      {"shorter than a SAUCE record", std::vector<uint8_t>(127, 0), -1,
       "ADF file too short for SAUCE info"},
      {"comment count beyond the start", too_many_comments, -1,
       "SAUCE COMMENT block lies before start of ADF file"},
  };
}

TEST(MorphanAdfSize, TrailerAndLineCountCases) {
  for (const SizeCase& test : SizeCases()) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    WriteWholeFile(dir.File("ART.ADF"), test.adf);
    const std::vector<uint8_t> old_output{'o', 'l', 'd'};
    WriteWholeFile(dir.File("ART.XB"), old_output);
    const RunResult run = RunMorphan(dir, {"ART.ADF", "ART.XB"});
    EXPECT_EQ(ReadWholeFile(dir.File("ART.ADF")), test.adf);
    if (test.lines < 0) {
      ExpectFatal(run, test.message);
      // A rejected ADF leaves an existing output file alone.
      if (test.checked_before_output) {
        EXPECT_EQ(ReadWholeFile(dir.File("ART.XB")), old_output);
      }
      continue;
    }
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const ReferencePicture xbin = CheckReference(ReadWholeFile(dir.File("ART.XB")));
    ASSERT_EQ(xbin.message, "");
    EXPECT_EQ(xbin.height, test.lines);
    EXPECT_EQ(xbin.width, test.lines == 0 ? 0 : 80);
    const size_t expected_cells = static_cast<size_t>(test.lines) * AdfLineBytes;
    const std::vector<uint8_t> cells = CellBytes(xbin);
    ASSERT_EQ(cells.size(), expected_cells);
    // The cells are the file's bytes from 4289 on, trailer bytes included.
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), test.adf.begin() + AdfHeadSize))
        << "cells differ";
  }
}

}  // namespace
