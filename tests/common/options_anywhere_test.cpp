// Options anywhere before "--", through every program that takes them: a run with its
// options after (or between) its arguments writes what the run with them in front
// writes, and a name that begins with "-" is an argument after "--".
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "morphan/morphan_fixture.h"
#include "support/run_checks.h"
#include "support/test_support.h"
#include "viewer/xbin_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The inputs of every run, under plain names and under names that begin with "-".
void WriteInputs(const TempDir& dir) {
  // A whole screen of it, so that the viewer's screens show nothing of the name.
  const TestPicture picture = PatternPicture(80, 25);
  const Bytes ansi = {'\x1b', '[', '1', ';', '3', '1', 'm', 'H', 'i', '\r', '\n', 'x'};
  // Both sets of names hold the same bytes, so a run on "-t.xb" can be compared with a reference
  // run on "t.xb".
  for (const std::string prefix : {"", "-"}) {
    WriteWholeFile(dir.File(prefix + "t.xb"), XbinBytes(picture));
    WriteWholeFile(dir.File(prefix + "u.xb"), XbinBytes(picture));
    WriteWholeFile(dir.File(prefix + "art.ans"), ansi);
    WriteWholeFile(dir.File(prefix + "t.adf"), MakeAdf(3, 0, 5));
    WriteWholeFile(dir.File(prefix + "ART00.BIN"), Bytes(320, 0x41));
  }
  // Made before any run, so the folder counts among the inputs and not among the names a run adds.
  std::filesystem::create_directory(dir.File("out"));
}

// The tables use bare relative names, which resolve only because the program starts inside the
// test's own folder.
RunOptions In(const TempDir& dir) {
  RunOptions options;
  options.cwd = dir.path;
  return options;
}

// Takes in subfolders and their files, as in "out" and "out/u.xb.png". Paths are relative to the
// root so that the sets from two temporary folders can be compared.
std::set<std::string> NamesIn(const std::string& root) {
  std::set<std::string> names;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    names.insert(item.path().lexically_relative(root).string());
  }
  return names;
}

// One pair of command lines that must have the same effect, the second with its options in front
// or its files under plain names.
struct SameRunCase {
  const char* label;
  std::vector<std::string> run;        // the program and its arguments, options anywhere
  std::string output;                  // what it writes; empty: standard output
  std::vector<std::string> reference;  // a run that must write the same
  // Set where the input's name shapes the output's: "-t.xb" gives "-t.xb.png", while its reference
  // gives "t.xb.png".
  std::string reference_output;        // empty: `output`
};

// clang-format off
const SameRunCase SameRunCases[] = {
    {"Xb2pngScaleAfterTheInput", {XB_XB2PNG_BIN, "t.xb", "--scale=2"}, "t.xb.png",
     {XB_XB2PNG_BIN, "--scale=2", "t.xb"}, ""},
    {"Xb2pngOptionsBetweenInputAndOutput",
     {XB_XB2PNG_BIN, "--dots=9", "t.xb", "--scale=3", "big.png", "--ice"}, "big.png",
     {XB_XB2PNG_BIN, "--dots=9", "--scale=3", "--ice", "t.xb", "big.png"}, ""},
    {"Xb2pngFolderAfterAnInput", {XB_XB2PNG_BIN, "t.xb", "-o", "out", "u.xb"}, "out/u.xb.png",
     {XB_XB2PNG_BIN, "-o", "out", "t.xb", "u.xb"}, ""},
    {"Xb2pngFolderJoinedToItsLetter", {XB_XB2PNG_BIN, "t.xb", "-oout"}, "out/t.xb.png",
     {XB_XB2PNG_BIN, "-o", "out", "t.xb"}, ""},
    {"Xb2pngInputBeginningWithADash", {XB_XB2PNG_BIN, "--", "-t.xb"}, "-t.xb.png",
     {XB_XB2PNG_BIN, "t.xb"}, "t.xb.png"},
    {"Xb2pngOutputNamedAsAnOption", {XB_XB2PNG_BIN, "t.xb", "--", "--scale=2"}, "--scale=2",
     {XB_XB2PNG_BIN, "t.xb", "one.png"}, "one.png"},
    {"VistrelDisplayOptionsAfterTheFile",
     {XB_VISTREL_BIN, "t.xb", "--display=none", "--keys=x,esc", "--snapshot=shots"},
     "shots/0002.png",
     {XB_VISTREL_BIN, "--display=none", "--keys=x,esc", "--snapshot=shots", "t.xb"}, ""},
    {"VistrelFileBeginningWithADash",
     {XB_VISTREL_BIN, "--display=none", "--keys=x,esc", "--snapshot=shots", "--", "-t.xb"},
     "shots/0002.png",
     {XB_VISTREL_BIN, "--display=none", "--keys=x,esc", "--snapshot=shots", "t.xb"}, ""},
    {"VistrelCheckOptionsBetweenFiles", {XB_VISTREL_BIN, "--check", "t.xb", "--json", "u.xb"}, "",
     {XB_VISTREL_BIN, "--check", "--json", "t.xb", "u.xb"}, ""},
    {"Ans2xbWidthAfterTheInput", {XB_ANS2XB_BIN, "art.ans", "--width=40"}, "art.xb",
     {XB_ANS2XB_BIN, "--width=40", "art.ans"}, ""},
    {"Ans2xbFolderAfterTheInput", {XB_ANS2XB_BIN, "art.ans", "-o", "out"}, "out/art.xb",
     {XB_ANS2XB_BIN, "-o", "out", "art.ans"}, ""},
    {"Ans2xbInputBeginningWithADash", {XB_ANS2XB_BIN, "--", "-art.ans"}, "-art.xb",
     {XB_ANS2XB_BIN, "art.ans"}, "art.xb"},
    {"MorphanHeapBetweenItsFiles", {XB_MORPHAN_BIN, "t.adf", "--heap=9000000", "new.xb"}, "new.xb",
     {XB_MORPHAN_BIN, "--heap=9000000", "t.adf", "new.xb"}, ""},
    {"MorphanFilesBeginningWithADash", {XB_MORPHAN_BIN, "--", "-t.adf", "-new.xb"}, "-new.xb",
     {XB_MORPHAN_BIN, "t.adf", "new.xb"}, "new.xb"},
    {"QuiltorHeapBetweenItsArguments", {XB_QUILTOR_BIN, "ART", "--heap=9000000", "40"}, "ART.XB",
     {XB_QUILTOR_BIN, "--heap=9000000", "ART", "40"}, ""},
    {"QuiltorTilesBeginningWithADash", {XB_QUILTOR_BIN, "--", "-ART"}, "-ART.XB",
     {XB_QUILTOR_BIN, "ART"}, "ART.XB"},
};
// clang-format on

void PrintTo(const SameRunCase& c, std::ostream* os) { *os << c.label; }

class SameRunTest : public ::testing::TestWithParam<SameRunCase> {};

TEST_P(SameRunTest, WritesWhatTheRunWithItsOptionsInFrontWrites) {
  const SameRunCase& c = GetParam();
  TempDir dir;
  // Each run has its own folder, so neither can find or overwrite what the other wrote, even where
  // both write the same name.
  TempDir reference_dir;
  WriteInputs(dir);
  WriteInputs(reference_dir);
  // Taken before either program starts. Both folders were filled alike, so this one set serves to
  // subtract the inputs from each of them.
  const std::set<std::string> inputs = NamesIn(dir.path);
  const RunResult run = RunProgram(c.run, In(dir));
  const RunResult reference = RunProgram(c.reference, In(reference_dir));
  // The reference has to succeed first: two runs that failed in the same way would otherwise agree
  // with each other.
  ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::string reference_output = c.reference_output.empty() ? c.output : c.reference_output;
  if (c.output.empty()) {
    // With no output file named, as for vistrel --check, the text on standard output is what has
    // to match.
    EXPECT_EQ(run.out, reference.out);
  } else {
    // Stops here if the file is absent, so the comparison below never reads a missing file and the
    // program's own messages are shown.
    ASSERT_TRUE(FileExists(dir.File(c.output))) << run.out << run.err;
    EXPECT_EQ(ReadWholeFile(dir.File(c.output)),
              ReadWholeFile(reference_dir.File(reference_output)));
  }
  // As many new names as the reference made: no option was taken for a file.
  std::set<std::string> made = NamesIn(dir.path);
  // What remains is what the run added, folders included: a vistrel run adds "shots" as well as
  // the pictures in it.
  for (const std::string& name : inputs) made.erase(name);
  std::set<std::string> reference_made = NamesIn(reference_dir.path);
  for (const std::string& name : inputs) reference_made.erase(name);
  // Only the counts are compared, because the names may rightly differ between the runs, as
  // "-new.xb" and "new.xb" do. An option mistaken for an input or output could leave an extra file
  // and raise the count.
  EXPECT_EQ(made.size(), reference_made.size());
  if (!c.output.empty()) {
    // The output must be among the new names; the existence check above would also accept a file
    // that was there from the start.
    EXPECT_EQ(made.count(c.output), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, SameRunTest, ::testing::ValuesIn(SameRunCases),
                         [](const auto& param_info) {
                           // The label becomes part of the test's name, where GoogleTest takes
                           // only letters, digits and underscores, so labels are written without
                           // spaces or dashes.
                           return std::string(param_info.param.label);
                         });

// Before "--" an argument that begins with "-" is an option: one a program does not
// take is refused, with exit code 1 and nothing written, wherever it stands; --help
// anywhere shows the help and does nothing else.
TEST(OptionsAnywhere, AnOptionAfterTheArgumentsIsActedOnAndNothingWrittenForIt) {
  // One run that ends before any conversion or display: a refusal with exit code 1 and its message
  // on standard error, or help or version text with exit code 0 on standard output.
  struct Stop {
    const char* program;
    std::vector<std::string> arguments;
    int exit_code;
    std::string message;
    bool on_stderr;
  };
  // After a single dash the message names just the first letter, so "-t.xb" is reported as -t and
  // "-80" as -8, though the latter looks like a number. A long option is named in full,
  // "---scale=2" with its three dashes. An empty folder after -o is refused like a missing one.
  const std::vector<Stop> stops = {
      {XB_XB2PNG_BIN, {"t.xb", "-x"}, 1, "Unknown option -x", true},
      {XB_XB2PNG_BIN, {"-t.xb"}, 1, "Unknown option -t", true},
      {XB_XB2PNG_BIN, {"t.xb", "--scale=17"}, 1, "Bad value for --scale: \"17\"", true},
      {XB_XB2PNG_BIN, {"t.xb", "-o"}, 1, "-o needs a folder", true},
      {XB_XB2PNG_BIN, {"-o", "", "t.xb"}, 1, "-o needs a folder", true},
      {XB_XB2PNG_BIN, {"t.xb", "---scale=2"}, 1, "Unknown option ---scale=2", true},
      {XB_XB2PNG_BIN, {"t.xb", "--help"}, 0, "Usage: xb2png", false},
      {XB_ANS2XB_BIN, {"art.ans", "--width=0"}, 1, "Bad value for --width: \"0\"", true},
      {XB_ANS2XB_BIN, {"-art.ans"}, 1, "Unknown option -a", true},
      {XB_VISTREL_BIN, {"t.xb", "--display=tv"}, 1, "Bad value for --display: \"tv\"", true},
      {XB_VISTREL_BIN, {"--check", "t.xb", "-u.xb"}, 1, "Unknown option -u", true},
      {XB_MORPHAN_BIN, {"t.adf", "new.xb", "--help"}, 0, "Usage: morphan", false},
      {XB_MORPHAN_BIN, {"-t.adf", "new.xb"}, 1, "Unknown option -t", true},
      {XB_QUILTOR_BIN, {"ART", "-80"}, 1, "Unknown option -8", true},
      {XB_QUILTOR_BIN, {"ART", "--version"}, 0, "quiltor " XB_VERSION "\n", false},
  };
  for (const Stop& stop : stops) {
    RunCase test;
    // All of these runs share one test, so the label, made of the program and its last argument,
    // tells in a failure which of them it was.
    test.label = std::string(stop.program) + " " + stop.arguments.back();
    // The same inputs as for the runs above, so the files named do exist and a refusal comes from
    // the option, not from a missing file.
    test.setup = WriteInputs;
    test.arguments = stop.arguments;
    test.exit_code = stop.exit_code;
    test.message = stop.message;
    test.message_on_stderr = stop.on_stderr;
    SCOPED_TRACE(test.label);
    // A new folder for each run, so that nothing left by an earlier one can be taken for its
    // output.
    TempDir dir;
    RunAndCheck(stop.program, test, dir);
  }
}

}  // namespace
