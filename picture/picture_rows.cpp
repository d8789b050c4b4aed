/*
 * Reads the picture lines from the one shared adapter.
 */
#include "picture/picture_rows.h"

PictureRows ReadPictureRows(int columns, int scale, bool blink_visible) {
  return PictureRowsOf(Vga(), columns, scale, blink_visible);
}
