/*
 * Builds repeatable ADF bytes from a seed, runs the converter on files in a given folder and
 * checks how a failed run ended. MakeAdf draws font, cells and surplus in turn from one generator,
 * so the same arguments give the same bytes, and a surplus only extends the file made without it.
 */
#include "morphan/morphan_fixture.h"

#include <gtest/gtest.h>

namespace {

struct Random {
  uint32_t state;
  uint32_t Next(uint32_t bound) {
    // Unsigned arithmetic wraps modulo 2^32; the low eight bits, which repeat soonest in such a
    // generator, are dropped. The bound must not be zero.
    state = state * 1103515245u + 12345u;
    return (state >> 8) % bound;
  }
  uint8_t Byte() { return static_cast<uint8_t>(Next(256)); }
};

// The cells of one line: stretches of equal cells, equal characters, equal attributes
// and noise, with lengths that cross the 64-cell run limit now and then.
void AppendLine(std::vector<uint8_t>& cells, Random& random) {
  int left = 80;
  while (left > 0) {
    // Lengths run from 1 to 70, cut to what is left: after a stretch of 70 the next holds at most
    // 10, so a line always gets 160 bytes.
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
    // The seed must not be negative, or the remainder could be too and leave the range 0 to 63.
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
  // Replaces any folder the caller set, so relative names in the arguments resolve inside the
  // scratch folder.
  options.cwd = dir.path;
  return RunProgram(argv, options);
}

void ExpectFatal(const RunResult& run, const std::string& message) {
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 2) << run.out;
  // The blank line after the message keeps a longer message with the same beginning from passing.
  EXPECT_NE(run.out.find("MORPHAN V1.00.  Execution aborted.\n\n" + message + "\n\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Conversion complete."), std::string::npos) << run.out;
}
