#pragma once
// The whole VGA adapter: every register unit and the display memory. The renderer
// computes the picture from this state alone.
#include "platform/vga/attribute_controller.h"
#include "platform/vga/crt_controller.h"
#include "platform/vga/dac.h"
#include "platform/vga/display_memory.h"
#include "platform/vga/graphics_controller.h"
#include "platform/vga/misc_output.h"
#include "platform/vga/sequencer.h"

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
