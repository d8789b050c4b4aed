/*
 * Builds XBIN files in memory from repeatable patterns, runs the viewer on them without a display
 * and reads back what it produced. PatternLine makes the cells of one line, which go into a
 * picture raw through PatternPicture or packed through AppendLiteralRuns, and XbinBytes then puts
 * header and parts in file order. Snapshots and the text helpers turn a run's PNGs and console
 * output into values a test can compare. No state is shared between calls.
 */
#include "viewer/xbin_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/cp437.h"

std::vector<uint8_t> XbinBytes(const TestPicture& picture) {
  // Sizes go low byte first: width 300 becomes 2C 01. Flags are not checked against the vectors,
  // so a caller filling palette or font must set the matching flag.
  std::vector<uint8_t> bytes = {'X',
                                'B',
                                'I',
                                'N',
                                26,
                                static_cast<uint8_t>(picture.width & 0xFF),
                                static_cast<uint8_t>(picture.width >> 8),
                                static_cast<uint8_t>(picture.height & 0xFF),
                                static_cast<uint8_t>(picture.height >> 8),
                                picture.fontsize,
                                picture.flags};
  bytes.reserve(bytes.size() + picture.palette.size() + picture.font.size() + picture.image.size());
  // The header holds no offsets; a reader finds each part by the sizes of those before it, so this
  // order is fixed.
  bytes.insert(bytes.end(), picture.palette.begin(), picture.palette.end());
  bytes.insert(bytes.end(), picture.font.begin(), picture.font.end());
  bytes.insert(bytes.end(), picture.image.begin(), picture.image.end());
  return bytes;
}

void AppendLiteralRuns(std::vector<uint8_t>& out, const std::vector<uint8_t>& cells) {
  const size_t count = cells.size() / 2;
  for (size_t start = 0; start < count; start += 64) {
    const size_t n = std::min<size_t>(64, count - start);
    // The low six bits hold the count less one and the top two stay 0 for a literal run: 90 cells
    // give headers 63 and 25.
    out.push_back(static_cast<uint8_t>(n - 1));
    out.insert(out.end(), cells.begin() + static_cast<std::ptrdiff_t>(2 * start),
               cells.begin() + static_cast<std::ptrdiff_t>(2 * (start + n)));
  }
}

uint8_t PatternChar(int line, int column) {
  return static_cast<uint8_t>(33 + (line * 7 + column) % 90);
}

uint8_t PatternAttr(int line, int column) {
  // Gives 1 to 126, so bit 7 is clear until a caller sets it.
  return static_cast<uint8_t>(1 + (line + column * 3) % 126);
}

std::vector<uint8_t> PatternLine(int line, int width) {
  std::vector<uint8_t> cells;
  for (int c = 0; c < width; ++c) {
    cells.push_back(PatternChar(line, c));
    cells.push_back(PatternAttr(line, c));
  }
  return cells;
}

TestPicture PatternPicture(uint16_t width, uint16_t height) {
  TestPicture picture;
  picture.width = width;
  picture.height = height;
  for (int line = 0; line < height; ++line) {
    const std::vector<uint8_t> cells = PatternLine(line, width);
    picture.image.insert(picture.image.end(), cells.begin(), cells.end());
  }
  return picture;
}

std::vector<uint8_t> OwnPalette() {
  std::vector<uint8_t> palette;
  for (int i = 0; i < 16; ++i) {
    // Each component stays within the DAC's 0 to 63; entry 5 is 20, 48, 51.
    palette.insert(palette.end(), {static_cast<uint8_t>(i * 4), static_cast<uint8_t>(63 - i * 3),
                                   static_cast<uint8_t>((i * 23) % 64)});
  }
  return palette;
}

uint8_t GlyphRow(int glyph, int y) {
  // The cast wraps at 256, where glyph * 37 repeats; the shifted term keeps glyph 256 (row 0: 32)
  // apart from glyph 0 (row 0: 0).
  return static_cast<uint8_t>(glyph * 37 + y * 11 + (glyph >> 3));
}

std::vector<uint8_t> OwnFont(int fontsize, int chars) {
  std::vector<uint8_t> font;
  for (int g = 0; g < chars; ++g) {
    for (int y = 0; y < fontsize; ++y) font.push_back(GlyphRow(g, y));
  }
  return font;
}

uint32_t Rgb(const uint8_t* dac) {
  // Copying the top two bits into the low ones maps 63 to 255 and 50 to 203.
  auto widen = [](uint8_t v) { return uint32_t{static_cast<uint8_t>(v << 2 | v >> 4)}; };
  return widen(dac[0]) << 16 | widen(dac[1]) << 8 | widen(dac[2]);
}

std::vector<RgbImage> Snapshots(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".png") names.push_back(entry.path().string());
  }
  // Directory order is unspecified, so the order taken rests on the file names sorting that way.
  std::sort(names.begin(), names.end());
  std::vector<RgbImage> images(names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(ReadPng(names[i], images[i])) << names[i];
  return images;
}

RunResult RunVistrel(const TempDir& dir, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {XB_VISTREL_BIN, "--display=none"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  RunOptions options;
  options.cwd = dir.path;
  return RunProgram(argv, options);
}

std::string Utf8FromCp437(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == 10 || byte == 13) {
      out.push_back(c);
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

std::string AfterBanner(const std::string& out) {
  size_t position = 0;
  // Output with fewer than four line feeds gives an empty string.
  for (int i = 0; i < 4 && position != std::string::npos; ++i) {
    position = out.find('\n', position);
    if (position != std::string::npos) ++position;
  }
  return position == std::string::npos ? std::string() : out.substr(position);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

std::string ClosingAndMenuEsc() {
  const std::string rule = Utf8FromCp437(std::string(79, static_cast<char>(196)));
  return JoinLines({rule, "XBIN checks out ok...", rule, "",
                    "Display: <P>alette, <F>ont, <I>magedata, <X>BIN, All other keys quit : " +
                        Utf8FromCp437("\x1b"),
                    "Closing XBIN...", "Freeing memory..."});
}
