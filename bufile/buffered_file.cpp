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
void CheckTransferEnd(const BufferedFile& f, uint16_t count, const void* caller) {
  const int64_t end = int64_t{f.block_no} * BfBlockSize + f.block_pos + count;
  if (end > INT32_MAX) RuntimeError(RtRangeCheck, caller);
}

void EnterNextBlock(BufferedFile& f) { BfSeek(f, BlockStart(f.block_no + 1)); }

}  // namespace

void BfOpen(BufferedFile& f, const char* name, uint8_t mode) {
  f = BufferedFile{};
  if (MaxAvail() < BfBlockSize) {
    f.status = BfNoMemory;
    return;
  }
  DosAssign(f.handle, name);
  bool opened = false;
  if (mode == BfModeRead) {
    opened = DosOpenForReading(f.handle);
    f.read_only = true;
  }
  if (mode == BfModeOpen || mode == BfModeOpenOrCreate) {
    // A file the user may only read still opens: fall back to reading only, and let
    // a later write-back report the short write.
    opened = DosOpenExisting(f.handle, false);
    if (!opened && DosOpenExisting(f.handle, true)) {
      opened = true;
      f.read_only = true;
    }
  }
  if (!opened && (mode == BfModeOpenOrCreate || mode == BfModeCreate)) {
    opened = DosCreate(f.handle);
  }
  if (!opened) {
    f.status = BfOpenFailed;
    return;
  }
  f.buffer = static_cast<uint8_t*>(GetMem(BfBlockSize));
  f.block_no = -1;
  BfSeek(f, 0);
}

void BfCreate(BufferedFile& f, const char* name) { BfOpen(f, name, BfModeCreate); }

void BfClose(BufferedFile& f) {
  // Only a record that got its window has a file to close.
  if (f.buffer == nullptr) return;
  BfFlush(f);
  DosClose(f.handle);
  FreeMem(f.buffer, BfBlockSize);
  f.buffer = nullptr;
}

void BfFlush(BufferedFile& f) {
  if (f.dirty) {
    if (f.read_only) {
      f.status = BfShortWrite;
      return;
    }
    if (!DosSeek(f.handle, BlockStart(f.block_no))) {
      f.status = BfSeekFailed;
      return;
    }
    if (DosWrite(f.handle, f.buffer, f.block_fill) < f.block_fill) {
      f.status = BfShortWrite;
      return;
    }
    f.dirty = false;
  }
  f.status = BfOk;
}

void BfSeek(BufferedFile& f, int32_t position) {
  if (position < 0) {
    f.status = BfSeekFailed;
    return;
  }
  const int32_t block_no = position / BfBlockSize;
  const int32_t offset = position % BfBlockSize;
  if (block_no == f.block_no) {
    // A later write here makes the gap part of the file: zeros, not stale bytes.
    if (offset > f.block_fill) {
      std::memset(f.buffer + f.block_fill, 0, static_cast<size_t>(offset - f.block_fill));
    }
    f.block_pos = offset;
    f.status = BfOk;
    return;
  }
  BfFlush(f);
  if (f.status != BfOk) return;
  // After a failed load the window holds no data, so no stale bytes can be read as
  // those of the block still named by BlockNo.
  if (!DosSeek(f.handle, BlockStart(block_no))) {
    f.block_fill = 0;
    f.status = BfSeekFailed;
    return;
  }
  f.block_fill = DosRead(f.handle, f.buffer, BfBlockSize);
  if (offset > f.block_fill) {
    f.block_fill = 0;
    f.status = BfSeekFailed;
    return;
  }
  f.block_pos = offset;
  f.block_no = block_no;
  f.status = BfOk;
}

int32_t BfSize(BufferedFile& f) {
  BfFlush(f);
  return DosSize(f.handle);
}

void BfReadSlow(BufferedFile& f, void* destination, uint16_t count) {
  const void* caller = __builtin_return_address(0);
  if (f.status != BfOk) RuntimeError(RtInvalidFileOp, caller);
  CheckTransferEnd(f, count, caller);
  auto* to = static_cast<uint8_t*>(destination);
  int32_t left = count;
  while (left > 0 && f.status == BfOk) {
    const int32_t n = f.block_pos + left <= BfBlockSize ? left : BfBlockSize - f.block_pos;
    if (f.block_pos + n > f.block_fill) {
      f.status = BfSeekFailed;
      return;
    }
    std::memcpy(to, f.buffer + f.block_pos, static_cast<size_t>(n));
    to += n;
    left -= n;
    f.block_pos += n;
    if (left > 0 || f.block_pos == BfBlockSize) EnterNextBlock(f);
  }
}

void BfWriteSlow(BufferedFile& f, const void* source, uint16_t count) {
  const void* caller = __builtin_return_address(0);
  if (f.status != BfOk) RuntimeError(RtInvalidFileOp, caller);
  CheckTransferEnd(f, count, caller);
  const auto* from = static_cast<const uint8_t*>(source);
  int32_t left = count;
  while (left > 0 && f.status == BfOk) {
    const int32_t n = f.block_pos + left <= BfBlockSize ? left : BfBlockSize - f.block_pos;
    std::memcpy(f.buffer + f.block_pos, from, static_cast<size_t>(n));
    f.dirty = true;
    from += n;
    left -= n;
    f.block_pos += n;
    if (f.block_fill < f.block_pos) f.block_fill = f.block_pos;
    if (left > 0 || f.block_pos == BfBlockSize) EnterNextBlock(f);
  }
}
