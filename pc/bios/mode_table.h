#pragma once
// The register values of each video mode the BIOS sets, one row per mode.
#include <cstdint>

#include "pc/vga/adapter.h"

struct ModeRow {
  uint8_t mode;
  bool text;
  uint8_t columns;
  uint8_t rows;
  uint8_t char_height;  // of the BIOS font used for text in this mode
  uint8_t misc_output;
  uint8_t seq[SeqRegisterCount];
  uint8_t crtc[CrtRegisterCount];
  uint8_t gc[GcRegisterCount];
  uint8_t attr[AttrRegisterCount];
};

// nullptr for a mode the BIOS does not support.
const ModeRow* FindModeRow(uint8_t mode);
