#include "morphan/morphan_fixture.h"

#include <gtest/gtest.h>

namespace {

struct Random {
  uint32_t state;
  uint32_t Next(uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % bound;
  }
  uint8_t Byte() { return static_cast<uint8_t>(Next(256)); }
};

uint16_t Read16(const std::vector<uint8_t>& file, size_t at) {
  return static_cast<uint16_t>(file[at] | file[at + 1] << 8);
}

// The cells of one line: stretches of equal cells, equal characters, equal attributes
// and noise, with lengths that cross the 64-cell run limit now and then.
void AppendLine(std::vector<uint8_t>& cells, Random& random) {
  int left = 80;
  while (left > 0) {
    const int length = std::min(left, 1 + static_cast<int>(random.Next(70)));
    const uint32_t kind = random.Next(4);
    const uint8_t character = random.Byte();
    const uint8_t attribute = random.Byte();
    for (int i = 0; i < length; ++i) {
      cells.push_back(kind == 0 || kind == 1 ? character : random.Byte());
      cells.push_back(kind == 0 || kind == 2 ? attribute : random.Byte());
    }
    left -= length;
  }
}

}  // namespace

std::vector<uint8_t> AssembleAdf(uint8_t version, const std::vector<uint8_t>& palette,
                                 const std::vector<uint8_t>& font,
                                 const std::vector<uint8_t>& cells) {
  std::vector<uint8_t> adf;
  adf.reserve(1 + palette.size() + font.size() + cells.size());
  adf.push_back(version);
  adf.insert(adf.end(), palette.begin(), palette.end());
  adf.insert(adf.end(), font.begin(), font.end());
  adf.insert(adf.end(), cells.begin(), cells.end());
  return adf;
}

std::vector<uint8_t> MakeAdf(int lines, int surplus, int seed) {
  Random random{static_cast<uint32_t>(seed) * 2654435761u + 1u};
  // Each entry differs from every other, so a wrongly picked entry shows.
  std::vector<uint8_t> palette;
  for (int entry = 0; entry < 64; ++entry) {
    palette.push_back(static_cast<uint8_t>(entry));
    palette.push_back(static_cast<uint8_t>(63 - entry));
    palette.push_back(static_cast<uint8_t>((entry + seed) % 64));
  }
  std::vector<uint8_t> font;
  for (int i = 0; i < 4096; ++i) font.push_back(random.Byte());
  std::vector<uint8_t> cells;
  for (int line = 0; line < lines; ++line) AppendLine(cells, random);
  for (int i = 0; i < surplus; ++i) cells.push_back(random.Byte());
  return AssembleAdf(static_cast<uint8_t>(seed), palette, font, cells);
}

RunResult RunMorphan(const TempDir& dir, const std::vector<std::string>& args, RunOptions options) {
  std::vector<std::string> argv{XB_MORPHAN_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  options.cwd = dir.path;
  return RunProgram(argv, options);
}

void ExpectFatal(const RunResult& run, const std::string& message) {
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 2) << run.out;
  EXPECT_NE(run.out.find("MORPHAN V1.00.  Execution aborted.\n\n" + message + "\n\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Conversion complete."), std::string::npos) << run.out;
}

DecodedXbin DecodeXbin(const std::vector<uint8_t>& file) {
  DecodedXbin xbin;
  if (file.size() < 11 || std::string(file.begin(), file.begin() + 4) != "XBIN" || file[4] != 26) {
    xbin.problem = "no XBIN header";
    return xbin;
  }
  xbin.width = Read16(file, 5);
  xbin.height = Read16(file, 7);
  xbin.fontsize = file[9];
  xbin.flags = file[10];
  size_t at = 11;
  auto take = [&](std::vector<uint8_t>& block, size_t size) {
    if (file.size() - at < size) return false;
    block.assign(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + size));
    at += size;
    return true;
  };
  if ((xbin.flags & 1) && !take(xbin.palette, 48)) xbin.problem = "short palette";
  const size_t glyphs = (xbin.flags & 16) ? 512 : 256;
  if (xbin.problem.empty() && (xbin.flags & 2) && !take(xbin.font, glyphs * xbin.fontsize)) {
    xbin.problem = "short font";
  }
  if (!xbin.problem.empty()) return xbin;
  const size_t cell_count = size_t{xbin.width} * xbin.height;
  if (!(xbin.flags & 4)) {
    if (!take(xbin.cells, 2 * cell_count)) xbin.problem = "short image";
    xbin.end = at;
    return xbin;
  }
  for (int line = 0; line < xbin.height && xbin.problem.empty(); ++line) {
    size_t filled = 0;
    while (filled < xbin.width) {
      if (at >= file.size()) {
        xbin.problem = "out of data in line " + std::to_string(line);
        break;
      }
      const uint8_t run = file[at++];
      const size_t count = (run & 63u) + 1;
      const uint8_t kind = run & 0xC0;
      const size_t data = kind == 0x00 ? 2 * count : kind == 0xC0 ? 2 : count + 1;
      if (file.size() - at < data) {
        xbin.problem = "out of data in line " + std::to_string(line);
        break;
      }
      const uint8_t* bytes = file.data() + at;
      for (size_t i = 0; i < count; ++i) {
        switch (kind) {
          case 0x00: xbin.cells.insert(xbin.cells.end(), {bytes[2 * i], bytes[2 * i + 1]}); break;
          case 0x40: xbin.cells.insert(xbin.cells.end(), {bytes[0], bytes[1 + i]}); break;
          case 0x80: xbin.cells.insert(xbin.cells.end(), {bytes[1 + i], bytes[0]}); break;
          default: xbin.cells.insert(xbin.cells.end(), {bytes[0], bytes[1]}); break;
        }
      }
      at += data;
      filled += count;
    }
    if (xbin.problem.empty() && filled != xbin.width) {
      xbin.problem = "run across the end of line " + std::to_string(line);
    }
  }
  xbin.end = at;
  return xbin;
}
