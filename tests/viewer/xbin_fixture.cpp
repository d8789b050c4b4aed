#include "viewer/xbin_fixture.h"

#include <algorithm>

#include "common/cp437.h"

std::vector<uint8_t> XbinBytes(const TestPicture& picture) {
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
  bytes.insert(bytes.end(), picture.palette.begin(), picture.palette.end());
  bytes.insert(bytes.end(), picture.font.begin(), picture.font.end());
  bytes.insert(bytes.end(), picture.image.begin(), picture.image.end());
  return bytes;
}

void AppendLiteralRuns(std::vector<uint8_t>& out, const std::vector<uint8_t>& cells) {
  const size_t count = cells.size() / 2;
  for (size_t start = 0; start < count; start += 64) {
    const size_t n = std::min<size_t>(64, count - start);
    out.push_back(static_cast<uint8_t>(n - 1));
    out.insert(out.end(), cells.begin() + static_cast<std::ptrdiff_t>(2 * start),
               cells.begin() + static_cast<std::ptrdiff_t>(2 * (start + n)));
  }
}

uint8_t PatternChar(int line, int column) {
  return static_cast<uint8_t>(33 + (line * 7 + column) % 90);
}

uint8_t PatternAttr(int line, int column) {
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
