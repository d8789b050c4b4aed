// Real art made elsewhere: every file of the corpus's ans/ folder converts, the viewer
// accepts each XBIN, and one run with -o over all of them writes the same files. Skipped
// when the corpus is not beside the checkout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ans2xb/ans2xb_fixture.h"
#include "support/corpus.h"
#include "support/run_checks.h"

namespace {

std::vector<std::string> CorpusArt() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/ans")) {
    if (entry.is_regular_file()) paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string XbName(const std::string& path) {
  return std::filesystem::path(path).stem().string() + ".xb";
}

TEST(Ans2xbCorpus, EveryArtFileConvertsAndTheViewerAcceptsIt) {
  XB_SKIP_WITHOUT_CORPUS();
  const std::vector<std::string> art = CorpusArt();
  ASSERT_FALSE(art.empty());
  TempDir dir;
  std::filesystem::create_directory(dir.File("one"));
  for (const std::string& path : art) {
    SCOPED_TRACE(path);
    const std::string output = "one/" + XbName(path);
    const RunResult run = RunAns2xb(dir, {path, output});
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(SplitLines(run.out).at(1).rfind(path + " -> " + output + " (", 0), 0u) << run.out;
    EXPECT_TRUE(ViewerAccepts(dir.File(output)));
  }

  std::vector<std::string> args{"-o", "all"};
  args.insert(args.end(), art.begin(), art.end());
  std::filesystem::create_directory(dir.File("all"));
  const RunResult all = RunAns2xb(dir, args);
  EXPECT_EQ(all.exit_code, 0) << all.out;
  size_t done = 0;
  for (const std::string& line : SplitLines(all.out))
    done += line.find(" -> ") != std::string::npos;
  EXPECT_EQ(done, art.size()) << all.out;
  for (const std::string& path : art) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(ReadWholeFile(dir.File("all/" + XbName(path))) ==
                ReadWholeFile(dir.File("one/" + XbName(path))));
  }
  EXPECT_EQ(Names(dir.File("all")), Names(dir.File("one")));
}

}  // namespace
