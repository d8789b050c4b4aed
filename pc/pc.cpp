// The CPU's ports, decoded to the adapter's units; each access goes to the access log.
#include "pc/pc.h"

#include "pc/access_log.h"
#include "pc/vga/adapter.h"

namespace {

// The CRTC and input status answer at 3Dxh or 3Bxh as the misc output selects.
uint16_t CrtBase(const VgaAdapter& vga) {
  return (vga.misc_output & MiscOutColorAddresses) ? CrtColorBase : CrtMonoBase;
}

void PortWrite(uint16_t port, uint8_t value) {
  VgaAdapter& vga = Vga();
  const uint16_t crt = CrtBase(vga);
  if (port == crt + CrtIndexOffset || port == crt + CrtDataOffset) {
    CrtWrite(vga.crtc, static_cast<uint16_t>(port - crt), value);
    return;
  }
  switch (port) {
    case AttrPort: AttributeWrite(vga.attr, value); break;
    case MiscOutWritePort: vga.misc_output = value; break;
    case SeqIndexPort:
    case SeqDataPort: SequencerWrite(vga.seq, port, value); break;
    case DacPixelMaskPort:
    case DacReadIndexPort:
    case DacWriteIndexPort:
    case DacDataPort: DacWrite(vga.dac, port, value); break;
    case GcIndexPort:
    case GcDataPort: GraphicsWrite(vga.gc, port, value); break;
    default: break;
  }
}

uint8_t PortRead(uint16_t port) {
  VgaAdapter& vga = Vga();
  const uint16_t crt = CrtBase(vga);
  if (port == crt + CrtIndexOffset || port == crt + CrtDataOffset) {
    return CrtRead(vga.crtc, static_cast<uint16_t>(port - crt));
  }
  if (port == crt + InputStatusOffset) {
    AttributeResetFlipFlop(vga.attr);
    return InputStatusRead(vga.input_status);
  }
  switch (port) {
    case AttrPort: return AttributeReadIndex(vga.attr);
    case AttrReadPort: return AttributeReadData(vga.attr);
    case MiscOutReadPort: return vga.misc_output;
    case SeqIndexPort:
    case SeqDataPort: return SequencerRead(vga.seq, port);
    case DacPixelMaskPort:
    case DacReadIndexPort:
    case DacWriteIndexPort:
    case DacDataPort: return DacRead(vga.dac, port);
    case GcIndexPort:
    case GcDataPort: return GraphicsRead(vga.gc, port);
    default: return 0xFF;  // nothing answers: the bus floats high
  }
}

}  // namespace

void out8(uint16_t port, uint8_t value) {
  AccessLogRecord(PcAccess::Out8, port, value);
  PortWrite(port, value);
}

void out16(uint16_t port, uint16_t value) {
  AccessLogRecord(PcAccess::Out16, port, value);
  PortWrite(port, static_cast<uint8_t>(value & 0xFF));
  PortWrite(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t in8(uint16_t port) {
  const uint8_t value = PortRead(port);
  AccessLogRecord(PcAccess::In8, port, value);
  return value;
}

// Nothing interrupts the emulated CPU; the calls matter for their place in the log.
void MaskInterrupts() { AccessLogRecord(PcAccess::Mask, 0, 0); }
void UnmaskInterrupts() { AccessLogRecord(PcAccess::Unmask, 0, 0); }
