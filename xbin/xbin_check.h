#pragma once
// The validity rules of an XBIN in the order a reader applies them. Each check gives the
// message for the rule broken (empty when the picture keeps it): the viewer reports on
// the header between the rules, other readers run them back to back.
#include <cstdint>
#include <string>
#include <string_view>

#include "bufile/buffered_file.h"
#include "xbin/xbin_format.h"

// A short read of one of the fixed parts.
constexpr std::string_view HeaderReadMessage = "Error reading XBIN Header.";
constexpr std::string_view PaletteReadMessage = "Error reading XBIN palette.";
constexpr std::string_view FontReadMessage = "Error reading XBIN font.";
// Reserved flag bits set: reported, and the picture is still accepted.
constexpr std::string_view ReservedFlagsMessage = "Invalid XBIN.  Reserved <Flags> must be zero.";

// The id and the end-of-file mark.
std::string_view XbinIdProblem(const uint8_t raw[XbinHeaderSize]);
// Width and Height both 0 or both not.
std::string_view XbinSizeProblem(const XbinHeader& header);
// Without a font of its own: Fontsize 16 and 256 characters.
std::string_view XbinDefaultFontProblem(const XbinHeader& header);
std::string_view XbinFontsizeProblem(const XbinHeader& header);
// The first palette value above 63, by entry and component.
std::string XbinPaletteProblem(const uint8_t palette[PaletteSize]);

// Every compressed line from the file position: each run whole in the file, each line
// filled exactly. `on_line` hears of each line and the offset of its first run before
// the line is checked. `scratch` takes one run's data.
std::string_view XbinCheckCompressedImage(BufferedFile& file, const XbinHeader& header,
                                          uint8_t* scratch,
                                          void (*on_line)(uint16_t line, int32_t offset));
// Uncompressed image data: Width x Height cells from the file position.
std::string_view XbinCheckUncompressedImage(BufferedFile& file, const XbinHeader& header);

// What a reader keeps of a picture's fixed parts.
struct XbinFixedParts {
  XbinHeader header;
  uint16_t font_chars;  // 512 with Chars512Flag, else 256
  uint8_t palette[PaletteSize];
  uint8_t font[MaxFontSize];
};

// Header, palette and font from the file's start, with every rule of theirs; leaves
// the file at the first image byte. Empty when they pass.
std::string XbinReadFixedParts(BufferedFile& file, XbinFixedParts& parts);
