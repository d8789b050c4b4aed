// Any bytes as one line of cells: CompressLine writes it into a file, and the runs
// written must decode to exactly that line, with every run inside the line.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bufile/buffered_file.h"
#include "fuzz/harness_support.h"
#include "support/xbin_reference.h"
#include "xbin/compress_line.h"

namespace {

// The combiner's line capacity: the widest line any caller hands over.
constexpr size_t MaxLineCells = 32001;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t width = size / 2 < MaxLineCells ? size / 2 : MaxLineCells;
  FakeFiles& files = BeginRunOnFakeFiles();

  // An odd start address: the compressor must not rely on aligned cells.
  std::vector<uint8_t> unaligned(1 + 2 * width);
  if (width > 0) std::memcpy(unaligned.data() + 1, data, 2 * width);
  BufferedFile out{};
  BfCreate(out, "OUT.XB");
  try {
    CompressLine(out, reinterpret_cast<const uint16_t*>(unaligned.data() + 1),
                 static_cast<uint16_t>(width));
  } catch (const ProgramExit&) {
    HarnessFailure("the compressor stopped on a file that takes every write");
  }
  BfClose(out);
  const std::vector<uint8_t>& runs = files.Data("OUT.XB");

  std::vector<uint16_t> decoded;
  bool crossed = false;
  const size_t used =
      DecodeLine(runs.data(), runs.size(), static_cast<uint32_t>(width), decoded, crossed);
  if (width == 0 && !runs.empty()) HarnessFailure("an empty line wrote bytes");
  if (width > 0 && (used == 0 || used != runs.size())) {
    HarnessFailure(crossed ? "a run crosses the line's end"
                           : "the runs do not fill the line exactly");
  }
  for (size_t i = 0; i < width; ++i) {
    const auto cell = static_cast<uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
    if (decoded[i] != cell) HarnessFailure("cell " + std::to_string(i) + " decodes differently");
  }
  UseFileLayer(nullptr);
  return 0;
}
