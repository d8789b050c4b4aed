/*
 * Draws the picture's font in graphics mode 18, as one screen of 256 glyphs or two for a
 * 512-character font. The headings go out first as text, and the glyph bytes are then stored in
 * graphics memory under them. A key ends each screen, and ShowFont then returns to text mode with
 * the saved direct video setting.
 */
#include "viewer/show_font.h"

#include <string>

#include "common/console.h"
#include "common/keys.h"
#include "common/screen_console.h"
#include "pc/display_window.h"
#include "picture/vga_ops.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int BytesPerPixelRow = 80;

void WriteHeadings(int part) {
  WriteLine("                               XBIN Font (Part " + std::to_string(part) + ")");
  WriteLine("                              --------------------");
  WriteLineEnd();
  WriteLine("    x> 0 1 2 3 4 5 6 7 8 9 A B C D E F    x> 0 1 2 3 4 5 6 7 8 9 A B C D E F");
  static const char hex_digits[] = "0123456789ABCDEF";
  for (int r = 0; r < 8; ++r) {
    WriteText(std::string("    ") + hex_digits[r] + "x");
    WriteRight(std::string(1, hex_digits[8 + r]) + "x", 38);
    WriteLineEnd();
    WriteLineEnd();
  }
}

// Glyphs 256 x (part - 1) to 256 x part - 1, each under its column digit.
void DrawGlyphs(int part) {
  const int fontsize = Viewer.Header.fontsize;
  for (int i = 0; i < 256; ++i) {
    const int glyph = 256 * (part - 1) + i;
    const int half = i / 128;
    const int row = (i % 128) / 16;
    const int column = i % 16;
    for (int y = 0; y < fontsize; ++y) {
      const int offset = (64 + 32 * row + y) * BytesPerPixelRow + 7 + 2 * column + 38 * half;
      MemWrite(GraphicsWindow + static_cast<uint32_t>(offset),
               Viewer.FontData[glyph * fontsize + y]);
    }
  }
}

void WaitForKey() {
  // An extended key reads as 0 and then its scan code; the second read keeps that code from the
  // next prompt.
  if (ReadKey() == 0) ReadKey();
}

}  // namespace

void ShowFont() {
  const bool direct_video = DirectVideo();
  SetDirectVideo(false);
  SetVideoMode(18);
  WriteHeadings(1);
  DrawGlyphs(1);
  if (Viewer.FontChars == 512) {
    // The second half's positions expect an empty screen with the text from the top.
    WaitForKey();
    SetVideoMode(18);
    WriteHeadings(2);
    DrawGlyphs(2);
  }
  WaitForKey();
  TextMode3();
  SetDirectVideo(direct_video);
}
