#include "viewer/run_stepping.h"

#include <array>

#include "xbin/xbin_format.h"

namespace {

// Header and data bytes of a run, by its header byte.
constexpr std::array<uint8_t, 256> RunBytes = [] {
  std::array<uint8_t, 256> bytes{};
  for (int h = 0; h < 256; ++h) {
    bytes[static_cast<size_t>(h)] =
        static_cast<uint8_t>(1 + RunDataLength(static_cast<uint8_t>(h)));
  }
  return bytes;
}();

}  // namespace

uint32_t StepRunsInBlock(BufferedFile& file, uint32_t column, uint32_t stop) {
  if (file.Status != BfOk) return column;
  // The bound of BfRead's plain-copy path: what that path would hand out, this reads.
  const int32_t limit = file.BlockFill + (file.BlockFill < BfBlockSize);
  const uint8_t* block = file.Buffer;
  int32_t position = file.BlockPos;
  while (position < file.BlockFill) {
    const uint8_t run_header = block[position];
    const auto count = static_cast<uint32_t>(RunCount(run_header));
    if (column + count > stop || position + RunBytes[run_header] >= limit) break;
    position += RunBytes[run_header];
    column += count;
  }
  file.BlockPos = position;
  return column;
}
