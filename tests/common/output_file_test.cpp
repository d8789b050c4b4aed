// The whole-or-nothing output file on the in-memory file layer: where the temporary file
// is made and what it is called, what commit and abandon do to it and to an output that
// was there, and that nothing else is ever removed.
#include "common/output_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "support/fake_files.h"
#include "support/file_layer_guard.h"

namespace {

const std::vector<uint8_t> Old = {'o', 'l', 'd'};
const std::vector<uint8_t> New = {'n', 'e', 'w', '!'};

struct OutputFile : ::testing::Test {
  FakeFiles fake;
  FileLayerGuard guard{fake};
  void SetUp() override {
    fake.Put("art/pic.xb", Old);
    fake.Put("art/other.ans", Old);
  }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& [name, file] : fake.files) names.insert(name);
    return names;
  }
};

TEST_F(OutputFile, AHiddenNewFileBesideTheOutputTakesItsPlaceOnlyAtTheCommit) {
  const std::string temporary = StartOutputFile("art/pic.xb");
  ASSERT_EQ(temporary.size(), std::string("art/.pic.xb.").size() + 6) << temporary;
  EXPECT_EQ(temporary.rfind("art/.pic.xb.", 0), 0u) << temporary;
  ASSERT_TRUE(fake.Exists(temporary));
  EXPECT_TRUE(fake.Data(temporary).empty());
  fake.Put(temporary, New);
  EXPECT_EQ(fake.Data("art/pic.xb"), Old);

  EXPECT_TRUE(CommitOutputFile(temporary, "art/pic.xb"));
  EXPECT_EQ(fake.Data("art/pic.xb"), New);
  EXPECT_EQ(Names(), (std::set<std::string>{"art/other.ans", "art/pic.xb"}));
  EXPECT_EQ(fake.counts.removals, 0);
}

TEST_F(OutputFile, AbandonedOrNotRenamedTheTemporaryGoesAndTheOutputStaysAsItWas) {
  for (const bool commit_fails : {false, true}) {
    SCOPED_TRACE(commit_fails ? "rename refused" : "abandoned");
    fake.fail_renames = commit_fails;
    const std::string temporary = StartOutputFile("art/pic.xb");
    ASSERT_FALSE(temporary.empty());
    fake.Put(temporary, New);
    if (commit_fails) {
      EXPECT_FALSE(CommitOutputFile(temporary, "art/pic.xb"));
    } else {
      AbandonOutputFile(temporary);
    }
    EXPECT_EQ(fake.Data("art/pic.xb"), Old);
    EXPECT_EQ(Names(), (std::set<std::string>{"art/other.ans", "art/pic.xb"}));
  }
  EXPECT_EQ(fake.counts.removals, 2);
}

TEST_F(OutputFile, ADeviceIsWrittenDirectlyAndNeverRenamedOrRemoved) {
  fake.Put("null", {}).regular = false;
  EXPECT_EQ(StartOutputFile("null"), "null");
  EXPECT_TRUE(CommitOutputFile("null", "null"));
  AbandonOutputFile("null");
  EXPECT_TRUE(fake.Exists("null"));
  EXPECT_EQ(fake.counts.creates, 0);
  EXPECT_EQ(fake.counts.renames + fake.counts.removals, 0);
}

TEST_F(OutputFile, OnlyTheUnfinishedTemporaryIsEverRemovedOrRenamed) {
  AbandonOutputFile("art/other.ans");
  EXPECT_FALSE(CommitOutputFile("art/other.ans", "art/pic.xb"));
  const std::string first = StartOutputFile("art/pic.xb");
  ASSERT_FALSE(first.empty());
  // Two at a time (the viewer's converted picture and a snapshot): both stay registered
  // for removal, and a third waits until one is done.
  const std::string second = StartOutputFile("art/second.xb");
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(StartOutputFile("art/third.xb"), "");
  AbandonOutputFile("art/other.ans");
  EXPECT_EQ(Names(), (std::set<std::string>{"art/other.ans", "art/pic.xb", first, second}));
  AbandonOutputFile(first);
  EXPECT_TRUE(fake.Exists(second));
  const std::string third = StartOutputFile("art/third.xb");
  EXPECT_FALSE(third.empty());
  AbandonOutputFile(second);
  AbandonOutputFile(third);
  EXPECT_EQ(Names(), (std::set<std::string>{"art/other.ans", "art/pic.xb"}));
  EXPECT_EQ(fake.counts.removals, 3);
}

// The start of the temporary name of an output in `folder` whose stem is cut to `kept`
// bytes of 'b'.
std::string TemporaryPrefix(const std::string& folder, size_t kept) {
  std::string prefix = folder;
  prefix += '.';
  prefix.append(kept, 'b');
  prefix += '.';
  return prefix;
}

TEST_F(OutputFile, TheTemporaryStemIsShortenedToFitTheNameTextNeverTheOutput) {
  const std::string folder = std::string(200, 'd') + "/";
  struct Case {
    std::string output;
    std::string prefix;  // of the temporary name; empty when none can be made
  } cases[] = {
      {folder + std::string(54, 'b'), TemporaryPrefix(folder, 46)},
      {std::string(255, 'b'), TemporaryPrefix("", 247)},
      {std::string(246, 'd') + "/bbb", TemporaryPrefix(std::string(246, 'd') + "/", 0)},
      {std::string(247, 'd') + "/bbb", ""},
      {std::string(256, 'b'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output.size());
    const std::string temporary = StartOutputFile(c.output);
    if (c.prefix.empty()) {
      EXPECT_EQ(temporary, "");
      continue;
    }
    EXPECT_EQ(temporary.size(), c.prefix.size() + 6);
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_EQ(temporary.rfind(c.prefix, 0), 0u) << temporary;
    AbandonOutputFile(temporary);
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"art/other.ans", "art/pic.xb"}));
}

}  // namespace
