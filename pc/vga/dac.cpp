#include "pc/vga/dac.h"

void DacWrite(Dac& dac, uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C6:
      dac.pixel_mask = value;
      break;
    case 0x3C7:
      dac.read_index = value;
      dac.read_component = 0;
      dac.reading = true;
      break;
    case 0x3C8:
      dac.write_index = value;
      dac.write_component = 0;
      dac.reading = false;
      break;
    case 0x3C9:
      dac.rgb[dac.write_index][dac.write_component] = value & 0x3F;
      if (++dac.write_component == 3) {
        dac.write_component = 0;
        ++dac.write_index;
      }
      break;
    default:
      break;
  }
}

uint8_t DacRead(Dac& dac, uint16_t port) {
  switch (port) {
    case 0x3C6:
      return dac.pixel_mask;
    case 0x3C7:
      return dac.reading ? 3 : 0;
    case 0x3C8:
      return dac.write_index;
    case 0x3C9: {
      const uint8_t v = dac.rgb[dac.read_index][dac.read_component];
      if (++dac.read_component == 3) {
        dac.read_component = 0;
        ++dac.read_index;
      }
      return v;
    }
    default:
      return 0xFF;
  }
}
