// Real pictures turned into ADFs (their palette spread over 64 entries, their font,
// their first 80 columns): the XBIN must carry them back exactly and pass the
// viewer's strict check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "morphan/morphan_fixture.h"
#include "support/corpus.h"

namespace {

constexpr int PaletteMap[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The adapter's text colours, for pictures without a palette of their own.
const std::vector<uint8_t> DefaultPalette{
    0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42, 0,  42, 42, 21, 0,  42, 42, 42,
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63};

struct Converted {
  std::vector<uint8_t> palette;  // the 16 entries the XBIN should carry
  std::vector<uint8_t> font;
  std::vector<uint8_t> cells;  // 80 columns
  std::vector<uint8_t> adf;
};

Converted AdfFromPicture(const ReferencePicture& picture) {
  Converted c;
  c.palette = picture.palette.empty() ? DefaultPalette : picture.palette;
  // Entries the text modes do not use get values no DAC takes, so that picking one
  // of them shows in the viewer's check.
  std::vector<uint8_t> adf_palette(192);
  for (size_t i = 0; i < adf_palette.size(); ++i)
    adf_palette[i] = static_cast<uint8_t>(0x80 + i % 64);
  for (int k = 0; k < 16; ++k) {
    for (int part = 0; part < 3; ++part) {
      adf_palette[static_cast<size_t>(3 * PaletteMap[k] + part)] =
          c.palette[static_cast<size_t>(3 * k + part)];
    }
  }
  if (picture.font.empty()) {
    for (int i = 0; i < 4096; ++i) c.font.push_back(static_cast<uint8_t>(i * 13 + i / 16));
  } else {
    c.font.assign(picture.font.begin(), picture.font.begin() + 4096);
  }
  const std::vector<uint8_t> cells = CellBytes(picture);
  for (size_t line = 0; line < picture.height; ++line) {
    const auto start = cells.begin() + static_cast<long>(line * picture.width * 2);
    c.cells.insert(c.cells.end(), start, start + 160);
  }
  c.adf = AssembleAdf(0, adf_palette, c.font, c.cells);
  return c;
}

TEST(MorphanCorpus, PicturesConvertedBackExactly) {
  XB_SKIP_WITHOUT_CORPUS();
  int converted = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/xb")) {
    const ReferencePicture picture = CheckReference(ReadWholeFile(entry.path().string()));
    ASSERT_EQ(picture.message, "") << entry.path();
    if (picture.fontsize != 16 || picture.width < 80 || (picture.flags & 16)) continue;
    SCOPED_TRACE(entry.path().string());
    const Converted expected = AdfFromPicture(picture);
    TempDir dir;
    WriteWholeFile(dir.File("ART.ADF"), expected.adf);
    const RunResult run = RunMorphan(dir, {"ART.ADF", "ART.XB"});
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const ReferencePicture xbin = CheckReference(ReadWholeFile(dir.File("ART.XB")));
    ASSERT_EQ(xbin.message, "");
    EXPECT_EQ(xbin.height, picture.height);
    EXPECT_EQ(xbin.palette, expected.palette);
    EXPECT_TRUE(xbin.font == expected.font) << "font differs";
    EXPECT_TRUE(CellBytes(xbin) == expected.cells) << "cells differ";
#ifdef XB_VISTREL_BIN
    const RunResult check = RunProgram({XB_VISTREL_BIN, "--display=none", dir.File("ART.XB")});
    EXPECT_EQ(check.exit_code, 0) << check.out;
    EXPECT_NE(check.out.find("XBIN checks out ok..."), std::string::npos) << check.out;
#endif
    ++converted;
  }
  EXPECT_GE(converted, 10);
}

}  // namespace
