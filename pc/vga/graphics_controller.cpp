/*
 * Keeps the graphics controller's index and registers; data for an index out of range is dropped
 * and reads as 0xFF.
 */
#include "pc/vga/graphics_controller.h"

void GraphicsWrite(GraphicsController& gc, uint16_t port, uint8_t value) {
  if (port == GcIndexPort) {
    gc.index = value;
  } else if (gc.index < GcRegisterCount) {
    gc.reg[gc.index] = value;
  }
}

uint8_t GraphicsRead(const GraphicsController& gc, uint16_t port) {
  if (port == GcIndexPort) return gc.index;
  return gc.index < GcRegisterCount ? gc.reg[gc.index] : 0xFF;
}
