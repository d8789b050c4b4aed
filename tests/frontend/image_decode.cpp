/*
 * Turns the escape sequences a program wrote for a terminal back into RGB pixels. Each reader
 * searches from offset for its protocol's introducer and returns false, with offset unchanged,
 * while the sequence is incomplete, so a caller can append bytes and call again. The kitty and
 * iTerm2 readers decode base64 and hand the bytes to ReadPngBytes; the sixel reader paints the
 * pixels itself.
 */
#include "frontend/image_decode.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// The padding sign '=' gives -1 too, which AppendBase64 takes as a character to skip.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Each character adds six bits, and a byte leaves once eight are there: "QUI=" gives 0x41 after U,
// with 4 bits left, and 0x42 after I, with 2 left, which are dropped. Leftover bits do not carry
// over to the next call, so a chunk that more data follows must hold a multiple of four
// characters.
void AppendBase64(std::string_view text, std::vector<uint8_t>& out) {
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = Base64Value(c);
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
}

// The value of `key=` in a comma-separated control list, or -1.
int Control(std::string_view controls, std::string_view key) {
  size_t at = 0;
  while (at < controls.size()) {
    const size_t end = std::min(controls.find(',', at), controls.size());
    const std::string_view item = controls.substr(at, end - at);
    if (item.size() > key.size() && item.substr(0, key.size()) == key && item[key.size()] == '=') {
      // std::stoi stops after the number and throws when the value does not begin with one.
      return std::stoi(std::string(item.substr(key.size() + 1)));
    }
    at = end + 1;
  }
  return -1;
}

int ReadNumber(std::string_view text, size_t& i) {
  int value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    value = value * 10 + (text[i++] - '0');
  return value;
}

}  // namespace

bool NextKittyImage(const std::string& bytes, size_t& offset, RgbImage& image) {
  // Nothing is decoded before the last chunk of an image has come.
  if (bytes.find("m=0;", offset) == std::string::npos) return false;
  size_t at = offset;
  std::vector<uint8_t> data;
  bool started = false;
  while (true) {
    const size_t start = bytes.find("\x1b_G", at);
    if (start == std::string::npos) return false;
    const size_t end = bytes.find("\x1b\\", start);
    if (end == std::string::npos) return false;
    const std::string_view body(bytes.data() + start + 3, end - start - 3);
    at = end + 2;
    const size_t semicolon = body.find(';');
    const std::string_view controls = body.substr(0, semicolon);
    if (controls.find("a=T") != std::string_view::npos) {  // the first chunk of an image
      started = true;
      data.clear();
    }
    // Commands before the first a=T are passed over.
    if (!started) continue;
    if (semicolon != std::string_view::npos) AppendBase64(body.substr(semicolon + 1), data);
    // A chunk without m gives -1 here and ends the image just as m=0 does.
    if (Control(controls, "m") == 1) continue;
    offset = at;
    return ReadPngBytes(data, image);
  }
}

bool NextItermImage(const std::string& bytes, size_t& offset, RgbImage& image, int& columns,
                    int& rows) {
  const std::string_view introducer = "\x1b]1337;File=";
  const size_t start = bytes.find(introducer, offset);
  if (start == std::string::npos) return false;
  // The introducer holds no colon, so the first one found ends the arguments.
  const size_t colon = bytes.find(':', start);
  const size_t end = bytes.find('\a', start);
  if (colon == std::string::npos || end == std::string::npos || colon > end) return false;
  offset = end + 1;
  // The arguments are a list like kitty's controls, with ';' between them.
  std::string arguments =
      bytes.substr(start + introducer.size(), colon - start - introducer.size());
  std::replace(arguments.begin(), arguments.end(), ';', ',');
  columns = Control(arguments, "width");
  rows = Control(arguments, "height");
  std::vector<uint8_t> data;
  AppendBase64(std::string_view(bytes).substr(colon + 1, end - colon - 1), data);
  return ReadPngBytes(data, image);
}

bool NextSixelImage(const std::string& bytes, size_t& offset, RgbImage& image) {
  const size_t start = bytes.find("\x1bP", offset);
  if (start == std::string::npos) return false;
  const size_t q = bytes.find('q', start);
  const size_t end = bytes.find("\x1b\\", start);
  if (q == std::string::npos || end == std::string::npos || q > end) return false;
  const std::string_view data(bytes.data() + q + 1, end - q - 1);
  offset = end + 2;
  size_t i = 0;
  image = RgbImage{};
  if (i < data.size() && data[i] == '"') {  // raster attributes: aspect, aspect, width, height
    ++i;
    int values[4] = {0, 0, 0, 0};
    // With "1;1;5;7 the image is 5 wide and 7 high; numbers that are missing stay 0.
    for (int k = 0; k < 4; ++k) {
      values[k] = ReadNumber(data, i);
      if (i < data.size() && data[i] == ';') ++i;
    }
    image.width = values[2];
    image.height = values[3];
  }
  image.rgb.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3, 0);
  std::vector<uint32_t> registers(256, 0);
  uint32_t colour = 0;
  int x = 0, band = 0;
  while (i < data.size()) {
    const char c = data[i];
    if (c == '#') {
      ++i;
      const int n = ReadNumber(data, i);
      // A bare #3 only selects register 3, while #3;2;67;33;0 sets it first and then selects it.
      // The first value is read but not used; the others are percentages, so 67 becomes (67 * 255
      // + 50) / 100 = 171.
      if (i < data.size() && data[i] == ';') {
        int values[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4 && i < data.size() && data[i] == ';'; ++k) {
          ++i;
          values[k] = ReadNumber(data, i);
        }
        auto level = [](int percent) { return static_cast<uint32_t>((percent * 255 + 50) / 100); };
        registers[static_cast<size_t>(n) & 255] =
            level(values[1]) << 16 | level(values[2]) << 8 | level(values[3]);
      }
      colour = registers[static_cast<size_t>(n) & 255];
      continue;
    }
    int repeat = 1;
    if (c == '!') {
      ++i;
      repeat = ReadNumber(data, i);
      // A count at the very end has no character to repeat, and reading one would run past the
      // data.
      if (i >= data.size()) break;
    }
    const char s = data[i++];
    if (s == '$') {
      // The band stays the same, so the next colour is laid over the columns already drawn.
      x = 0;
    } else if (s == '-') {
      x = 0;
      ++band;
    } else if (s >= '?' && s <= '~') {
      // Bit 0 is the top row of the band: 'B' gives 3, the top two rows. Clear bits leave earlier
      // colours alone, so '?' only moves x on. In an image 7 rows high, band 1 has just bit 0 (y =
      // 6) inside, and the rest is clipped.
      const int bits = s - '?';
      for (int r = 0; r < repeat; ++r, ++x) {
        for (int b = 0; b < 6; ++b) {
          const int y = band * 6 + b;
          if (!(bits & (1 << b)) || x >= image.width || y >= image.height) continue;
          const size_t p = 3 * (static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                static_cast<size_t>(x));
          image.rgb[p] = static_cast<uint8_t>(colour >> 16);
          image.rgb[p + 1] = static_cast<uint8_t>(colour >> 8);
          image.rgb[p + 2] = static_cast<uint8_t>(colour);
        }
      }
    }
  }
  return true;
}
