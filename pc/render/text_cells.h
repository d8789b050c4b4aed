#pragma once
// The text screen as cells rather than pixels, for front ends that draw characters:
// each cell's code and attribute, the 16 attribute colours, blinking and the cursor.
#include <cstdint>
#include <vector>

#include "pc/vga/adapter.h"

struct TextCell {
  uint8_t code;
  uint8_t attribute;
};

struct TextCells {
  int columns = 0;
  int rows = 0;
  std::vector<TextCell> cells;  // row after row
  uint32_t colours[16] = {};    // 0xRRGGBB of each attribute colour, all black when blanked
  bool blink_enabled = false;   // attribute bit 7 blinks; else it picks a bright background
  bool cursor_shown = false;    // the cursor is switched on and lies on the screen
  int cursor_column = 0;
  int cursor_row = 0;
};

// False when the adapter is in a graphics mode.
bool ReadTextCells(const VgaAdapter& vga, TextCells& text);
