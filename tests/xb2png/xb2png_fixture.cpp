/*
 * Builds repeatable pictures, runs the renderer and compares its pixels, so that a test can name a
 * picture by a few numbers. ArtPicture takes each line from ArtLine and appends it as plain cells
 * or through AppendRuns. Each line seeds its own generator, so no line depends on the ones before
 * it. RunXb2png starts the program in the test's folder, ReadRender turns its PNG into pixels, and
 * FirstDifference holds them against a crop.
 */
#include "xb2png/xb2png_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

std::vector<uint8_t> ArtLine(int line, int width, int seed) {
  std::vector<uint8_t> cells;
  uint32_t state = static_cast<uint32_t>(line * 7919 + seed * 104729 + 1);
  auto next = [&state](uint32_t bound) {
    state = state * 1103515245u + 12345u;
    // The low eight bits are dropped because the low bits of such a generator repeat after a few
    // steps, which next(4) would show.
    return (state >> 8) % bound;
  };
  int column = 0;
  while (column < width) {
    // A stretch can reach 70 cells, past the 64 of one run, so AppendRuns has to split some.
    const int length = std::min(width - column, 1 + static_cast<int>(next(70)));
    // Kind 0 repeats the whole cell, 1 only the character, 2 only the attribute, 3 neither.
    const uint32_t kind = next(4);
    const auto character = static_cast<uint8_t>(next(256));
    const auto attribute = static_cast<uint8_t>(next(256));
    for (int i = 0; i < length; ++i) {
      cells.push_back(kind == 0 || kind == 1 ? character : static_cast<uint8_t>(next(256)));
      cells.push_back(kind == 0 || kind == 2 ? attribute : static_cast<uint8_t>(next(256)));
    }
    column += length;
  }
  return cells;
}

void AppendRuns(std::vector<uint8_t>& out, const std::vector<uint8_t>& cells) {
  const size_t count = cells.size() / 2;
  auto ch = [&](size_t i) { return cells[2 * i]; };
  auto at = [&](size_t i) { return cells[2 * i + 1]; };
  size_t i = 0;
  while (i < count) {
    // A search that fails leaves n at 1, so the next kind starts from the same cell. (A,1) (A,1)
    // (A,2) becomes C1 41 01, then 00 41 02.
    size_t n = 1;
    while (i + n < count && n < 64 && ch(i + n) == ch(i) && at(i + n) == at(i)) ++n;
    if (n > 1) {
      out.insert(out.end(), {static_cast<uint8_t>(0xC0 | (n - 1)), ch(i), at(i)});
      i += n;
      continue;
    }
    while (i + n < count && n < 64 && ch(i + n) == ch(i)) ++n;
    if (n > 1) {
      out.insert(out.end(), {static_cast<uint8_t>(0x40 | (n - 1)), ch(i)});
      for (size_t k = 0; k < n; ++k) out.push_back(at(i + k));
      i += n;
      continue;
    }
    while (i + n < count && n < 64 && at(i + n) == at(i)) ++n;
    if (n > 1) {
      out.insert(out.end(), {static_cast<uint8_t>(0x80 | (n - 1)), at(i)});
      for (size_t k = 0; k < n; ++k) out.push_back(ch(i + k));
      i += n;
      continue;
    }
    out.push_back(0x00);
    out.insert(out.end(), {ch(i), at(i)});
    ++i;
  }
}

TestPicture ArtPicture(int width, int height, uint8_t fontsize, uint8_t flags, int seed) {
  TestPicture picture;
  picture.width = static_cast<uint16_t>(width);
  picture.height = static_cast<uint16_t>(height);
  picture.fontsize = fontsize;
  picture.flags = flags;
  if (flags & 1) picture.palette = OwnPalette();
  if (flags & 2) picture.font = OwnFont(fontsize, (flags & 16) ? 512 : 256);
  for (int line = 0; line < height; ++line) {
    const std::vector<uint8_t> cells = ArtLine(line, width, seed);
    // AppendRuns sees one line at a time, so no run crosses a line's end.
    if (flags & 4) {
      AppendRuns(picture.image, cells);
    } else {
      picture.image.insert(picture.image.end(), cells.begin(), cells.end());
    }
  }
  return picture;
}

RunResult RunXb2png(const TempDir& dir, const std::vector<std::string>& args, RunOptions options) {
  std::vector<std::string> argv{XB_XB2PNG_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  options.cwd = dir.path;
  return RunProgram(argv, options);
}

RgbImage ReadRender(const std::string& path) {
  RgbImage image;
  EXPECT_TRUE(ReadPng(path, image)) << path;
  return image;
}

std::string FirstDifference(const RgbImage& image, int x, int y, const RgbImage& crop, int width,
                            int height) {
  // Checked before any pixel is read; the text returned is not empty, so callers take a crop that
  // does not fit for a difference.
  if (x + width > image.width || y + height > image.height || width > crop.width ||
      height > crop.height) {
    return "crop outside the image";
  }
  for (int dy = 0; dy < height; ++dy) {
    for (int dx = 0; dx < width; ++dx) {
      if (image.At(x + dx, y + dy) != crop.At(dx, dy)) {
        char text[96];
        std::snprintf(text, sizeof text, "dot %d,%d: render %06X, screen %06X", dx, dy,
                      image.At(x + dx, y + dy), crop.At(dx, dy));
        return text;
      }
    }
  }
  return {};
}
