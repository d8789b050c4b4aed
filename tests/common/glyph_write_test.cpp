// Glyph writes on the emulated screen: the bytes other writes act on as controls are
// stored as characters, and the writes after them act on controls again.
#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/screen_console.h"
#include "pc/bios/video_bios.h"
#include "pc/display_window.h"

namespace {

uint8_t CharAt(unsigned row, unsigned column) { return MemRead(0xB8000 + 2 * (row * 80 + column)); }

TEST(GlyphWrite, ControlsAreStoredAsCharactersOnTheScreen) {
  ConsoleSetStdoutCopy(false);
  ConsoleSetScreenSink(ScreenPutText);
  TextMode3();
  WriteText("a");
  WriteGlyphs(std::string("\x07\x08\n\r\x1b\0z", 7));
  WriteText("\r\nb\x07");
  ConsoleSetScreenSink(nullptr);
  ConsoleSetStdoutCopy(true);
  const uint8_t expected[] = {'a', 7, 8, 10, 13, 27, 0, 'z'};
  for (unsigned column = 0; column < sizeof expected; ++column) {
    EXPECT_EQ(CharAt(0, column), expected[column]) << column;
  }
  EXPECT_EQ(CharAt(1, 0), 'b');
  EXPECT_EQ(CharAt(1, 1), ' ');  // the bell after the glyph write is a control again
  uint8_t row = 0, column = 0;
  BiosGetCursorPosition(row, column);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
}

}  // namespace
