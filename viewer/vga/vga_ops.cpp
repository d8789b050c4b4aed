/*
 * Sets up the display through the BIOS and the VGA's registers: mode, colours, blinking, character
 * maps, character size and glyph data. Registers whose other bits must survive are read first and
 * changed in part. The attribute controller takes index and data through one port, so its users
 * read the input status port before they write.
 */
#include "viewer/vga/vga_ops.h"

#include "pc/display_window.h"
#include "pc/pc.h"
#include "pc/bios/video_bios.h"

namespace {

constexpr uint16_t AttrPort = 0x3C0;
constexpr uint16_t AttrReadPort = 0x3C1;
constexpr uint16_t MiscWritePort = 0x3C2;
constexpr uint16_t SeqPort = 0x3C4;
constexpr uint16_t SeqDataPort = 0x3C5;
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;
constexpr uint16_t MiscReadPort = 0x3CC;
constexpr uint16_t GcPort = 0x3CE;
constexpr uint16_t CrtPort = 0x3D4;
constexpr uint16_t CrtDataPort = 0x3D5;
constexpr uint16_t InputStatusPort = 0x3DA;  // reading it makes the next 3C0h write an index

constexpr uint8_t PaletteSourceOn = 0x20;
constexpr uint32_t FontSegmentBase = 0xA0000;

// Index in the low byte, value in the high byte.
void Indexed(uint16_t port, uint8_t index, uint8_t value) {
  out16(port, static_cast<uint16_t>(index | (value << 8)));
}

}  // namespace

bool VgaPresent() { return BiosReadDisplayCombination() == 0x1A; }

void SetVideoMode(uint8_t mode) { BiosSetVideoMode(mode); }

void SetDacColours(uint8_t first, uint8_t count, const uint8_t* data) {
  out8(DacWriteIndexPort, first);
  for (unsigned i = 0; i < 3u * count; ++i) out8(DacDataPort, data[i]);
}

void SetAttrPaletteIdentity() {
  in8(InputStatusPort);
  for (uint8_t i = 0; i < 16; ++i) {
    out8(AttrPort, i);
    out8(AttrPort, i);
  }
  // The palette writes had bit 5 of the index clear, which blanks the screen; setting it brings
  // the display back.
  out8(AttrPort, PaletteSourceOn);
}

void SetBlink(uint8_t enable) {
  in8(InputStatusPort);
  out8(AttrPort, PaletteSourceOn | 0x10);
  // Reading 3C1h does not switch 3C0h back to index, so the next write there is still the data for
  // register 10h.
  uint8_t mode = in8(AttrReadPort);
  mode = enable == 1 ? static_cast<uint8_t>(mode | 0x08) : static_cast<uint8_t>(mode & 0xF7);
  out8(AttrPort, mode);
}

void SelectCharMaps(uint8_t map_b, uint8_t map_a) {
  // Map B lies in bits 0, 1 and 4 of the register and map A in bits 2, 3 and 5. Map B 0 with map A
  // 5 gives 4 + 32 = 36.
  const unsigned value = (map_b & 3u) + 16u * ((map_b >> 2) & 1u) + 4u * (map_a & 3u) +
                         32u * ((map_a >> 2) & 1u);
  Indexed(SeqPort, 0x03, static_cast<uint8_t>(value));
}

void SetCharHeight(uint8_t height) {
  out8(CrtPort, 0x09);
  const uint8_t kept = in8(CrtDataPort) & 0xE0;
  // The register holds the height less one, 16 as 15. A height outside 1 to 32 would spill into
  // the three bits kept.
  out8(CrtDataPort, static_cast<uint8_t>(kept | (height - 1)));
}

void LoadFont(uint16_t first, uint16_t count, uint16_t height, uint16_t base, const uint8_t* data) {
  MaskInterrupts();
  Indexed(SeqPort, 0x00, 0x01);  // synchronous reset
  Indexed(SeqPort, 0x02, 0x04);  // writes reach plane 2 only
  Indexed(SeqPort, 0x04, 0x07);  // sequential addressing, chain-4 off
  Indexed(SeqPort, 0x00, 0x03);
  Indexed(GcPort, 0x04, 0x02);   // reads from plane 2
  Indexed(GcPort, 0x05, 0x00);   // write mode 0, odd/even off
  Indexed(GcPort, 0x06, 0x00);   // memory at A0000h-BFFFFh
  UnmaskInterrupts();

  for (uint32_t k = 0; k < count; ++k) {
    // Plane 2 has 32 bytes for a character whatever its height, so character 65 lies 2080 bytes
    // past base.
    const uint32_t slot = base + (first + k) * 32u;
    MemWriteBlock(FontSegmentBase + slot, data + k * height, height);
  }

  // Back to the text mode's odd/even layout of planes 0 and 1 at B8000h.
  MaskInterrupts();
  Indexed(SeqPort, 0x00, 0x01);
  Indexed(SeqPort, 0x02, 0x03);
  Indexed(SeqPort, 0x04, 0x03);
  Indexed(SeqPort, 0x00, 0x03);
  Indexed(GcPort, 0x04, 0x00);
  Indexed(GcPort, 0x05, 0x10);
  Indexed(GcPort, 0x06, 0x0E);
  UnmaskInterrupts();
}

void SetEightDotChars() {
  // Clearing bits 2 and 3 selects the 25 MHz clock, which suits 80 characters of 8 dots, 640 a
  // line.
  out8(MiscWritePort, static_cast<uint8_t>(in8(MiscReadPort) & ~0x0C));
  MaskInterrupts();
  Indexed(SeqPort, 0x00, 0x01);
  out8(SeqPort, 0x01);
  out8(SeqDataPort, static_cast<uint8_t>(in8(SeqDataPort) | 0x01));
  Indexed(SeqPort, 0x00, 0x03);
  UnmaskInterrupts();
}
