// Port decoding for the adapter, and the access log that tests read.
#include <vector>

#include "platform/pc.h"
#include "platform/vga/adapter.h"

namespace {

struct PortState {
  bool logging = false;
  std::vector<PcAccess> log;
};

// Built on first use, so a port access during static initialisation already finds its log.
PortState& Ports() {
  static PortState state;
  return state;
}

void Record(PcAccess::Kind kind, uint16_t port, uint16_t value) {
  PortState& ports = Ports();
  if (ports.logging) ports.log.push_back(PcAccess{kind, port, value});
}

// The CRTC and input status answer at 3Dxh or 3Bxh as the misc output selects.
uint16_t CrtBase(const VgaAdapter& vga) {
  return (vga.misc_output & MiscColorAddresses) ? 0x3D0 : 0x3B0;
}

void PortWrite(uint16_t port, uint8_t value) {
  VgaAdapter& vga = Vga();
  const uint16_t crt = CrtBase(vga);
  // Tested ahead of the switch because these two ports move with the misc output. The CRTC gets
  // only the offset: with colour addresses selected, 3D4h arrives as 4, while 3B4h reaches the
  // default case and is dropped.
  if (port == crt + 4 || port == crt + 5) {
    CrtWrite(vga.crtc, static_cast<uint16_t>(port - crt), value);
    return;
  }
  switch (port) {
    case 0x3C0: AttributeWrite(vga.attr, value); break;
    // Takes effect at once: the next access looks for the CRTC at the newly selected base.
    case 0x3C2: vga.misc_output = value; break;
    case 0x3C4: case 0x3C5: SequencerWrite(vga.seq, port, value); break;
    case 0x3C6: case 0x3C7: case 0x3C8: case 0x3C9: DacWrite(vga.dac, port, value); break;
    case 0x3CE: case 0x3CF: GraphicsWrite(vga.gc, port, value); break;
    default: break;
  }
}

uint8_t PortRead(uint16_t port) {
  VgaAdapter& vga = Vga();
  const uint16_t crt = CrtBase(vga);
  if (port == crt + 4 || port == crt + 5) {
    return CrtRead(vga.crtc, static_cast<uint16_t>(port - crt));
  }
  // This read has a side effect: with the flip-flop reset, the next write to 3C0h is taken as an
  // index.
  if (port == crt + 0xA) {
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

VgaAdapter& Vga() {
  // The braces zero misc_output, so the CRTC answers at 3B4h and 3B5h until a program selects
  // colour addresses.
  static VgaAdapter adapter{};
  return adapter;
}

void out8(uint16_t port, uint8_t value) {
  Record(PcAccess::Out8, port, value);
  PortWrite(port, value);
}

void out16(uint16_t port, uint16_t value) {
  // One entry covers both writes: 0F02h to port 3C4h is logged once, then sends 02h to 3C4h and
  // 0Fh to 3C5h.
  Record(PcAccess::Out16, port, value);
  PortWrite(port, static_cast<uint8_t>(value & 0xFF));
  PortWrite(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t in8(uint16_t port) {
  const uint8_t value = PortRead(port);
  Record(PcAccess::In8, port, value);
  return value;
}

// Nothing interrupts the emulated CPU; the calls matter for their place in the log.
void MaskInterrupts() { Record(PcAccess::Mask, 0, 0); }
void UnmaskInterrupts() { Record(PcAccess::Unmask, 0, 0); }

void AccessLogStart() {
  Ports().log.clear();
  Ports().logging = true;
}

void AccessLogStop() { Ports().logging = false; }

// A live view, not a copy: the next AccessLogStart empties it, and further recording can
// invalidate iterators into it.
const std::vector<PcAccess>& AccessLog() { return Ports().log; }
