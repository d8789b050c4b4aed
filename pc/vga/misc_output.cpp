/*
 * Answers status polls by flipping both bits together on each read.
 */
#include "pc/vga/misc_output.h"

uint8_t InputStatusRead(InputStatus& status) {
  status.value ^= InputStatusDisplayDisabled | InputStatusVerticalRetrace;
  return status.value;
}
