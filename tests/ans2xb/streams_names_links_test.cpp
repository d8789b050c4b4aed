// The converter run as a careless or hostile user would: standard streams closed, a
// reader that goes away, names at and past the name text's 255 bytes, names with
// spaces and control bytes, links, a FIFO, and outputs that are an input under another
// name. Whatever happens, the inputs and every other file stay as they were, nothing is
// left but the outputs reported done, and each is what an ordinary run writes.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ans2xb/ans2xb_fixture.h"
#include "support/run_checks.h"

namespace {

const std::vector<uint8_t> Art = Bytes("\x1b[1;33;44mArt\x1b[0m\r\nline two");

void WriteArt(const TempDir& dir) { WriteWholeFile(dir.File("t.ans"), Art); }

const std::string Folder = DeepFolder(3);
const std::string LongInput = Folder + NameOfLength("art", 300 - Folder.size());
// 255 bytes, and its output one less.
const std::string Input255 = Folder + NameOfLength("art", 255 - Folder.size() - 4) + ".ans";
const std::string Output254 = Input255.substr(0, 251) + ".xb";
const std::string Output255 = Folder + NameOfLength("out", 255 - Folder.size());
const std::string Output256 = Folder + NameOfLength("out", 256 - Folder.size());
// Control bytes show as their code page 437 glyphs: 01h a smiling face, 1Bh an arrow.
const std::string OddName = "my art \x01\x1b.ans";
const std::string OddOutput = "my art \x01\x1b.xb";
const std::string OddShown = "my art \u263A\u2190";

std::string Done(const std::string& input, const std::string& output) {
  return input + " -> " + output + " (80 x 2)";
}

void WriteInFolder(const TempDir& dir, const std::string& path) {
  WriteFileMakingFolders(dir, path, Art);
}

std::vector<RunCase> Cases() {
  std::vector<RunCase> cases =
      StreamCases(WriteArt, {"t.ans"}, {"t.xb"}, Done("t.ans", "t.xb"), "ans2xb V1.");
  const auto it_is_the_input = [](const std::string& output) {
    return RunCase{"OutputIs" + output,
                   [output](const TempDir& dir) {
                     WriteArt(dir);
                     std::filesystem::create_directory(dir.File("sub"));
                     std::filesystem::create_hard_link(dir.File("t.ans"), dir.File("hard.xb"));
                     std::filesystem::create_symlink("../t.ans", dir.File("sub/soft.xb"));
                   },
                   {"t.ans", output},
                   {},
                   2,
                   "t.ans: Error creating " + output + ": it is the input",
                   false,
                   {}};
  };
  // clang-format off
  cases.insert(cases.end(), {
      {"InputNameOfThreeHundredBytes",
       [](const TempDir& dir) {
         WriteInFolder(dir, LongInput);
         WriteInFolder(dir, LongInput.substr(0, 255));
       },
       {LongInput}, {}, 1, LongInput + ": Error opening ANSI file " + LongInput, false, {}},
      {"InputNameOf255Bytes", [](const TempDir& dir) { WriteInFolder(dir, Input255); },
       {Input255}, {}, 0, Done(Input255, Output254), false, {Output254}},
      {"OutputNameOf255Bytes",
       [](const TempDir& dir) { WriteArt(dir); WriteInFolder(dir, Folder + "x"); },
       {"t.ans", Output255}, {}, 0, Done("t.ans", Output255), false, {Output255}},
      {"OutputNameOf256Bytes",
       [](const TempDir& dir) { WriteArt(dir); WriteInFolder(dir, Folder + "x"); },
       {"t.ans", Output256}, {}, 2, "t.ans: Error creating " + Output256, false, {}},
      {"NameWithSpacesAndControlBytes",
       [](const TempDir& dir) { WriteWholeFile(dir.File(OddName), Art); },
       {OddName}, {}, 0, Done(OddShown + ".ans", OddShown + ".xb"), false, {OddOutput}},
      {"InputIsASymlink",
       [](const TempDir& dir) {
         WriteArt(dir);
         std::filesystem::create_symlink("t.ans", dir.File("link.ans"));
       },
       {"link.ans"}, {}, 0, Done("link.ans", "link.xb"), false, {"link.xb"}},
      // The link is replaced, as a move replaces it; the file it named stays.
      {"OutputIsASymlinkToAFile",
       [](const TempDir& dir) {
         WriteArt(dir);
         WriteWholeFile(dir.File("old.xb"), Bytes("old"));
         std::filesystem::create_symlink("old.xb", dir.File("link.xb"));
       },
       {"t.ans", "link.xb"}, {}, 0, Done("t.ans", "link.xb"), false, {"link.xb"}},
      {"WriteProtectedInput",
       [](const TempDir& dir) {
         WriteArt(dir);
         chmod(dir.File("t.ans").c_str(), 0444);
       },
       {"t.ans"}, {}, 0, Done("t.ans", "t.xb"), false, {"t.xb"}},
      {"InputIsAFifo", [](const TempDir& dir) { mkfifo(dir.File("t.ans").c_str(), 0644); },
       {"t.ans"}, {}, 1, "t.ans: Error opening ANSI file t.ans", false, {}},
      {"InputIsAFolder", [](const TempDir& dir) { std::filesystem::create_directory(dir.File("t.ans")); },
       {"t.ans"}, {}, 1, "t.ans: Error opening ANSI file t.ans", false, {}},
      // Converting x.ans would replace the other input, y.ans, before it is read.
      {"OutputIsAnotherInput",
       [](const TempDir& dir) {
         WriteArt(dir);
         std::filesystem::rename(dir.File("t.ans"), dir.File("x.ans"));
         WriteInFolder(dir, "out/x.xb");
         std::filesystem::create_hard_link(dir.File("out/x.xb"), dir.File("y.ans"));
       },
       {"-o", "out", "x.ans", "y.ans"}, {}, 2,
       "x.ans: Error creating out/x.xb: it is the input y.ans", false, {"out/y.xb"}},
      it_is_the_input("t.ans"),
      it_is_the_input("./t.ans"),
      it_is_the_input("hard.xb"),
      it_is_the_input("sub/soft.xb"),
  });
  // clang-format on
  return cases;
}

TEST(Ans2xbStreamsNamesLinks, NothingIsLostAndEveryXbinReportedDoneIsWhole) {
  TempDir reference_dir;
  WriteArt(reference_dir);
  ASSERT_EQ(RunAns2xb(reference_dir, {"t.ans"}).exit_code, 0);
  const std::vector<uint8_t> reference = ReadWholeFile(reference_dir.File("t.xb"));
  ASSERT_TRUE(ViewerAccepts(reference_dir.File("t.xb")));
  for (const RunCase& test : Cases()) {
    SCOPED_TRACE(test.label);
    TempDir dir;
    RunAndCheck(XB_ANS2XB_BIN, test, dir);
    for (const std::string& output : test.outputs) {
      const bool written = FileExists(dir.File(output));
      if (test.exit_code == 0) {
        EXPECT_TRUE(written) << output;
      }
      if (!written) continue;
      EXPECT_TRUE(
          std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File(output))));
      EXPECT_TRUE(ReadWholeFile(dir.File(output)) == reference)
          << "not what an ordinary run writes";
    }
    // No temporary file is left in any folder of the run.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path)) {
      EXPECT_NE(entry.path().filename().string().rfind(".", 0), 0u) << entry.path();
    }
  }
}

}  // namespace
