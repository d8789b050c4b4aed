// Write-protected tiles are still read, and opened for reading only: the combiner runs
// in-process over a file layer that refuses write access to them, as the host does to
// every user but root.
#include <gtest/gtest.h>

#include "quiltor/quiltor_fixture.h"
#include "quiltor/quiltor_state.h"
#include "quiltor/tile_grid.h"
#include "quiltor/write_xbin.h"
#include "support/fake_files.h"
#include "support/file_layer_guard.h"

namespace {

TEST(QuiltorTiles, ReadOnlyTilesAreCombined) {
  FakeFiles fake;
  const std::vector<uint8_t> left = MakeTile(80, 25, 1);
  const std::vector<uint8_t> right = MakeTile(80, 25, 2);
  fake.Put("ART00.BIN", left).read_only = true;
  fake.Put("ART10.BIN", right).read_only = true;
  {
    const FileLayerGuard guard(fake);
    Quiltor.BaseName = "ART";
    Quiltor.TileWidth = DefaultTileWidth;
    LoadTileGrid();
    WriteCombinedXbin();
  }

  EXPECT_EQ(fake.Data("ART00.BIN"), left);
  EXPECT_EQ(fake.Data("ART10.BIN"), right);
  ASSERT_TRUE(fake.Exists("ART.XB"));
  const ReferencePicture xbin = ReadCombinedXbin(fake.Data("ART.XB"));
  ASSERT_EQ(xbin.message, "");
  EXPECT_EQ(xbin.width, 160);
  EXPECT_EQ(xbin.height, 25);
  EXPECT_TRUE(CellBytes(xbin) == JoinTiles({{left, right}}, 80, 25)) << "cells differ";
}

}  // namespace
