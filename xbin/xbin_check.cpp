/*
 * Applies the rules of an XBIN picture to its header, palette, font and image data, giving the
 * message of the first rule broken or an empty result. XbinReadFixedParts reads the parts in file
 * order and runs the header and palette rules as it goes. The two image checks start at the
 * current file position, so they belong after it, with the header it stored.
 */
#include "xbin/xbin_check.h"

#include <cstring>

#include "xbin/run_stepping.h"

// The messages are the viewer's own texts, word for word (the two spaces, "color", the
// grammar of the size rule): frozen, never corrected, as scripts and tests match them.

std::string_view XbinIdProblem(const uint8_t raw[XbinHeaderSize]) {
  if (std::memcmp(raw, "XBIN", 4) != 0 || raw[4] != XbinEofMark) {
    return "File is not an eXtended BIN";
  }
  return {};
}

std::string_view XbinSizeProblem(const XbinHeader& header) {
  if ((header.width == 0) != (header.height == 0)) {
    return "Invalid XBIN.  <Width> and <Height> must both be equal or different from 0";
  }
  return {};
}

std::string_view XbinDefaultFontProblem(const XbinHeader& header) {
  // A picture with its own font may have any glyph count; its Fontsize is left to
  // XbinFontsizeProblem.
  if (header.flags & FontFlag) return {};
  if (header.fontsize != 16) return "Invalid XBIN.  Default <Fontsize> should be 16.";
  if (header.flags & Chars512Flag) return "Invalid XBIN.  Default font must have 256 characters.";
  return {};
}

std::string_view XbinFontsizeProblem(const XbinHeader& header) {
  if (header.fontsize == 0 || header.fontsize > 32) {
    return "Invalid XBIN.  <Fontsize> must be between 1 and 32.";
  }
  return {};
}

std::string XbinPaletteProblem(const uint8_t palette[PaletteSize]) {
  static const char* const component_names[3] = {" RED", " GREEN", " BLUE"};
  for (int i = 0; i < PaletteSize; ++i) {
    if (palette[i] > 63) {
      // Values lie in threes: index 10 is color 3 (10 / 3), component 1 (10 % 3), so " GREEN".
      return "Invalid palette value for color " + std::to_string(i / 3) + component_names[i % 3];
    }
  }
  return {};
}

// `scratch` must hold MaxRunData bytes, the most one run can carry. The data is read only to prove
// it is there; each run overwrites the last.
std::string_view XbinCheckCompressedImage(BufferedFile& file, const XbinHeader& header,
                                          uint8_t* scratch,
                                          void (*on_line)(uint16_t line, int32_t offset)) {
  const uint32_t width = header.width;
  for (uint16_t line = 0; line < header.height; ++line) {
    on_line(line, BfPos(file));
    // Wide enough that a run's count added to a total below the width cannot wrap.
    uint32_t total = 0;
    while (total < width) {
      total = StepRunsInBlock(file, total, width);
      // The line is full, so the next byte already belongs to the following line and must not be
      // read here.
      if (total == width) break;
      uint8_t run_header;
      BfRead(file, &run_header, 1);
      if (file.Status != BfOk) return "Invalid XBIN.  Out of data.";
      total += static_cast<uint32_t>(RunCount(run_header));
      BfRead(file, scratch, static_cast<uint16_t>(RunDataLength(run_header)));
      if (file.Status != BfOk) return "Invalid XBIN.  Out of data.";
    }
    // With width 80, a total of 78 and a run of 5 cells reach 83, which is refused: a run may not
    // continue on the next line.
    if (total > width) return "Invalid XBIN.  Compressed across line boundary.";
  }
  return {};
}

std::string_view XbinCheckUncompressedImage(BufferedFile& file, const XbinHeader& header) {
  // 64 bits are needed: 65535 x 65535 cells take 8589672450 bytes, beyond 32 bits.
  const int64_t line_bytes = int64_t{header.width} * 2;
  if (BfSize(file) < BfPos(file) + line_bytes * header.height) {
    return "Invalid XBIN.  Insufficient image data";
  }
  return {};
}

std::string XbinReadFixedParts(BufferedFile& file, XbinFixedParts& parts) {
  uint8_t raw[XbinHeaderSize];
  BfRead(file, raw, XbinHeaderSize);
  if (file.Status != BfOk) return std::string(HeaderReadMessage);
  std::string_view problem = XbinIdProblem(raw);
  // Decoding only copies bytes, so it can be done before the id is known to be right.
  const XbinHeader header = XbinHeaderDecode(raw);
  if (problem.empty()) problem = XbinSizeProblem(header);
  if (problem.empty()) problem = XbinDefaultFontProblem(header);
  if (problem.empty()) problem = XbinFontsizeProblem(header);
  if (!problem.empty()) return std::string(problem);
  // Stored only once the header rules pass. The palette and font arrays are left untouched when
  // their flags are clear.
  parts.header = header;
  parts.font_chars = (header.flags & Chars512Flag) ? 512 : 256;
  if (header.flags & PaletteFlag) {
    BfRead(file, parts.palette, PaletteSize);
    if (file.Status != BfOk) return std::string(PaletteReadMessage);
    std::string bad = XbinPaletteProblem(parts.palette);
    if (!bad.empty()) return bad;
  }
  if (header.flags & FontFlag) {
    // The Fontsize rule above keeps this within the array and the uint16_t: at most 32 * 512 =
    // 16384 bytes.
    BfRead(file, parts.font, static_cast<uint16_t>(header.fontsize * parts.font_chars));
    if (file.Status != BfOk) return std::string(FontReadMessage);
  }
  return {};
}
