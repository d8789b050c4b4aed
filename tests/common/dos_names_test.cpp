// Names found as DOS found them, on the host's file layer and on the fake alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/dos_files.h"
#include "support/fake_files.h"
#include "support/file_layer_guard.h"
#include "support/test_support.h"

namespace {

TEST(DosNames, FilesThatDifferOnlyInCaseInByteOrderWithTheFolderAsGiven) {
  TempDir dir;
  const std::vector<std::string> files = {"Art00.bin", "art00.BIN",        "art00.bin.bak",
                                          "ART01.BIN", "\xc3\xa9rt00.bin", "sub/ART00.BIN"};
  // The folder has to exist before the loop writes sub/ART00.BIN into it.
  std::filesystem::create_directory(dir.File("sub"));
  // Its name matches ART00.BIN but for case, so only its being a folder keeps it out of the
  // expected lists.
  std::filesystem::create_directory(dir.File("aRT00.bin"));  // no regular file
  FakeFiles fake;
  for (const std::string& name : files) {
    WriteWholeFile(dir.File(name), {1});
    fake.Put(dir.File(name), {1});
  }
  fake.Put(dir.File("aRT00.bin"), {}).regular = false;
  for (FileLayer* layer : {static_cast<FileLayer*>(nullptr), static_cast<FileLayer*>(&fake)}) {
    SCOPED_TRACE(layer ? "fake" : "host");
    // For the host round the guard is given the layer already in force.
    FileLayerGuard guard(layer ? *layer : Files());
    // 'A' (0x41) sorts before 'a' (0x61), so Art00.bin comes first.
    EXPECT_EQ(DosNamesAnyCase(dir.File("ART00.BIN")),
              (std::vector<std::string>{dir.File("Art00.bin"), dir.File("art00.BIN")}));
    // Only the last part takes the spelling found; "sub/" comes back as asked for.
    EXPECT_EQ(DosNamesAnyCase(dir.File("sub/art00.bin")),
              std::vector<std::string>{dir.File("sub/ART00.BIN")});
    // The accented name begins with the bytes C3 A9, which are not folded to 'E'.
    EXPECT_EQ(DosNamesAnyCase(dir.File("ERT00.BIN")), std::vector<std::string>{});
    EXPECT_EQ(DosNamesAnyCase(dir.File("missing/ART00.BIN")), std::vector<std::string>{});
  }
}

}  // namespace
