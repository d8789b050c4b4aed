// The console's screen sink and the text-mode services of the run time.
#include "common/screen_console.h"

#include "common/console.h"
#include "pc/bios/video_bios.h"
#include "pc/display_window.h"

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

// Text the console writes as glyphs has no controls.
bool IsControl(uint8_t c, bool glyphs) {
  return (c == 7 || c == 8 || c == 10 || c == 13) && !glyphs;
}

// A console write in direct video: the characters of each stretch between controls go
// into text memory a row's part at a time, and the cursor is read once and set once.
void PutDirect(std::string_view text) {
  uint8_t row = 0;
  uint8_t column = 0;
  BiosGetCursorPosition(row, column);
  const uint8_t attribute = Screen().attribute;
  const bool glyphs = ConsoleWritingGlyphs();
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (IsControl(c, glyphs)) {
      ++i;
      if (c == 8 && column > 0) --column;
      if (c == 10) ++row;
      if (c == 13) column = 0;
    } else {
      uint8_t cells[2 * WindowColumns];
      size_t n = 0;
      do {
        cells[2 * n] = static_cast<uint8_t>(text[i++]);
        cells[2 * n + 1] = attribute;
        ++n;
      } while (i < text.size() && column + n < WindowColumns &&
               !IsControl(static_cast<uint8_t>(text[i]), glyphs));
      MemWriteBlock(TextWindow + 2u * (row * WindowColumns + column), cells, 2 * n);
      column = static_cast<uint8_t>(column + n);
      if (column >= WindowColumns) {
        column = 0;
        ++row;
      }
    }
    if (row >= WindowRows) {
      BiosScrollUp(1, attribute, 0, 0, WindowRows - 1, WindowColumns - 1);
      row = WindowRows - 1;
    }
  }
  BiosSetCursorPosition(row, column);
}

}  // namespace

void ScreenPutText(std::string_view text) {
  if (Screen().direct_video) {
    PutDirect(text);
  } else {
    for (const char c : text) BiosWriteTeletype(static_cast<uint8_t>(c), Screen().attribute);
  }
}

void ScreenPutByte(uint8_t c) {
  const char byte = static_cast<char>(c);
  ScreenPutText(std::string_view(&byte, 1));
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
