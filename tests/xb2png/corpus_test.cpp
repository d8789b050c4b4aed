// Real art made elsewhere: every XBIN of the shared corpus renders, and the top of its
// render equals the viewer's X screen at the first two scroll positions. Skipped when
// the corpus is not beside the checkout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "xb2png/xb2png_fixture.h"

namespace {

std::vector<std::string> CorpusXbins() {
  std::vector<std::string> paths;
  for (const char* folder : {"/xb", "/odd"}) {
    std::error_code missing;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(XB_CORPUS_DIR) + folder, missing)) {
      if (entry.path().extension() == ".xb") paths.push_back(entry.path().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(Corpus, EveryXbinRendersAsTheViewerShowsIt) {
  const std::vector<std::string> pictures = CorpusXbins();
  if (pictures.empty()) GTEST_SKIP() << "no corpus at " << XB_CORPUS_DIR;
  for (const std::string& path : pictures) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    ASSERT_GE(bytes.size(), 11u);
    const int width = bytes[5] | bytes[6] << 8;
    const int height = bytes[7] | bytes[8] << 8;
    const int fontsize = bytes[9];
    const int rows = std::min({400 / fontsize, 204, height});
    const int columns = std::min(width, 80);
    TempDir dir;
    std::filesystem::create_directory(dir.File("shots"));
    const RunResult view =
        RunVistrel(dir, {"--keys=x,down,right,esc", "--snapshot=" + dir.File("shots"), path});
    ASSERT_EQ(view.exit_code, 0);
    // Only the lines the two windows show.
    const int lines = std::min(height, rows + 1);
    const RunResult render =
        RunXb2png(dir, {"--lines=0:" + std::to_string(lines), path, dir.File("t.png")});
    ASSERT_EQ(render.exit_code, 0) << render.out;
    const RgbImage png = ReadRender(dir.File("t.png"));
    ASSERT_EQ(png.width, 8 * width);
    ASSERT_EQ(png.height, fontsize * lines);
    const std::vector<RgbImage> shots = Snapshots(dir.File("shots"));
    ASSERT_EQ(shots.size(), 5u);
    EXPECT_EQ(FirstDifference(png, 0, 0, shots[1], 8 * columns, fontsize * rows), "");
    const int top = height > rows ? 1 : 0;
    EXPECT_EQ(FirstDifference(png, 0, top * fontsize, shots[2], 8 * columns, fontsize * rows), "");
    const int left = width > columns ? 1 : 0;
    EXPECT_EQ(
        FirstDifference(png, 8 * left, top * fontsize, shots[3], 8 * columns, fontsize * rows), "");
  }
}

}  // namespace
