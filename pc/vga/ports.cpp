// Port decoding for the adapter.
#include "pc/pc.h"
#include "pc/vga/access_log.h"
#include "pc/vga/adapter.h"

namespace {

// The CRTC and input status answer at 3Dxh or 3Bxh as the misc output selects.
uint16_t CrtBase(const VgaAdapter& vga) {
  return (vga.misc_output & MiscColorAddresses) ? 0x3D0 : 0x3B0;
}

// Sends one byte to the unit that owns the port. Ports without an owner here ignore the write.
void PortWrite(uint16_t port, uint8_t value) {
  VgaAdapter& vga = Vga();
  // Worked out on every access, so a write to the misc output moves the CRTC ports from the next
  // access on.
  const uint16_t crt = CrtBase(vga);
  if (port == crt + 4 || port == crt + 5) {
    // The unit gets the offset from the base, so 3D5h and 3B5h both arrive as 5.
    CrtWrite(vga.crtc, static_cast<uint16_t>(port - crt), value);
    return;
  }
  switch (port) {
    case 0x3C0: AttributeWrite(vga.attr, value); break;
    case 0x3C2: vga.misc_output = value; break;
    case 0x3C4: case 0x3C5: SequencerWrite(vga.seq, port, value); break;
    case 0x3C6: case 0x3C7: case 0x3C8: case 0x3C9: DacWrite(vga.dac, port, value); break;
    case 0x3CE: case 0x3CF: GraphicsWrite(vga.gc, port, value); break;
    default: break;
  }
}

// Reads can change state: the input status flips its bits and DAC data moves the read position on,
// so a read must not be repeated or dropped.
uint8_t PortRead(uint16_t port) {
  VgaAdapter& vga = Vga();
  const uint16_t crt = CrtBase(vga);
  if (port == crt + 4 || port == crt + 5) {
    return CrtRead(vga.crtc, static_cast<uint16_t>(port - crt));
  }
  if (port == crt + 0xA) {
    // Code that writes the attribute port reads this one first, to make sure its next byte is
    // taken as an index.
    AttributeResetFlipFlop(vga.attr);
    return InputStatusRead(vga.input_status);
  }
  switch (port) {
    case 0x3C0: return AttributeReadIndex(vga.attr);
    case 0x3C1: return AttributeReadData(vga.attr);
    case 0x3CC: return vga.misc_output;
    case 0x3C4: case 0x3C5: return SequencerRead(vga.seq, port);
    case 0x3C6: case 0x3C7: case 0x3C8: case 0x3C9: return DacRead(vga.dac, port);
    case 0x3CE: case 0x3CF: return GraphicsRead(vga.gc, port);
    default: return 0xFF;  // nothing answers: the bus floats high
  }
}

}  // namespace

// Logged before it takes effect, whether or not a unit accepts the write.
void out8(uint16_t port, uint8_t value) {
  AccessLogRecord(PcAccess::Out8, port, value);
  PortWrite(port, value);
}

// One log entry but two byte writes, low byte first, so that an index lands before its data:
// out16(0x3C4, 0x0402) selects register 2, then writes 4 to it through 3C5h.
void out16(uint16_t port, uint16_t value) {
  AccessLogRecord(PcAccess::Out16, port, value);
  PortWrite(port, static_cast<uint8_t>(value & 0xFF));
  PortWrite(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t in8(uint16_t port) {
  const uint8_t value = PortRead(port);
  // The log entry follows the read because it carries the value returned.
  AccessLogRecord(PcAccess::In8, port, value);
  return value;
}

// Nothing interrupts the emulated CPU; the calls matter for their place in the log.
void MaskInterrupts() { AccessLogRecord(PcAccess::Mask, 0, 0); }
void UnmaskInterrupts() { AccessLogRecord(PcAccess::Unmask, 0, 0); }
