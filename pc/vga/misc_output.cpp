#include "pc/vga/misc_output.h"

uint8_t InputStatusRead(InputStatus& status) {
  status.value ^= StatusDisplayDisabled | StatusVerticalRetrace;
  return status.value;
}
