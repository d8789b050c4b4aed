/*
 * Encodes a frame as sixel text: the palette first, then bands of six rows, each colour of a band
 * drawn as its own pass over the same columns. AppendSixelImage gathers a band into one row of
 * column bits per colour, and AppendColourRow writes a row out and zeroes it, which leaves the
 * buffer ready for the next band.
 */
#include "frontend/terminal/sixel_image.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr int BandRows = 6;
// A run this long is shorter as "!count" and its character.
constexpr int ShortestRepeat = 4;

// Ten digits hold the largest 32-bit value, so the conversion cannot run out of room.
void AppendNumber(std::string& out, uint32_t value) {
  char digits[10];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

// Rounds 0..255 to the nearest percent: 170 gives 17127 / 255 = 67, and 255 gives 100.
uint32_t Percent(uint32_t level) { return (level * 100 + 127) / 255; }

// One colour's row of a band, run-length coded; the blank columns after its last
// pixel are left out, and the row is cleared as it is read.
void AppendColourRow(uint8_t* row, int width, std::string& out) {
  int end = width;
  while (end > 0 && row[end - 1] == 0) --end;
  for (int x = 0; x < end;) {
    const uint8_t bits = row[x];
    int run = 1;
    while (x + run < end && row[x + run] == bits) ++run;
    // Six bits make 0..63, which land on the characters '?' to '~'. Five full columns come out as
    // "!5~".
    const char sixel = static_cast<char>('?' + bits);
    if (run >= ShortestRepeat) {
      out += '!';
      AppendNumber(out, static_cast<uint32_t>(run));
      out += sixel;
    } else {
      out.append(static_cast<size_t>(run), sixel);
    }
    x += run;
  }
  std::memset(row, 0, static_cast<size_t>(width));
}

}  // namespace

bool AppendSixelImage(const Frame& frame, SixelWork& work, std::string& out) {
  // Every refusal happens here, before `out` is touched.
  if (frame.width <= 0 || frame.height <= 0 || !ToIndexed(frame, work.indexed)) return false;
  const auto width = static_cast<size_t>(frame.width);
  const std::vector<uint32_t>& palette = work.indexed.palette;
  // Pixels left blank keep what is under them (the 1 after P), square pixels ("1;1).
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, static_cast<uint32_t>(frame.width));
  out += ';';
  AppendNumber(out, static_cast<uint32_t>(frame.height));
  for (size_t i = 0; i < palette.size(); ++i) {
    out += '#';
    AppendNumber(out, static_cast<uint32_t>(i));
    out += ";2;";
    AppendNumber(out, Percent(palette[i] >> 16 & 0xFF));
    out += ';';
    AppendNumber(out, Percent(palette[i] >> 8 & 0xFF));
    out += ';';
    AppendNumber(out, Percent(palette[i] & 0xFF));
  }
  // Sized once for the image; later bands rely on AppendColourRow having cleared each row that was
  // used.
  work.band.assign(palette.size() * width, 0);
  bool used[256];
  uint8_t order[256];
  for (int top = 0; top < frame.height; top += BandRows) {
    if (top > 0) out += '-';
    std::fill(used, used + palette.size(), false);
    int colours = 0;
    // The last band may be short: a height of 10 leaves 4 rows, so its columns use only the low
    // four bits.
    const int rows = std::min(BandRows, frame.height - top);
    for (int r = 0; r < rows; ++r) {
      const uint8_t* index = &work.indexed.indices[static_cast<size_t>(top + r) * width];
      const auto bit = static_cast<uint8_t>(1u << r);
      for (size_t x = 0; x < width; ++x) {
        const uint8_t c = index[x];
        work.band[c * width + x] |= bit;
        // Lists each colour once, when first met, so colours absent from the band cost no output.
        if (!used[c]) {
          used[c] = true;
          order[colours++] = c;
        }
      }
    }
    for (int k = 0; k < colours; ++k) {
      // '$' goes back to the band's left edge for the next colour, where '-' moves down to a new
      // band.
      if (k > 0) out += '$';
      out += '#';
      AppendNumber(out, order[k]);
      AppendColourRow(&work.band[order[k] * width], frame.width, out);
    }
  }
  out += "\x1b\\";
  return true;
}
