/*
 * Shows the picture's sixteen colours as framed squares in graphics mode 19, in two rows of eight
 * under their numbers. Black and white take colours 0 and 1, so the picture's own go to 2 to 17.
 * After a key the text mode and the saved direct video setting come back.
 */
#include "viewer/show_palette.h"

#include "common/console.h"
#include "common/keys.h"
#include "common/screen_console.h"
#include "pc/display_window.h"
#include "picture/vga_ops.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int ScreenWidth = 320;
constexpr int SwatchSize = 32;

// Black and white for the background and the headings, ahead of the picture's colours.
constexpr uint8_t BlackAndWhite[6] = {0, 0, 0, 63, 63, 63};

void PutPixel(int x, int y, uint8_t colour) {
  MemWrite(GraphicsWindow + static_cast<uint32_t>(y * ScreenWidth + x), colour);
}

// Columns are 40 pixels apart, five 8-pixel characters, and rows 56, seven text rows, to match the
// headings. Entry 9 starts at x 44, y 105 and is filled with colour 11.
void DrawSwatch(int entry) {
  const int x0 = 4 + 40 * (entry % 8);
  const int y0 = 49 + 56 * (entry / 8);
  const int far = SwatchSize - 1;
  for (int i = 0; i < SwatchSize; ++i) {
    PutPixel(x0 + i, y0, 1);
    PutPixel(x0 + i, y0 + far, 1);
    PutPixel(x0, y0 + i, 1);
    PutPixel(x0 + far, y0 + i, 1);
  }
  const auto fill = static_cast<uint8_t>(entry + 2);
  for (int y = y0 + 1; y < y0 + far; ++y) {
    for (int x = x0 + 1; x < x0 + far; ++x) PutPixel(x, y, fill);
  }
}

}  // namespace

void ShowPalette() {
  const bool direct_video = DirectVideo();
  SetDirectVideo(false);
  SetVideoMode(19);
  SetDacColours(0, 2, BlackAndWhite);
  SetDacColours(2, 16, Viewer.PaletteData);
  SetTextColor(1);
  SetTextBackground(0);
  WriteLineEnd();
  WriteLineEnd();
  WriteLine("              XBIN PALETTE");
  WriteLine("             --------------");
  WriteLineEnd();
  WriteLine("  0    1    2    3    4    5    6    7");
  for (int i = 0; i < 6; ++i) WriteLineEnd();
  WriteLine("  8    9    10   11   12   13   14   15");
  for (int entry = 0; entry < 16; ++entry) DrawSwatch(entry);
  if (ReadKey() == 0) ReadKey();
  TextMode3();
  SetDirectVideo(direct_video);
}
