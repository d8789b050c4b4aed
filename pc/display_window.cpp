// CPU accesses to A0000h-BFFFFh, decoded and combined by the sequencer and graphics
// controller as the adapter does.
#include "pc/display_window.h"

#include "pc/vga/adapter.h"

namespace {

// Where a CPU address lands: the offset inside each plane and the planes it may touch.
struct PlaneTarget {
  bool mapped;
  uint16_t offset;
  uint8_t planes;  // bit p: plane p (writes) or the plane to read (reads, one bit)
};

// Tests the address against the one window the memory map bits select and leaves `offset`
// untouched on failure. With map 3, B80A0h gives offset A0h.
bool WindowOffset(const VgaAdapter& vga, uint32_t address, uint32_t& offset) {
  static constexpr uint32_t Base[4] = {GraphicsWindow, GraphicsWindow, MonoTextWindow, TextWindow};
  static constexpr uint32_t Size[4] = {0x20000, 0x10000, 0x8000, 0x8000};
  const unsigned map = (vga.gc.reg[GcMiscellaneous] >> GcMiscMemoryMapShift) & 3;
  if (address < Base[map] || address >= Base[map] + Size[map]) return false;
  offset = address - Base[map];
  return true;
}

PlaneTarget WriteTarget(const VgaAdapter& vga, uint32_t address) {
  uint32_t offset = 0;
  if (!WindowOffset(vga, address, offset)) return PlaneTarget{false, 0, 0};
  const uint8_t mode = vga.seq.reg[SeqMemoryMode];
  const uint8_t mask = vga.seq.reg[SeqMapMask] & 0x0F;
  uint8_t planes = mask;
  if (mode & SeqMemoryModeChain4) {
    // Chain-4 picks the plane from the low two address bits, and the map mask can still veto it:
    // offset 5 goes to plane 1 at offset 4.
    planes = static_cast<uint8_t>(mask & (1u << (offset & 3)));
    offset &= ~3u;
  } else if (!(mode & SeqMemoryModeSequential)) {
    // Odd/even addressing: even addresses reach planes 0 and 2, odd ones 1 and 3. With map mask 3,
    // offset A1h lands in plane 1 at A0h.
    planes = static_cast<uint8_t>(mask & ((offset & 1) ? 0x0A : 0x05));
    offset &= ~1u;
  }
  // A plane has 64K offsets, so the upper half of the 128K window wraps onto the lower.
  return PlaneTarget{true, static_cast<uint16_t>(offset & 0xFFFF), planes};
}

PlaneTarget ReadTarget(const VgaAdapter& vga, uint32_t address) {
  uint32_t offset = 0;
  if (!WindowOffset(vga, address, offset)) return PlaneTarget{false, 0, 0};
  unsigned plane = vga.gc.reg[GcReadMapSelect] & 3;
  if (vga.seq.reg[SeqMemoryMode] & SeqMemoryModeChain4) {
    plane = offset & 3;
    offset &= ~3u;
  } else if (vga.gc.reg[GcGraphicsMode] & GcGraphicsOddEven) {
    // The graphics controller's own odd/even bit governs reads, not the sequencer's. The read map
    // keeps choosing the pair: map 2 with offset 3 reads plane 3 at offset 2.
    plane = (plane & 2) | (offset & 1);
    offset &= ~1u;
  }
  return PlaneTarget{true, static_cast<uint16_t>(offset & 0xFFFF),
                     static_cast<uint8_t>(1u << plane)};
}

uint8_t RotateRight(uint8_t v, unsigned count) {
  // Masking the left shift with 7 turns a count of 0 into no shift, so the value survives. 81h
  // rotated by 1 gives C0h.
  return static_cast<uint8_t>((v >> count) | (v << ((8 - count) & 7)));
}

// Write mode 0: rotate, set/reset, the logical function with the latches, bit mask.
void WriteMode0(VgaAdapter& vga, const PlaneTarget& target, uint8_t value) {
  const uint8_t* gc = vga.gc.reg;
  const uint8_t data = RotateRight(value, gc[GcDataRotate] & GcRotateCountMask);
  const unsigned function = (gc[GcDataRotate] >> GcRotateFunctionShift) & 3;
  const uint8_t bit_mask = gc[GcBitMask];
  for (unsigned p = 0; p < 4; ++p) {
    if (!(target.planes & (1u << p))) continue;
    uint8_t d = data;
    // Set/reset replaces the CPU data before the logical function, so the result is still combined
    // with the latch.
    if (gc[GcEnableSetReset] & (1u << p)) d = (gc[GcSetReset] & (1u << p)) ? 0xFF : 0x00;
    const uint8_t latch = vga.memory.latch[p];
    switch (function) {
      case 1: d &= latch; break;
      case 2: d |= latch; break;
      case 3: d ^= latch; break;
      default: break;
    }
    // Bits outside the mask come from the latch, not from memory: data FFh, mask F0h and latch 12h
    // store F2h. To preserve a byte's masked bits, MemRead must first load the latches from that
    // same offset.
    vga.memory.planes[p][target.offset] =
        static_cast<uint8_t>((d & bit_mask) | (latch & ~bit_mask));
  }
}

// Plain stores: no rotation, set/reset, function or bit mask in the way.
bool PlainWrites(const VgaAdapter& vga) {
  const uint8_t* gc = vga.gc.reg;
  // The data rotate register also holds the logical function, so comparing it with 0 rules out
  // both. With a full bit mask as well, the latches cannot affect the result.
  return (gc[GcGraphicsMode] & GcGraphicsWriteModeMask) == 0 && gc[GcDataRotate] == 0 &&
         (gc[GcEnableSetReset] & 0x0F) == 0 && gc[GcBitMask] == 0xFF;
}

}  // namespace

void MemWrite(uint32_t address, uint8_t value) {
  VgaAdapter& vga = Vga();
  const PlaneTarget target = WriteTarget(vga, address);
  if (target.mapped) WriteMode0(vga, target, value);
}

uint8_t MemRead(uint32_t address) {
  VgaAdapter& vga = Vga();
  const PlaneTarget target = ReadTarget(vga, address);
  if (!target.mapped) return 0xFF;
  // A mapped read loads all four latches, whichever plane is returned, so a following write can
  // combine with every plane.
  for (unsigned p = 0; p < 4; ++p) vga.memory.latch[p] = vga.memory.planes[p][target.offset];
  for (unsigned p = 0; p < 4; ++p) {
    if (target.planes & (1u << p)) return vga.memory.planes[p][target.offset];
  }
  return 0xFF;
}

void MemWriteBlock(uint32_t address, const void* source, size_t count) {
  VgaAdapter& vga = Vga();
  const auto* bytes = static_cast<const uint8_t*>(source);
  if (!PlainWrites(vga)) {
    for (size_t i = 0; i < count; ++i) MemWrite(address + static_cast<uint32_t>(i), bytes[i]);
    return;
  }
  uint32_t first = 0;
  uint32_t last = 0;
  // Testing count first keeps count - 1 from wrapping for an empty block. The window is
  // contiguous, so checking both ends covers the bytes between.
  const bool inside = count > 0 && WindowOffset(vga, address, first) &&
                      WindowOffset(vga, address + static_cast<uint32_t>(count - 1), last);
  const uint8_t mode = vga.seq.reg[SeqMemoryMode];
  const uint8_t mask = vga.seq.reg[SeqMapMask] & 0x0F;
  if (inside && !(mode & (SeqMemoryModeChain4 | SeqMemoryModeSequential)) && mask == 0x03) {
    // The text redraw: characters to plane 0, attributes to plane 1.
    auto& planes = vga.memory.planes;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t offset = first + static_cast<uint32_t>(i);
      // FFFEh drops the odd bit and wraps at 64K, matching WriteTarget.
      planes[offset & 1][offset & 0xFFFE] = bytes[i];
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const PlaneTarget target = WriteTarget(vga, address + static_cast<uint32_t>(i));
    // A block that runs past the window loses just the bytes outside it.
    if (!target.mapped) continue;
    for (unsigned p = 0; p < 4; ++p) {
      if (target.planes & (1u << p)) vga.memory.planes[p][target.offset] = bytes[i];
    }
  }
}
