#include "bufile/buffered_file.h"

#include <cstdint>
#include <cstring>

#include "common/dos_files.h"
#include "common/memory.h"
#include "common/runtime.h"

namespace {

int32_t BlockStart(int32_t block_no) { return block_no * BfBlockSize; }

// A transfer whose end would lie past the 31-bit position range cannot be described
// to the caller; that is the run time's range check, not a status. It also keeps the
// next block's start, computed when a transfer leaves the window, inside the range.
bool TransferEndPastRange(const BufferedFile& f, uint16_t count) {
  const int64_t end = int64_t{f.BlockNo} * BfBlockSize + f.BlockPos + count;
  return end > INT32_MAX;
}

void EnterNextBlock(BufferedFile& f) { BfSeek(f, BlockStart(f.BlockNo + 1)); }

}  // namespace

void BfOpen(BufferedFile& f, const char* name, uint8_t mode) {
  f = BufferedFile{};
  if (MaxAvail() < BfBlockSize) {
    f.Status = BfNoMemory;
    return;
  }
  DosAssign(f.Handle, name);
  bool opened = false;
  if (mode == BfModeRead) {
    opened = DosOpenForReading(f.Handle);
    f.ReadOnly = true;
  }
  if (mode == BfModeOpen || mode == BfModeOpenOrCreate) {
    // A file the user may only read still opens: fall back to reading only, and let
    // a later write-back report the short write.
    opened = DosOpenExisting(f.Handle, false);
    if (!opened && DosOpenExisting(f.Handle, true)) {
      opened = true;
      f.ReadOnly = true;
    }
  }
  if (!opened && (mode == BfModeOpenOrCreate || mode == BfModeCreate)) {
    opened = DosCreate(f.Handle);
  }
  if (!opened) {
    f.Status = BfOpenFailed;
    return;
  }
  f.Buffer = static_cast<uint8_t*>(GetMem(BfBlockSize));
  f.BlockNo = -1;
  BfSeek(f, 0);
}

void BfCreate(BufferedFile& f, const char* name) { BfOpen(f, name, BfModeCreate); }

void BfClose(BufferedFile& f) {
  // Only a record that got its window has a file to close.
  if (f.Buffer == nullptr) return;
  BfFlush(f);
  DosClose(f.Handle);
  FreeMem(f.Buffer, BfBlockSize);
  f.Buffer = nullptr;
}

void BfFlush(BufferedFile& f) {
  if (f.Dirty) {
    if (f.ReadOnly) {
      f.Status = BfShortWrite;
      return;
    }
    if (!DosSeek(f.Handle, BlockStart(f.BlockNo))) {
      f.Status = BfSeekFailed;
      return;
    }
    if (DosWrite(f.Handle, f.Buffer, f.BlockFill) < f.BlockFill) {
      f.Status = BfShortWrite;
      return;
    }
    f.Dirty = false;
  }
  f.Status = BfOk;
}

void BfSeek(BufferedFile& f, int32_t position) {
  if (position < 0) {
    f.Status = BfSeekFailed;
    return;
  }
  const int32_t block_no = position / BfBlockSize;
  const int32_t offset = position % BfBlockSize;
  if (block_no == f.BlockNo) {
    // A later write here makes the gap part of the file: zeros, not stale bytes.
    if (offset > f.BlockFill) {
      std::memset(f.Buffer + f.BlockFill, 0, static_cast<size_t>(offset - f.BlockFill));
    }
    f.BlockPos = offset;
    f.Status = BfOk;
    return;
  }
  BfFlush(f);
  if (f.Status != BfOk) return;
  // After a failed load the window holds no data, so no stale bytes can be read as
  // those of the block still named by BlockNo.
  if (!DosSeek(f.Handle, BlockStart(block_no))) {
    f.BlockFill = 0;
    f.Status = BfSeekFailed;
    return;
  }
  f.BlockFill = DosRead(f.Handle, f.Buffer, BfBlockSize);
  if (offset > f.BlockFill) {
    f.BlockFill = 0;
    f.Status = BfSeekFailed;
    return;
  }
  f.BlockPos = offset;
  f.BlockNo = block_no;
  f.Status = BfOk;
}

int32_t BfSize(BufferedFile& f) {
  BfFlush(f);
  return DosSize(f.Handle);
}

// The caller's address is taken only on the way to a run-time error: in the web build
// it takes a walk of the JavaScript stack, far too slow for every transfer.
void BfReadSlow(BufferedFile& f, void* destination, uint16_t count) {
  if (f.Status != BfOk) RuntimeError(RtInvalidFileOp, __builtin_return_address(0));
  if (TransferEndPastRange(f, count)) RuntimeError(RtRangeCheck, __builtin_return_address(0));
  auto* to = static_cast<uint8_t*>(destination);
  int32_t left = count;
  while (left > 0 && f.Status == BfOk) {
    const int32_t n = f.BlockPos + left <= BfBlockSize ? left : BfBlockSize - f.BlockPos;
    if (f.BlockPos + n > f.BlockFill) {
      f.Status = BfSeekFailed;
      return;
    }
    std::memcpy(to, f.Buffer + f.BlockPos, static_cast<size_t>(n));
    to += n;
    left -= n;
    f.BlockPos += n;
    if (left > 0 || f.BlockPos == BfBlockSize) EnterNextBlock(f);
  }
}

void BfWriteSlow(BufferedFile& f, const void* source, uint16_t count) {
  if (f.Status != BfOk) RuntimeError(RtInvalidFileOp, __builtin_return_address(0));
  if (TransferEndPastRange(f, count)) RuntimeError(RtRangeCheck, __builtin_return_address(0));
  const auto* from = static_cast<const uint8_t*>(source);
  int32_t left = count;
  while (left > 0 && f.Status == BfOk) {
    const int32_t n = f.BlockPos + left <= BfBlockSize ? left : BfBlockSize - f.BlockPos;
    std::memcpy(f.Buffer + f.BlockPos, from, static_cast<size_t>(n));
    f.Dirty = true;
    from += n;
    left -= n;
    f.BlockPos += n;
    if (f.BlockFill < f.BlockPos) f.BlockFill = f.BlockPos;
    if (left > 0 || f.BlockPos == BfBlockSize) EnterNextBlock(f);
  }
}
