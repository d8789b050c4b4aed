// CPU accesses to display memory as the sequencer and graphics controller decode them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pc/bios/video_bios.h"
#include "pc/display_window.h"
#include "pc/pc.h"
#include "pc/vga/adapter.h"

namespace {

uint8_t (&Planes())[4][PlaneSize] { return Vga().memory.planes; }

TEST(DisplayMemoryTest, WritesLandWhereEachModeAddressesThem) {
  struct Case {
    uint8_t mode;
    uint32_t address;
    unsigned plane;
    uint32_t offset;
  };
  const Case cases[] = {
      {0x03, 0xB8000, 0, 0},  // character byte
      {0x03, 0xB8001, 1, 0},  // attribute byte: odd addresses go to plane 1
      {0x03, 0xB8F9F, 1, 0xF9E}, {0x13, 0xA0000, 0, 0},  // chain-4: the low two bits pick the plane
      {0x13, 0xA0007, 3, 4},     {0x13, 0xAF9FF, 3, 0xF9FC},
  };
  for (const Case& c : cases) {
    BiosSetVideoMode(c.mode);
    uint8_t before[4];
    for (unsigned p = 0; p < 4; ++p) before[p] = Planes()[p][c.offset];
    MemWrite(c.address, 0x5A);
    for (unsigned p = 0; p < 4; ++p) {
      EXPECT_EQ(Planes()[p][c.offset], p == c.plane ? 0x5A : before[p])
          << "mode " << int(c.mode) << " address " << std::hex << c.address << " plane " << p;
    }
    EXPECT_EQ(MemRead(c.address), 0x5A);
  }
}

TEST(DisplayMemoryTest, PlanarWritesFollowTheMapMaskAndReadsTheReadMapSelect) {
  BiosSetVideoMode(0x12);
  MemWrite(0xA0010, 0xFF);  // all four planes after the mode set
  for (unsigned p = 0; p < 4; ++p) EXPECT_EQ(Planes()[p][0x10], 0xFF);
  out16(0x3C4, 0x0502);  // planes 0 and 2
  MemWrite(0xA0011, 0x3C);
  EXPECT_EQ(Planes()[0][0x11], 0x3C);
  EXPECT_EQ(Planes()[1][0x11], 0x00);
  EXPECT_EQ(Planes()[2][0x11], 0x3C);
  out16(0x3CE, 0x0204);
  EXPECT_EQ(MemRead(0xA0011), 0x3C);
  out16(0x3CE, 0x0104);
  EXPECT_EQ(MemRead(0xA0011), 0x00);
}

TEST(DisplayMemoryTest, SetResetAndBitMaskCombineWithTheLatches) {
  BiosSetVideoMode(0x12);
  MemWrite(0xA0000, 0xF0);
  out16(0x3CE, 0x0F01);  // set/reset on every plane
  out16(0x3CE, 0x0500);  // colour 5
  out16(0x3CE, 0x0F08);  // only the right four pixels change
  MemRead(0xA0000);      // loads the latches
  MemWrite(0xA0000, 0x00);
  EXPECT_EQ(Planes()[0][0], 0xFF);
  EXPECT_EQ(Planes()[1][0], 0xF0);
  EXPECT_EQ(Planes()[2][0], 0xFF);
  EXPECT_EQ(Planes()[3][0], 0xF0);
}

TEST(DisplayMemoryTest, AddressesOutsideTheMappedWindowAreIgnored) {
  BiosSetVideoMode(3);
  MemWrite(0xA0000, 0x11);  // text mode maps B8000h only
  MemWrite(0xC0000, 0x22);
  EXPECT_EQ(Planes()[0][0], ' ');
  EXPECT_EQ(MemRead(0xA0000), 0xFF);
  const uint8_t row[160] = {1};
  MemWriteBlock(0xBFFA0, row, sizeof row);  // runs past the end of the window
  EXPECT_EQ(Planes()[0][0x7FA0], 1);
}

TEST(DisplayMemoryTest, BlockWritesMatchSingleWritesInEveryMode) {
  std::vector<uint8_t> data(4000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13 + 5);
  struct Case {
    uint8_t mode;
    uint32_t address;
    uint16_t gc_write;
  };
  const Case cases[] = {{0x03, 0xB8000, 0},
                        {0x13, 0xA0123, 0},
                        {0x12, 0xA0000, 0},
                        {0x12, 0xA0000, 0x1803}};  // XOR with the latches
  for (const Case& c : cases) {
    BiosSetVideoMode(c.mode);
    if (c.gc_write) out16(0x3CE, c.gc_write);
    for (size_t i = 0; i < data.size(); ++i)
      MemWrite(c.address + static_cast<uint32_t>(i), data[i]);
    std::vector<uint8_t> single(&Planes()[0][0], &Planes()[0][0] + 4 * PlaneSize);
    BiosSetVideoMode(c.mode);
    if (c.gc_write) out16(0x3CE, c.gc_write);
    MemWriteBlock(c.address, data.data(), data.size());
    EXPECT_EQ(0, std::memcmp(single.data(), &Planes()[0][0], single.size())) << int(c.mode);
  }
}

}  // namespace
