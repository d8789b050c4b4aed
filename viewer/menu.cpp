#include "viewer/menu.h"

#include "common/console.h"
#include "common/keys.h"
#include "common/memory.h"
#include "common/runtime.h"
#include "common/screen_console.h"
#include "picture/picture_mode.h"
#include "viewer/show_font.h"
#include "viewer/show_image.h"
#include "viewer/show_palette.h"
#include "viewer/viewer_state.h"

namespace {

constexpr uint8_t EscKey = 27;

// Programs the current text mode with the picture's own settings, then shows it.
void ShowWholePicture() {
  const uint8_t fontsize = Viewer.Header.fontsize;
  SetPictureMode(PictureLook{Viewer.Header.flags, fontsize, Viewer.FontChars, Viewer.PaletteData,
                             Viewer.FontData, false});
  ShowImage(static_cast<uint16_t>(400 / fontsize));
  TextMode3();
}

// Acts on one menu key; false when the key ends the menu.
bool ActOnKey(uint8_t key) {
  switch (key) {
    case 'P':
      if (Viewer.Header.flags & PaletteFlag) {
        ShowPalette();
      } else {
        WriteLine("Default palette applies");
      }
      return true;
    case 'F':
      if (Viewer.Header.flags & FontFlag) ShowFont();
      return true;
    case 'I':
      ShowImage(25);
      TextMode3();
      return true;
    case 'X': ShowWholePicture(); return true;
    default: return false;
  }
}

}  // namespace

void ShutDownViewer() {
  WriteLine("Closing XBIN...");
  BfClose(Viewer.File);
  WriteLine("Freeing memory...");
  for (int32_t*& block : Viewer.LineIndex) {
    FreeMem(block, LineIndexBlockBytes);
    block = nullptr;
  }
}

void RunMenuAndShutDown() {
  uint8_t key;
  do {
    // The viewer's own prompt, its space before the colon kept: frozen.
    WriteText("Display: <P>alette, <F>ont, <I>magedata, <X>BIN, All other keys quit : ");
    key = UpCase(ReadKey());
    WriteChar(key);
    WriteLineEnd();
    if (key == 0) {
      ReadKey();  // the extended key's scan code
      key = EscKey;
    }
    if (!ActOnKey(key)) key = EscKey;
  } while (key != EscKey);
  ShutDownViewer();
  ExitProgram(0);
}
