// The console's screen sink and the text-mode services of the run time.
#include "common/screen_console.h"

#include "pc/display_window.h"
#include "pc/bios/video_bios.h"

namespace {

constexpr uint8_t NormalAttribute = 0x07;  // light grey on black, as at program start
constexpr uint8_t WindowColumns = 80;
constexpr uint8_t WindowRows = 25;

struct ScreenConsoleState {
  bool direct_video = true;
  uint8_t attribute = NormalAttribute;
};

ScreenConsoleState& Screen() {
  static ScreenConsoleState state;
  return state;
}

void PutDirect(uint8_t c) {
  uint8_t row = 0;
  uint8_t column = 0;
  BiosGetCursorPosition(row, column);
  switch (c) {
    case 7:
      break;
    case 8:
      if (column > 0) --column;
      break;
    case 10:
      ++row;
      break;
    case 13:
      column = 0;
      break;
    default: {
      const uint32_t address = TextWindow + 2u * (row * WindowColumns + column);
      MemWrite(address, c);
      MemWrite(address + 1, Screen().attribute);
      if (++column >= WindowColumns) {
        column = 0;
        ++row;
      }
      break;
    }
  }
  if (row >= WindowRows) {
    BiosScrollUp(1, Screen().attribute, 0, 0, WindowRows - 1, WindowColumns - 1);
    row = WindowRows - 1;
  }
  BiosSetCursorPosition(row, column);
}

}  // namespace

void ScreenPutByte(uint8_t c) {
  if (Screen().direct_video) {
    PutDirect(c);
  } else {
    BiosWriteTeletype(c, Screen().attribute);
  }
}

void SetDirectVideo(bool on) { Screen().direct_video = on; }
bool DirectVideo() { return Screen().direct_video; }

void SetTextColor(uint8_t colour) {
  Screen().attribute = static_cast<uint8_t>((Screen().attribute & 0x70) | (colour & 0x8F));
}

void SetTextBackground(uint8_t colour) {
  Screen().attribute = static_cast<uint8_t>((Screen().attribute & 0x8F) | ((colour & 0x07) << 4));
}

uint8_t TextAttribute() { return Screen().attribute; }

void TextMode3() {
  BiosSetVideoMode(3);
  Screen().direct_video = true;
  Screen().attribute = NormalAttribute;
}

void GotoXY(uint8_t column, uint8_t row) {
  if (column < 1 || column > WindowColumns || row < 1 || row > WindowRows) return;
  BiosSetCursorPosition(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
}
