#pragma once
// A DOS file seen through one 4096-byte window holding one aligned block. Reads and
// writes inside the window are plain copies; the host is called only when the position
// leaves the block. Every operation leaves its outcome in status; the caller tests it.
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

struct BufferedFile {
  DosFile handle;
  uint8_t* buffer;
  int32_t block_no;
  int32_t block_pos;
  int32_t block_fill;
  uint8_t status;
  bool dirty;
  bool read_only;  // opened without write access: a write-back is a short write
};

void BfOpen(BufferedFile& f, const char* name, uint8_t mode);
void BfCreate(BufferedFile& f, const char* name);
void BfClose(BufferedFile& f);
void BfFlush(BufferedFile& f);
void BfSeek(BufferedFile& f, int32_t position);
int32_t BfSize(BufferedFile& f);
inline int32_t BfPos(const BufferedFile& f) { return f.block_no * BfBlockSize + f.block_pos; }

// The general paths, taken when a transfer leaves the window or the status is set.
// Kept out of line: the run-time error they may raise reports the caller's address.
[[gnu::noinline]] void BfReadSlow(BufferedFile& f, void* destination, uint16_t count);
[[gnu::noinline]] void BfWriteSlow(BufferedFile& f, const void* source, uint16_t count);

// Bytes a read can take from the position as a plain copy: inside the data of the block
// held and short of its end, so that no block is entered. Not above 0 after a failure.
inline int32_t BfReadableInBlock(const BufferedFile& f) {
  if (f.status != BfOk) return 0;
  return (f.block_fill < BfBlockSize ? f.block_fill : BfBlockSize - 1) - f.block_pos;
}

// For callers that parse the window in place: its bytes from the position, of which
// BfReadableInBlock may be passed over with BfSkipInBlock, as reads would.
inline const uint8_t* BfBytesInBlock(const BufferedFile& f) { return f.buffer + f.block_pos; }
inline void BfSkipInBlock(BufferedFile& f, int32_t count) { f.block_pos += count; }

inline void BfRead(BufferedFile& f, void* destination, uint16_t count) {
  if (count <= BfReadableInBlock(f)) {
    std::memcpy(destination, f.buffer + f.block_pos, count);
    f.block_pos += count;
    return;
  }
  BfReadSlow(f, destination, count);
}

// Where a writer may build its next bytes in place, `room` of them at most: the window
// at the position, when they fit behind the end of the data in the block held; else
// nullptr. Bytes built there and then passed to BfWrite are not copied again.
inline uint8_t* BfWritePlace(BufferedFile& f, int32_t room) {
  if (f.status == BfOk && f.block_fill <= f.block_pos && f.block_pos + room < BfBlockSize) {
    return f.buffer + f.block_pos;
  }
  return nullptr;
}

inline void BfWrite(BufferedFile& f, const void* source, uint16_t count) {
  if (f.status == BfOk && f.block_pos + count < BfBlockSize && count > 0) {
    uint8_t* to = f.buffer + f.block_pos;
    if (source != to) std::memcpy(to, source, count);
    f.block_pos += count;
    if (f.block_fill < f.block_pos) f.block_fill = f.block_pos;
    f.dirty = true;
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
  if (f.status == BfOk && count > 0 && count <= ArrayBytes && f.block_fill <= f.block_pos &&
      f.block_pos + ArrayBytes < BfBlockSize) {
    uint8_t* to = f.buffer + f.block_pos;
    // Most runs are short: their first 32 bytes are enough.
    if (ArrayBytes > 32 && count <= 32) {
      std::memcpy(to, source, 32);
    } else {
      std::memcpy(to, source, N);
    }
    f.block_pos += count;
    f.block_fill = f.block_pos;
    f.dirty = true;
    return;
  }
  BfWrite(f, static_cast<const void*>(source), count);
}
