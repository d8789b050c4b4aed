// A write-protected ADF is still read, and opened for reading only: the converter runs
// in-process over a file layer that refuses write access to it.
#include <gtest/gtest.h>

#include "morphan/adf_input.h"
#include "morphan/morphan_fixture.h"
#include "morphan/morphan_state.h"
#include "morphan/write_xbin.h"
#include "support/fake_files.h"
#include "support/file_layer_guard.h"

namespace {

TEST(MorphanReadOnly, WriteProtectedAdfConverts) {
  FakeFiles fake;
  const std::vector<uint8_t> adf = MakeAdf(4, 0, 3);
  fake.Put("ART.ADF", adf).read_only = true;
  {
    const FileLayerGuard guard(fake);
    Morphan.AdfName = "ART.ADF";
    Morphan.XbinName = "ART.XB";
    ReadAdfLayout();
    WriteConvertedXbin();
  }

  EXPECT_EQ(fake.Data("ART.ADF"), adf);
  EXPECT_EQ(fake.counts.reading_opens, 1);
  ASSERT_TRUE(fake.Exists("ART.XB"));
  const ReferencePicture xbin = CheckReference(fake.Data("ART.XB"));
  ASSERT_EQ(xbin.message, "");
  EXPECT_EQ(xbin.height, 4);
  const std::vector<uint8_t> cells = CellBytes(xbin);
  EXPECT_TRUE(std::equal(cells.begin(), cells.end(), adf.begin() + AdfHeadSize, adf.end()));
}

}  // namespace
