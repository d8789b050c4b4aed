/*
 * Stores and returns colours one component at a time. Reading and writing keep separate positions,
 * so a read sequence does not disturb a write in progress.
 */
#include "pc/vga/dac.h"

#include "pc/io_map.h"

void DacWrite(Dac& dac, uint16_t port, uint8_t value) {
  switch (port) {
    case DacPixelMaskPort: dac.pixel_mask = value; break;
    case DacReadIndexPort:
      dac.read_index = value;
      dac.read_component = 0;
      dac.reading = true;
      break;
    case DacWriteIndexPort:
      dac.write_index = value;
      // A new index restarts at red, even if the last colour was left incomplete.
      dac.write_component = 0;
      dac.reading = false;
      break;
    case DacDataPort:
      dac.rgb[dac.write_index][dac.write_component] = value & 0x3F;
      if (++dac.write_component == 3) {
        dac.write_component = 0;
        // The 8-bit index wraps from 255 to 0, so it stays inside the table.
        ++dac.write_index;
      }
      break;
    default: break;
  }
}

uint8_t DacRead(Dac& dac, uint16_t port) {
  switch (port) {
    case DacPixelMaskPort: return dac.pixel_mask;
    // The port that sets the read index reads back the direction last chosen, not the index.
    case DacReadIndexPort: return dac.reading ? 3 : 0;
    case DacWriteIndexPort: return dac.write_index;
    case DacDataPort: {
      const uint8_t v = dac.rgb[dac.read_index][dac.read_component];
      if (++dac.read_component == 3) {
        dac.read_component = 0;
        ++dac.read_index;
      }
      return v;
    }
    default: return 0xFF;
  }
}
