#pragma once
// A DOS file seen through one 4096-byte window holding one aligned block. Reads and
// writes inside the window are plain copies; the host is called only when the position
// leaves the block. Every operation leaves its outcome in Status; the caller tests it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/dos_files.h"

constexpr int32_t BfBlockSize = 4096;

enum : uint8_t {
  BfOk = 0,
  BfNoMemory = 1,
  BfOpenFailed = 2,
  BfSeekFailed = 3,
  BfShortWrite = 5,
};

enum : uint8_t {
  BfModeOpen = 0,
  BfModeOpenOrCreate = 1,
  BfModeCreate = 2,
  // An existing regular file, opened for reading only: nothing written can reach it.
  BfModeRead = 3,
};

// The record's fields keep the names its callers and its documentation have always used
// (PascalCase, as the programs' own state), not the snake_case of other structs.
struct BufferedFile {
  // NOLINTBEGIN(readability-identifier-naming)
  DosFile Handle;
  uint8_t* Buffer;
  int32_t BlockNo;
  int32_t BlockPos;
  int32_t BlockFill;
  uint8_t Status;
  bool Dirty;
  bool ReadOnly;  // opened without write access: a write-back is a short write
  // NOLINTEND(readability-identifier-naming)
};

void BfOpen(BufferedFile& f, const char* name, uint8_t mode);
void BfCreate(BufferedFile& f, const char* name);
void BfClose(BufferedFile& f);
void BfFlush(BufferedFile& f);
void BfSeek(BufferedFile& f, int32_t position);
int32_t BfSize(BufferedFile& f);
inline int32_t BfPos(const BufferedFile& f) { return f.BlockNo * BfBlockSize + f.BlockPos; }

// The general paths, taken when a transfer leaves the window or the status is set.
// Kept out of line: the run-time error they may raise reports the caller's address.
[[gnu::noinline]] void BfReadSlow(BufferedFile& f, void* destination, uint16_t count);
[[gnu::noinline]] void BfWriteSlow(BufferedFile& f, const void* source, uint16_t count);

// Bytes a read can take from the position as a plain copy: inside the data of the block
// held and short of its end, so that no block is entered. Not above 0 after a failure.
inline int32_t BfReadableInBlock(const BufferedFile& f) {
  if (f.Status != BfOk) return 0;
  return (f.BlockFill < BfBlockSize ? f.BlockFill : BfBlockSize - 1) - f.BlockPos;
}

// For callers that parse the window in place: its bytes from the position, of which
// BfReadableInBlock may be passed over with BfSkipInBlock, as reads would.
inline const uint8_t* BfBytesInBlock(const BufferedFile& f) { return f.Buffer + f.BlockPos; }
inline void BfSkipInBlock(BufferedFile& f, int32_t count) { f.BlockPos += count; }

inline void BfRead(BufferedFile& f, void* destination, uint16_t count) {
  if (count <= BfReadableInBlock(f)) {
    std::memcpy(destination, f.Buffer + f.BlockPos, count);
    f.BlockPos += count;
    return;
  }
  BfReadSlow(f, destination, count);
}

// Where a writer may build its next bytes in place, `room` of them at most: the window
// at the position, when they fit behind the end of the data in the block held; else
// nullptr. Bytes built there and then passed to BfWrite are not copied again.
inline uint8_t* BfWritePlace(BufferedFile& f, int32_t room) {
  if (f.Status == BfOk && f.BlockFill <= f.BlockPos && f.BlockPos + room < BfBlockSize) {
    return f.Buffer + f.BlockPos;
  }
  return nullptr;
}

inline void BfWrite(BufferedFile& f, const void* source, uint16_t count) {
  if (f.Status == BfOk && f.BlockPos + count < BfBlockSize && count > 0) {
    uint8_t* to = f.Buffer + f.BlockPos;
    if (source != to) std::memcpy(to, source, count);
    f.BlockPos += count;
    if (f.BlockFill < f.BlockPos) f.BlockFill = f.BlockPos;
    f.Dirty = true;
    return;
  }
  BfWriteSlow(f, source, count);
}

// The same write from an array of N bytes, such as a run buffer: while the array fits
// the block behind the end of its data, all N bytes are copied, a fixed-size copy that
// no copy of a varying count matches. Those behind the count are no data: the next
// write covers them, and neither a write-back nor a read goes past the data's end.
template <size_t N>
requires(N <= 256) inline void BfWrite(BufferedFile& f, const uint8_t (&source)[N],
                                       uint16_t count) {
  constexpr int32_t ArrayBytes = static_cast<int32_t>(N);
  if (f.Status == BfOk && count > 0 && count <= ArrayBytes && f.BlockFill <= f.BlockPos &&
      f.BlockPos + ArrayBytes < BfBlockSize) {
    uint8_t* to = f.Buffer + f.BlockPos;
    // Most runs are short: their first 32 bytes are enough.
    if (ArrayBytes > 32 && count <= 32) {
      std::memcpy(to, source, 32);
    } else {
      std::memcpy(to, source, N);
    }
    f.BlockPos += count;
    f.BlockFill = f.BlockPos;
    f.Dirty = true;
    return;
  }
  BfWrite(f, static_cast<const void*>(source), count);
}
