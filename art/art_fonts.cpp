#include "art/art_fonts.h"

#include <string>

#include "art/codepage_fonts.h"
#include "pc/bios/rom_fonts.h"

namespace {

constexpr uint8_t DefaultHeight = 16;

// The adapters' fonts as the record names them, with the ROM's code page 437 glyphs
// (none of 19 lines).
struct AdapterFont {
  std::string_view name;
  uint8_t height;
  const uint8_t* rom_glyphs;
};

constexpr AdapterFont AdapterFonts[] = {
    {"IBM VGA", 16, RomFont8x16}, {"IBM VGA50", 8, RomFont8x8}, {"IBM VGA25G", 19, nullptr},
    {"IBM EGA", 14, RomFont8x14}, {"IBM EGA43", 8, RomFont8x8},
};

constexpr ArtFont Unavailable = {nullptr, DefaultHeight, false};

}  // namespace

ArtFont FontForSauceName(std::string_view name) {
  const size_t end = name.find_last_not_of(std::string_view(" \0", 2));
  name = name.substr(0, end == std::string_view::npos ? 0 : end + 1);
  if (name.empty()) return {nullptr, DefaultHeight, true};
  // "IBM EGA43 866": the adapter's font, then a space and the code page.
  std::string_view code_page;
  const size_t space = name.rfind(' ');
  if (space != std::string_view::npos &&
      name.find_first_not_of("0123456789", space + 1) == std::string_view::npos &&
      space + 1 < name.size()) {
    code_page = name.substr(space + 1);
    name = name.substr(0, space);
  }
  for (const AdapterFont& adapter : AdapterFonts) {
    if (adapter.name != name) continue;
    if (code_page.empty() || code_page == "437") {
      if (!adapter.rom_glyphs) return Unavailable;
      // The standard font is the one every picture has without a font of its own.
      if (adapter.height == DefaultHeight) return {nullptr, DefaultHeight, true};
      return {adapter.rom_glyphs, adapter.height, true};
    }
    for (int i = 0; i < CodePageFontCount; ++i) {
      const CodePageFont& font = CodePageFonts[i];
      if (font.height == adapter.height && std::to_string(font.code_page) == code_page)
        return {font.glyphs, font.height, true};
    }
    return Unavailable;
  }
  return Unavailable;
}
