/*
 * Keeps the CRT controller's index and registers, reached through an index port and a data port.
 * Data for an index out of range is dropped and reads back as 0xFF.
 */
#include "pc/vga/crt_controller.h"

void CrtWrite(CrtController& crtc, uint16_t port_low, uint8_t value) {
  if (port_low == CrtIndexOffset) {
    crtc.index = value;
    return;
  }
  if (crtc.index >= CrtRegisterCount) return;
  const bool protect = (crtc.reg[CrtVerticalRetraceEnd] & CrtRetraceEndProtect) != 0;
  if (protect && crtc.index == CrtOverflow) {
    // Only the line compare bit escapes the protection.
    crtc.reg[CrtOverflow] = static_cast<uint8_t>(
        (crtc.reg[CrtOverflow] & ~CrtOverflowLineCompare8) | (value & CrtOverflowLineCompare8));
    return;
  }
  // Protection also locks the registers below the overflow register, so their writes are ignored
  // until the protect bit is cleared.
  if (protect && crtc.index < CrtOverflow) return;
  crtc.reg[crtc.index] = value;
}

uint8_t CrtRead(const CrtController& crtc, uint16_t port_low) {
  if (port_low == CrtIndexOffset) return crtc.index;
  return crtc.index < CrtRegisterCount ? crtc.reg[crtc.index] : 0xFF;
}
