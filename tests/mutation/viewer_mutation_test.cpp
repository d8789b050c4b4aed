// The viewer started as a user would start it, on damaged pictures: cut at every
// length, with bits flipped, with header fields changed. Every run must end by itself
// with exit 0 (accepted, every menu command run) or 1 with the very message that the
// format's rules give for the bytes, and must leave nothing on standard error, where a
// sanitizer report would appear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "support/test_support.h"
#include "support/xbin_reference.h"

namespace {

const char* const MenuKeys = "--keys=x,down,right,esc,i,esc,p,esc,f,esc,esc,esc";

std::vector<uint8_t> Header(uint16_t width, uint16_t height, uint8_t fontsize, uint8_t flags) {
  // clang-format off
  return {'X', 'B', 'I', 'N', 26, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), fontsize, flags};
  // clang-format on
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// Runs the viewer on the bytes and compares its ending with the rules.
::testing::AssertionResult ViewerAnswers(const TempDir& dir, const std::vector<uint8_t>& bytes) {
  const std::string path = dir.File("P.XB");
  WriteWholeFile(path, bytes);
  RunOptions options;
  options.timeout_seconds = 60;
  const RunResult run = RunProgram({XB_VISTREL_BIN, "--display=none", MenuKeys, path}, options);
  if (run.timed_out) return ::testing::AssertionFailure() << "the viewer hung";
  if (run.signal != 0) return ::testing::AssertionFailure() << "killed by signal " << run.signal;
  if (!run.err.empty()) return ::testing::AssertionFailure() << "standard error: " << run.err;
  const ReferencePicture expected = CheckReference(bytes.data(), bytes.size());
  if (expected.message.empty()) {
    if (run.exit_code == 0 && run.out.find("XBIN checks out ok...\n") != std::string::npos) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "valid picture, exit " << run.exit_code << ":\n"
                                         << run.out;
  }
  const std::string ending = "Vistrel V1.00.  Execution aborted.\n\n" + expected.message + "\n\n";
  if (run.exit_code == 1 && run.out.size() >= ending.size() &&
      run.out.compare(run.out.size() - ending.size(), ending.size(), ending) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected \"" << expected.message << "\", exit " << run.exit_code << ":\n"
         << run.out;
}

// Small pictures that reach every reading step: palette, font, each run kind, plain
// cells, the 512-character font.
struct SmallPicture {
  std::string name;
  std::vector<uint8_t> bytes;
};

void PrintTo(const SmallPicture& picture, std::ostream* out) { *out << picture.name; }

std::vector<SmallPicture> SmallPictures() {
  std::vector<SmallPicture> pictures;
  {
    // Compressed with a palette: one line of every run kind (64 + 4 + 3 + 6 + 3 cells),
    // a second line of literals, then a trailer.
    auto bytes = Header(80, 2, 16, 0x01 | 0x04 | 0x08);
    for (uint8_t i = 0; i < 48; ++i) bytes.push_back(static_cast<uint8_t>(i + 10));
    Append(bytes, {0xFF, 'A', 0x1F, 0x43, 'B', 1, 2, 3, 4, 0x82, 0x4E, 'x', 'y', 'z', 0x05});
    for (uint8_t i = 0; i < 12; ++i) bytes.push_back(i);
    Append(bytes, {0xC2, 'C', 7});
    for (int run = 0; run < 2; ++run) {
      bytes.push_back(0x27);  // 40 literal cells
      for (uint8_t i = 0; i < 80; ++i) bytes.push_back(static_cast<uint8_t>(i * 3));
    }
    Append(bytes, {0x1A, 'S', 'A', 'U', 'C', 'E'});
    pictures.push_back({"compressed_palette", bytes});
  }
  {
    // Uncompressed cells behind a one-line font.
    auto bytes = Header(6, 3, 1, 0x02);
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i));
    for (uint8_t i = 0; i < 36; ++i) bytes.push_back(static_cast<uint8_t>(i + 0x30));
    pictures.push_back({"plain_font", bytes});
  }
  {
    // A 512-character font of one line and a wide compressed line: scrolled sideways.
    auto bytes = Header(130, 1, 1, 0x02 | 0x04 | 0x10);
    for (int i = 0; i < 512; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
    Append(bytes, {0xFF, 1, 0x0F, 0xFF, 2, 0x8F, 0x41, 3, 9, 8});
    pictures.push_back({"chars512_wide", bytes});
  }
  return pictures;
}

class TruncationTest : public ::testing::TestWithParam<SmallPicture> {};

TEST_P(TruncationTest, EveryLengthEndsWithTheRulesAnswer) {
  const TempDir dir;
  const std::vector<uint8_t>& whole = GetParam().bytes;
  ASSERT_TRUE(CheckReference(whole.data(), whole.size()).message.empty());
  for (size_t length = 0; length <= whole.size(); ++length) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
    ASSERT_TRUE(ViewerAnswers(dir, cut)) << "cut to " << length << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(SmallPictures, TruncationTest, ::testing::ValuesIn(SmallPictures()),
                         [](const auto& test) { return test.param.name; });

std::string TestName(const std::string& file) {
  std::string name;
  for (char c : file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// The smallest pictures of the corpus, which between them have a palette, a font and
// compressed data; without the corpus one empty entry, which skips.
std::vector<SmallPicture> SmallCorpusPictures() {
  if (!CorpusPresent()) return {{"no_corpus", {}}};
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/xb")) {
    paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) {
    return std::filesystem::file_size(a) < std::filesystem::file_size(b);
  });
  std::vector<SmallPicture> pictures;
  for (size_t i = 0; i < paths.size() && i < 3; ++i) {
    pictures.push_back({TestName(paths[i].filename().string()), ReadWholeFile(paths[i].string())});
  }
  return pictures;
}

class MutationTest : public ::testing::TestWithParam<SmallPicture> {
 protected:
  void SetUp() override {
    if (GetParam().bytes.empty()) GTEST_SKIP() << CorpusMissing();
  }
};

// Single bit flips: every bit of the header, then positions spread over the file,
// chosen by a generator seeded from the name so that a failure repeats.
TEST_P(MutationTest, BitFlipsEndWithTheRulesAnswer) {
  const TempDir dir;
  const std::vector<uint8_t>& original = GetParam().bytes;
  ASSERT_GE(original.size(), 11u);
  std::vector<size_t> bits;
  for (size_t bit = 0; bit < 88; ++bit) bits.push_back(bit);
  std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(GetParam().name)));
  std::uniform_int_distribution<size_t> anywhere(88, original.size() * 8 - 1);
  for (int i = 0; i < 60; ++i) bits.push_back(anywhere(random));
  for (size_t bit : bits) {
    std::vector<uint8_t> bytes = original;
    bytes[bit / 8] = static_cast<uint8_t>(bytes[bit / 8] ^ (1u << (bit % 8)));
    ASSERT_TRUE(ViewerAnswers(dir, bytes)) << "bit " << bit % 8 << " of byte " << bit / 8;
  }
}

// Whole header fields set to values at and past their limits.
TEST_P(MutationTest, HeaderFieldChangesEndWithTheRulesAnswer) {
  const TempDir dir;
  const std::vector<uint8_t>& original = GetParam().bytes;
  struct Change {
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Change> changes = {
      {0, {'x'}},   {4, {0}},          {5, {0, 0}},  {5, {0xFF, 0xFF}}, {5, {1, 0}},
      {7, {0, 0}},  {7, {0xFF, 0xFF}}, {7, {1, 0}},  {5, {0, 0, 0, 0}}, {9, {0}},
      {9, {8}},     {9, {32}},         {9, {33}},    {9, {0xFF}},       {10, {0}},
      {10, {0x1F}}, {10, {0xE0}},      {10, {0x12}}, {10, {0x04}},      {10, {0xFF}},
  };
  for (const Change& change : changes) {
    std::vector<uint8_t> bytes = original;
    std::copy(change.bytes.begin(), change.bytes.end(),
              bytes.begin() + static_cast<ptrdiff_t>(change.offset));
    ASSERT_TRUE(ViewerAnswers(dir, bytes)) << change.bytes.size() << " bytes at " << change.offset;
  }
}

INSTANTIATE_TEST_SUITE_P(SmallPictures, MutationTest, ::testing::ValuesIn(SmallPictures()),
                         [](const auto& test) { return test.param.name; });
INSTANTIATE_TEST_SUITE_P(Corpus, MutationTest, ::testing::ValuesIn(SmallCorpusPictures()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
