// Video BIOS services: mode set, display combination, cursor.
#include "pc/bios/video_bios.h"

#include <cstring>

#include "pc/bios/bios_state.h"
#include "pc/bios/default_palettes.h"
#include "pc/bios/mode_table.h"
#include "pc/bios/rom_fonts.h"
#include "pc/io_map.h"
#include "pc/pc.h"
#include "pc/vga/adapter.h"

namespace {

void SetIndexed(uint16_t port, uint8_t index, uint8_t value) {
  // Index 2 with value 0Fh becomes 0F02h: out16 sends the low byte to the index port and the high
  // byte to the data port after it.
  out16(port, static_cast<uint16_t>(index | (value << 8)));
}

void ProgramRegisters(const ModeRow& row) {
  // The sequencer is held in reset while the clock selection and clocking mode change. The misc
  // output must also precede the CRTC writes: it decides whether the CRTC answers at 3Dxh, and
  // writes to the unselected base are dropped.
  SetIndexed(SeqIndexPort, SeqReset, 0x01);
  out8(MiscOutWritePort, row.misc_output);
  for (uint8_t i = SeqClockingMode; i < SeqRegisterCount; ++i)
    SetIndexed(SeqIndexPort, i, row.seq[i]);
  SetIndexed(SeqIndexPort, SeqReset, row.seq[SeqReset]);

  // Lift the write protection first; the row's own value comes back in sequence.
  SetIndexed(CrtIndexPort, CrtVerticalRetraceEnd,
             static_cast<uint8_t>(row.crtc[CrtVerticalRetraceEnd] & ~CrtRetraceEndProtect));
  for (uint8_t i = 0; i < CrtRegisterCount; ++i) SetIndexed(CrtIndexPort, i, row.crtc[i]);

  for (uint8_t i = 0; i < GcRegisterCount; ++i) SetIndexed(GcIndexPort, i, row.gc[i]);

  // Puts the shared flip-flop in the index state; otherwise the first index could be taken as data
  // and every later pair would be shifted.
  in8(InputStatusPort);
  for (uint8_t i = 0; i < AttrRegisterCount; ++i) {
    out8(AttrPort, i);
    out8(AttrPort, row.attr[i]);
  }
  out8(AttrPort, AttrPaletteSource);
}

void LoadDefaultDac(const ModeRow& row) {
  uint8_t rgb[256][3] = {};
  if (row.mode == 0x13) {
    DefaultDac256(rgb);
  } else {
    DefaultDac16(rgb);
  }
  out8(DacPixelMaskPort, 0xFF);
  out8(DacWriteIndexPort, 0);
  // The write index steps on after each third component, so it is set once. Outside mode 13h,
  // entries 64-255 are written as zeros.
  for (const auto& entry : rgb) {
    for (uint8_t component : entry) out8(DacDataPort, component);
  }
}

void ClearMemory(const ModeRow& row) {
  DisplayMemory& memory = Vga().memory;
  std::memset(memory.planes, 0, sizeof memory.planes);
  if (!row.text) return;
  // Blank cells (space on light grey) in the text window, the ROM font in map 0.
  for (uint32_t offset = 0; offset < 0x8000; offset += 2) {
    memory.planes[0][offset] = ' ';
    memory.planes[1][offset] = 0x07;
  }
  for (uint32_t glyph = 0; glyph < 256; ++glyph) {
    // Plane 2 holds a glyph every 32 bytes and the font has 16: glyph 65 goes from 1040 to 2080,
    // and the slot's other half stays zero.
    std::memcpy(&memory.planes[2][glyph * 32], &RomFont8x16[glyph * 16], 16);
  }
}

void UpdateHardwareCursor() {
  const BiosVideoData& bios = BiosVideo();
  if (!bios.text) return;
  // Counted in cells from display address 0: row 24, column 79 of 80 gives 1999, or 07CFh, split
  // into 07h and CFh.
  const uint16_t location =
      static_cast<uint16_t>(bios.cursor_row * bios.columns + bios.cursor_column);
  SetIndexed(CrtIndexPort, CrtCursorLocationHigh, static_cast<uint8_t>(location >> 8));
  SetIndexed(CrtIndexPort, CrtCursorLocationLow, static_cast<uint8_t>(location & 0xFF));
}

}  // namespace

BiosVideoData& BiosVideo() {
  static BiosVideoData data;
  return data;
}

void BiosSetVideoMode(uint8_t mode) {
  const ModeRow* row = FindModeRow(mode);
  if (!row) return;  // an unsupported mode leaves everything as it was
  ProgramRegisters(*row);
  LoadDefaultDac(*row);
  ClearMemory(*row);
  // The fields must be filled before UpdateHardwareCursor, which reads the new text flag and
  // column count.
  BiosVideoData& bios = BiosVideo();
  bios.mode = row->mode;
  bios.text = row->text;
  bios.columns = row->columns;
  bios.rows = row->rows;
  bios.char_height = row->char_height;
  bios.cursor_row = 0;
  bios.cursor_column = 0;
  UpdateHardwareCursor();
}

uint8_t BiosReadDisplayCombination() { return 0x1A; }

void BiosSetCursorPosition(uint8_t row, uint8_t column) {
  BiosVideoData& bios = BiosVideo();
  bios.cursor_row = row;
  bios.cursor_column = column;
  UpdateHardwareCursor();
}

void BiosGetCursorPosition(uint8_t& row, uint8_t& column) {
  row = BiosVideo().cursor_row;
  column = BiosVideo().cursor_column;
}

void BiosSetCursorShape(uint8_t start, uint8_t end) {
  SetIndexed(CrtIndexPort, CrtCursorStart, start);
  SetIndexed(CrtIndexPort, CrtCursorEnd, end);
}

uint8_t BiosCurrentMode() { return BiosVideo().mode; }
uint16_t BiosColumns() { return BiosVideo().columns; }
uint8_t BiosRows() { return BiosVideo().rows; }
