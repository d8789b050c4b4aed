/*
 * Writes a compressed XBIN picture as a header followed by one compressed line per row, holding a
 * single row of cells in memory at a time. The generator starts from a constant, so equal
 * dimensions give equal cells. The scratch folder lives from its first use to the normal end of
 * the process.
 */
#include "bench_pictures.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bufile/buffered_file.h"
#include "common/messages.h"
#include "xbin/compress_line.h"
#include "xbin/xbin_format.h"

int64_t WriteBenchPicture(const std::string& path, uint16_t width, uint16_t height) {
  BufferedFile out{};
  BfCreate(out, path.c_str());
  if (out.Status != BfOk) FatalError("cannot create " + path);
  XbinHeader header = XbinHeaderBlank();
  header.width = width;
  header.height = height;
  header.fontsize = 16;
  header.flags = CompressFlag;
  uint8_t raw[XbinHeaderSize];
  XbinHeaderEncode(header, raw);
  BfWrite(out, raw, XbinHeaderSize);
  std::vector<uint16_t> line(width);
  uint32_t seed = 12345;
  for (uint16_t y = 0; y < height; ++y) {
    for (uint16_t x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const uint32_t r = seed >> 16;
      // One cell in four repeats its left neighbour's character or whole cell.
      if (x > 0 && (r & 3) == 0) {
        // Bit 2 chooses between the whole cell and its character alone. With r = 1230h the
        // character is kept and the attribute becomes 12h; with r = 1234h the whole cell is
        // repeated.
        line[x] =
            (r & 4) ? line[x - 1] : static_cast<uint16_t>((line[x - 1] & 0xFF) | (r & 0x7F00));
      } else {
        line[x] = static_cast<uint16_t>(r & 0x7FFF);
      }
    }
    CompressLine(out, line.data(), width);
  }
  const int64_t size = BfPos(out);
  BfClose(out);
  return size;
}

namespace {

struct ScratchDir {
  std::string path;
  ScratchDir() {
    path = (std::filesystem::temp_directory_path() / "xbbench.XXXXXX").string();
    // mkdtemp replaces the X's in place, so path holds the real folder name afterwards.
    if (!mkdtemp(path.data())) std::abort();
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

std::string BenchScratchDir() {
  static const ScratchDir dir;
  return dir.path;
}
