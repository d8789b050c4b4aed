#pragma once
// The PC's one I/O map: the adapter's ports, the indices of its indexed registers, and
// the windows display memory shows through in the CPU's address space.
#include <cstdint>

// Ports. The CRT controller and input status answer at 3Dxh (colour addresses) or 3Bxh
// as the miscellaneous output selects; the ports below are the colour ones.
constexpr uint16_t AttrPort = 0x3C0;      // index and data through one flip-flop
constexpr uint16_t AttrReadPort = 0x3C1;  // data read
constexpr uint16_t MiscOutWritePort = 0x3C2;
constexpr uint16_t SeqIndexPort = 0x3C4;
constexpr uint16_t SeqDataPort = 0x3C5;
constexpr uint16_t DacPixelMaskPort = 0x3C6;
constexpr uint16_t DacReadIndexPort = 0x3C7;  // reads give the DAC state
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;
constexpr uint16_t MiscOutReadPort = 0x3CC;
constexpr uint16_t GcIndexPort = 0x3CE;
constexpr uint16_t GcDataPort = 0x3CF;
constexpr uint16_t CrtColorBase = 0x3D0;
constexpr uint16_t CrtMonoBase = 0x3B0;
constexpr uint16_t CrtIndexOffset = 0x4;  // from the base
constexpr uint16_t CrtDataOffset = 0x5;
constexpr uint16_t InputStatusOffset = 0xA;  // reading it makes the next 3C0h write an index
constexpr uint16_t CrtIndexPort = CrtColorBase + CrtIndexOffset;
constexpr uint16_t CrtDataPort = CrtColorBase + CrtDataOffset;
constexpr uint16_t InputStatusPort = CrtColorBase + InputStatusOffset;

// Memory windows.
constexpr uint32_t GraphicsWindow = 0xA0000;  // graphics modes and font loading
constexpr uint32_t MonoTextWindow = 0xB0000;
constexpr uint32_t TextWindow = 0xB8000;  // the colour text modes

// Register indices, unit by unit.
enum SequencerIndex : uint8_t {
  SeqReset = 0x00,  // bits 1-0: both 1 lets the sequencer run
  SeqClockingMode = 0x01,
  SeqMapMask = 0x02,  // bits 3-0: planes that CPU writes reach
  SeqCharMapSelect = 0x03,
  SeqMemoryMode = 0x04,
  SeqRegisterCount = 0x05,
};

enum GraphicsIndex : uint8_t {
  GcSetReset = 0x00,        // bits 3-0: value forced into each plane when enabled
  GcEnableSetReset = 0x01,  // bits 3-0: planes that take set/reset instead of CPU data
  GcColorCompare = 0x02,
  GcDataRotate = 0x03,
  GcReadMapSelect = 0x04,  // bits 1-0: plane that read mode 0 returns
  GcGraphicsMode = 0x05,
  GcMiscellaneous = 0x06,
  GcColorDontCare = 0x07,
  GcBitMask = 0x08,  // bits that CPU data may change; the rest come from the latches
  GcRegisterCount = 0x09,
};

enum CrtIndex : uint8_t {
  CrtHorizontalTotal = 0x00,
  CrtHorizontalDisplayEnd = 0x01,  // character clocks shown per line, minus 1
  CrtOverflow = 0x07,              // bit 1: vertical display end bit 8, bit 6: bit 9
  CrtMaxScanLine = 0x09,
  CrtCursorStart = 0x0A,
  CrtCursorEnd = 0x0B,
  CrtStartAddressHigh = 0x0C,
  CrtStartAddressLow = 0x0D,
  CrtCursorLocationHigh = 0x0E,
  CrtCursorLocationLow = 0x0F,
  CrtVerticalRetraceEnd = 0x11,  // bit 7 protects registers 00h-07h
  CrtVerticalDisplayEnd = 0x12,  // scan lines shown, minus 1 (low eight bits)
  CrtOffset = 0x13,              // row pitch in units of two memory addresses
  CrtUnderlineLocation = 0x14,
  CrtModeControl = 0x17,
  CrtLineCompare = 0x18,
  CrtRegisterCount = 0x19,
};

enum AttributeIndex : uint8_t {
  AttrPalette0 = 0x00,  // 00h-0Fh: 6-bit DAC index bits for each colour
  AttrModeControl = 0x10,
  AttrOverscan = 0x11,
  AttrColorPlaneEnable = 0x12,  // bits 3-0: planes that feed the colour
  AttrPelPanning = 0x13,
  AttrColorSelect = 0x14,  // bits 3-2: DAC index bits 7-6; bits 1-0: bits 5-4 when chosen
  AttrRegisterCount = 0x15,
};
