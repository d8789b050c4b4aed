/*
 * Sets up text-mode details through port writes and BIOS calls. Most functions select a register
 * by index and then write its data, so the order of accesses matters, and those that change one
 * field read the register back to keep its other bits. LoadFont borrows the memory layout for
 * plane 2 and then puts the text layout back.
 */
#include "picture/vga_ops.h"

#include "pc/bios/video_bios.h"
#include "pc/display_window.h"
#include "pc/io_map.h"
#include "pc/pc.h"
#include "pc/vga/attribute_controller.h"
#include "pc/vga/crt_controller.h"
#include "pc/vga/misc_output.h"
#include "pc/vga/sequencer.h"

namespace {

// Index in the low byte, value in the high byte.
void Indexed(uint16_t port, uint8_t index, uint8_t value) {
  // Index 2 with value 4 becomes 0x0402, which out16 splits into an index write and a data write.
  out16(port, static_cast<uint16_t>(index | (value << 8)));
}

}  // namespace

bool VgaPresent() { return BiosReadDisplayCombination() == 0x1A; }

void SetVideoMode(uint8_t mode) { BiosSetVideoMode(mode); }

void SetDacColours(uint8_t first, uint8_t count, const uint8_t* data) {
  // The index is set once; the DAC moves on after every third byte, so data is a plain run of red,
  // green, blue.
  out8(DacWriteIndexPort, first);
  for (unsigned i = 0; i < 3u * count; ++i) out8(DacDataPort, data[i]);
}

void SetAttrPaletteIdentity() {
  // The status read resets the flip-flop, so the first write below is an index.
  in8(InputStatusPort);
  for (uint8_t i = 0; i < 16; ++i) {
    // The first write selects palette register i and the second stores i in it. The index leaves
    // AttrPaletteSource clear, without which the value would be ignored; the screen is blanked
    // meanwhile.
    out8(AttrPort, i);
    out8(AttrPort, i);
  }
  // Gives the palette back to the display and ends the blanking. It counts as an index, so the
  // flip-flop is left expecting data and the next user must reset it first.
  out8(AttrPort, AttrPaletteSource);
}

void SetBlink(uint8_t enable) {
  in8(InputStatusPort);
  // Keeping AttrPaletteSource in the index avoids blanking the screen.
  out8(AttrPort, AttrPaletteSource | AttrModeControl);
  uint8_t mode = in8(AttrReadPort);
  // Only 1 turns blinking on; any other value turns it off.
  mode = enable == 1 ? static_cast<uint8_t>(mode | AttrModeBlink)
                     : static_cast<uint8_t>(mode & ~AttrModeBlink);
  out8(AttrPort, mode);
}

void SelectCharMaps(uint8_t map_b, uint8_t map_a) {
  // Each map number is split into two low bits and a separate high bit: map_b 0 and map_a 4 give
  // 32, which CharMapA turns back into 4.
  const unsigned value =
      (map_b & 3u) + 16u * ((map_b >> 2) & 1u) + 4u * (map_a & 3u) + 32u * ((map_a >> 2) & 1u);
  Indexed(SeqIndexPort, SeqCharMapSelect, static_cast<uint8_t>(value));
}

void SetCharHeight(uint8_t height) {
  out8(CrtIndexPort, CrtMaxScanLine);
  // The bits above the height field, double scan among them, must survive.
  const uint8_t kept = in8(CrtDataPort) & static_cast<uint8_t>(~CrtMaxScanLineHeightMask);
  // Height must be 1 to 32: 16 is stored as 15, while 33 would spill into the kept bits.
  out8(CrtDataPort, static_cast<uint8_t>(kept | (height - 1)));
}

void LoadFont(uint16_t first, uint16_t count, uint16_t height, uint16_t base, const uint8_t* data) {
  MaskInterrupts();
  Indexed(SeqIndexPort, SeqReset, 0x01);       // synchronous reset
  Indexed(SeqIndexPort, SeqMapMask, 0x04);     // writes reach plane 2 only
  Indexed(SeqIndexPort, SeqMemoryMode, 0x07);  // sequential addressing, chain-4 off
  Indexed(SeqIndexPort, SeqReset, 0x03);
  Indexed(GcIndexPort, GcReadMapSelect, 0x02);  // reads from plane 2
  Indexed(GcIndexPort, GcGraphicsMode, 0x00);   // write mode 0, odd/even off
  Indexed(GcIndexPort, GcMiscellaneous, 0x00);  // memory at A0000h-BFFFFh
  UnmaskInterrupts();

  for (uint32_t k = 0; k < count; ++k) {
    // Glyphs sit 32 bytes apart whatever their height, so with base 0 glyph 65 starts at 2080. The
    // source is packed at height bytes each, and a height above 32 would run into the next slot.
    const uint32_t slot = base + (first + k) * 32u;
    MemWriteBlock(GraphicsWindow + slot, data + k * height, height);
  }

  // Back to the text mode's odd/even layout of planes 0 and 1 at B8000h.
  MaskInterrupts();
  // These are fixed text-mode values, not saved ones, so whatever layout was set before the call
  // is replaced.
  Indexed(SeqIndexPort, SeqReset, 0x01);
  Indexed(SeqIndexPort, SeqMapMask, 0x03);
  Indexed(SeqIndexPort, SeqMemoryMode, 0x03);
  Indexed(SeqIndexPort, SeqReset, 0x03);
  Indexed(GcIndexPort, GcReadMapSelect, 0x00);
  Indexed(GcIndexPort, GcGraphicsMode, 0x10);
  Indexed(GcIndexPort, GcMiscellaneous, 0x0E);
  UnmaskInterrupts();
}

void SetEightDotChars() {
  // Clearing the clock select picks the 25.175 MHz clock, which goes with 8-dot characters: 80
  // columns are then 640 dots rather than 720.
  out8(MiscOutWritePort, static_cast<uint8_t>(in8(MiscOutReadPort) & ~MiscOutClockSelectMask));
  MaskInterrupts();
  Indexed(SeqIndexPort, SeqReset, 0x01);
  out8(SeqIndexPort, SeqClockingMode);
  // Read back through the index just selected, so the other clocking bits stay as they were.
  out8(SeqDataPort, static_cast<uint8_t>(in8(SeqDataPort) | SeqClockingEightDots));
  Indexed(SeqIndexPort, SeqReset, 0x03);
  UnmaskInterrupts();
}
