/*
 * Applies a picture's look to the adapter step by step, touching the palette, blinking, character
 * maps and font only where the flags ask for it.
 */
#include "picture/picture_mode.h"

#include "picture/vga_ops.h"
#include "xbin/xbin_format.h"

void SetPictureMode(const PictureLook& look) {
  if (!look.nine_dots) SetEightDotChars();
  if (look.flags & PaletteFlag) {
    // The 16 colours go to DAC entries 0 to 15, so attribute colour n must select entry n.
    SetAttrPaletteIdentity();
    SetDacColours(0, 16, look.palette);
  }
  if (look.flags & NonBlinkFlag) SetBlink(0);
  // Map 4 starts at 0x2000, right after the 256 glyph slots of map 0, so LoadFont can write 512
  // glyphs in one run.
  if (look.flags & Chars512Flag) SelectCharMaps(0, 4);
  SetCharHeight(look.fontsize);
  if (look.flags & FontFlag) LoadFont(0, look.font_chars, look.fontsize, 0, look.font);
}
