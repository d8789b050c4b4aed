#pragma once
// The BIOS data area fields of the video services.
#include <cstdint>

struct BiosVideoData {
  uint8_t mode = 3;
  bool text = true;
  uint8_t columns = 80;
  uint8_t rows = 25;
  uint8_t char_height = 16;  // the ROM font used for text in the current mode
  uint8_t cursor_row = 0;
  uint8_t cursor_column = 0;
};

BiosVideoData& BiosVideo();
