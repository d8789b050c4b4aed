/*
 * Routes the bytes of one shared write port to an index or a register, alternating through
 * expect_data. A status read calls AttributeResetFlipFlop to force the next byte to be an index.
 */
#include "pc/vga/attribute_controller.h"

void AttributeWrite(AttributeController& attr, uint8_t value) {
  if (!attr.expect_data) {
    attr.index = value & (AttrIndexMask | AttrPaletteSource);
    attr.expect_data = true;
    return;
  }
  // The flip-flop turns before the checks, so a rejected data byte still uses up its turn.
  attr.expect_data = false;
  const uint8_t reg = attr.index & AttrIndexMask;
  if (reg >= AttrRegisterCount) return;
  // The palette registers only take values while the display is handed to the loader.
  if (reg < AttrModeControl && (attr.index & AttrPaletteSource)) return;
  attr.reg[reg] = value;
}

uint8_t AttributeReadIndex(const AttributeController& attr) { return attr.index; }

uint8_t AttributeReadData(const AttributeController& attr) {
  const uint8_t reg = attr.index & AttrIndexMask;
  return reg < AttrRegisterCount ? attr.reg[reg] : 0xFF;
}

void AttributeResetFlipFlop(AttributeController& attr) { attr.expect_data = false; }
