#include "xbin/run_stepping.h"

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
  // Only what reads would serve as plain copies is stepped over here.
  const int32_t readable = BfReadableInBlock(file);
  const uint8_t* runs = BfBytesInBlock(file);
  int32_t stepped = 0;
  while (stepped < readable) {
    const uint8_t run_header = runs[stepped];
    const auto count = static_cast<uint32_t>(RunCount(run_header));
    if (column + count > stop || stepped + RunBytes[run_header] > readable) break;
    stepped += RunBytes[run_header];
    column += count;
  }
  BfSkipInBlock(file, stepped);
  return column;
}
