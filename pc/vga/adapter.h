#pragma once
// The whole VGA adapter: every register unit and the display memory. The renderer
// computes the picture from this state alone.
#include "pc/vga/attribute_controller.h"
#include "pc/vga/crt_controller.h"
#include "pc/vga/dac.h"
#include "pc/vga/display_memory.h"
#include "pc/vga/graphics_controller.h"
#include "pc/vga/misc_output.h"
#include "pc/vga/sequencer.h"

struct VgaAdapter {
  uint8_t misc_output;
  InputStatus input_status;
  Sequencer seq;
  GraphicsController gc;
  CrtController crtc;
  AttributeController attr;
  Dac dac;
  DisplayMemory memory;
};

// The one adapter of the emulated PC.
VgaAdapter& Vga();
