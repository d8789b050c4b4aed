// One fuzz harness run once over each committed seed and each input kept from a failed
// fuzzing run (fuzz/seeds/NAME, fuzz/regressions/NAME). The harness aborts on a fault,
// so a regression that returns fails this test with the harness's reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> InputsOf(const std::string& folder) {
  std::vector<std::string> paths;
  if (!std::filesystem::is_directory(folder)) return paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Parameterised by the harness's name only so that the test's name carries it.
class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, SeedsAndKeptRegressions) {
  const std::string fuzz_dir = std::string(XB_SOURCE_DIR) + "/fuzz/";
  const auto seeds = InputsOf(fuzz_dir + "seeds/" + GetParam());
  ASSERT_FALSE(seeds.empty()) << "no seeds for " << GetParam();
  auto inputs = seeds;
  const auto kept = InputsOf(fuzz_dir + "regressions/" + GetParam());
  inputs.insert(inputs.end(), kept.begin(), kept.end());
  for (const std::string& path : inputs) {
    // The harness aborts on a fault; the name said first tells which input it was.
    std::fprintf(stderr, "replaying %s\n", path.c_str());
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Harness, FuzzReplay, ::testing::Values(XB_HARNESS),
                         [](const auto& test) { return test.param; });

}  // namespace
