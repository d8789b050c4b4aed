// Reads the code-page console fonts Debian ships (gzipped PSF files, 256 glyphs 8 dots
// wide) and writes them out as a C++ source of tables. A font is used only when its
// glyphs are in its code page's order, which the C library's converter for that code
// page tells: a file with a Unicode table must list each place's character there; a
// file without one must draw the places where its code page differs from another the
// way a font with a table draws this code page's characters, not the other's.
#include <iconv.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct PsfFont {
  std::string file;
  unsigned height = 0;
  unsigned glyph_count = 0;
  std::vector<uint8_t> glyphs;                 // glyph_count x height bytes
  std::vector<std::vector<uint32_t>> unicode;  // each glyph's characters; empty without a table
};

// The fonts built, files cpNNN-8xH.psf.gz.
struct CodePageFile {
  unsigned code_page;
  unsigned height;
};
constexpr CodePageFile Built[] = {{850, 8},  {850, 14}, {850, 16}, {857, 8},  {857, 14},
                                  {857, 16}, {865, 8},  {865, 14}, {865, 16}, {866, 16}};
// Fonts with a Unicode table read only to check the others: the Cyrillic letters at 8x16.
constexpr const char* References[] = {"Cyr_a8x16.psf.gz"};
// The code pages a font's order is told apart from: the adapter's own and those built.
constexpr unsigned OtherOrders[] = {437, 850, 857, 865, 866};

bool ReadGzip(const std::string& path, std::vector<uint8_t>& bytes) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return false;
  uint8_t block[16384];
  int got;
  while ((got = gzread(file, block, sizeof block)) > 0)
    bytes.insert(bytes.end(), block, block + got);
  return gzclose(file) == Z_OK && got == 0;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

// One glyph's characters of a PSF2 table (UTF-8, 0xFE starts the sequences, 0xFF ends).
bool ReadUtf8Entry(const std::vector<uint8_t>& b, size_t& at, std::vector<uint32_t>& chars) {
  bool in_sequences = false;
  while (at < b.size()) {
    const uint8_t lead = b[at];
    if (lead == 0xFF) return ++at, true;
    if (lead == 0xFE) {
      in_sequences = true;
      ++at;
      continue;
    }
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    if (at + static_cast<size_t>(extra) >= b.size()) return false;
    uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int i = 1; i <= extra; ++i) code = code << 6 | (b[at + static_cast<size_t>(i)] & 0x3Fu);
    at += static_cast<size_t>(extra) + 1;
    // A sequence is a character made of several; only single characters tell a place.
    if (!in_sequences) chars.push_back(code);
  }
  return false;
}

// Reads a PSF1 or PSF2 font 8 dots wide; empty on success, else the message.
std::string ReadPsf(const std::string& path, PsfFont& font) {
  font.file = path;
  std::vector<uint8_t> b;
  if (!ReadGzip(path, b)) return "cannot read " + path + " (from the console-data package)";
  size_t table_at = 0;
  bool has_table = false;
  bool utf8_table = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    font.glyph_count = b[2] & 1 ? 512 : 256;
    font.height = b[3];
    has_table = (b[2] & 6) != 0;
    const size_t end = std::min(b.size(), 4 + size_t{font.glyph_count} * font.height);
    font.glyphs.assign(b.begin() + 4, b.begin() + static_cast<std::ptrdiff_t>(end));
    table_at = 4 + size_t{font.glyph_count} * font.height;
  } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572) {
    const uint32_t header_size = Le32(b, 8), flags = Le32(b, 12), length = Le32(b, 16);
    const uint32_t glyph_bytes = Le32(b, 20), height = Le32(b, 24), width = Le32(b, 28);
    if (width != 8 || glyph_bytes != height || length > 65536 || height > 32)
      return path + ": not a font of glyphs 8 dots wide";
    font.glyph_count = length;
    font.height = height;
    has_table = (flags & 1) != 0;
    utf8_table = true;
    table_at = size_t{header_size} + size_t{length} * glyph_bytes;
    if (table_at <= b.size()) {
      font.glyphs.assign(b.begin() + header_size,
                         b.begin() + static_cast<std::ptrdiff_t>(table_at));
    }
  } else {
    return path + ": not a PSF font";
  }
  if (font.height == 0 || font.glyphs.size() != size_t{font.glyph_count} * font.height)
    return path + ": shorter than its glyphs";
  if (!has_table) return "";
  font.unicode.resize(font.glyph_count);
  size_t at = table_at;
  for (unsigned g = 0; g < font.glyph_count; ++g) {
    if (utf8_table) {
      if (!ReadUtf8Entry(b, at, font.unicode[g])) return path + ": Unicode table cut short";
      continue;
    }
    bool in_sequences = false;
    for (;;) {
      if (at + 2 > b.size()) return path + ": Unicode table cut short";
      const uint32_t code = uint32_t{b[at]} | uint32_t{b[at + 1]} << 8;
      at += 2;
      if (code == 0xFFFF) break;
      if (code == 0xFFFE) in_sequences = true;
      else if (!in_sequences) font.unicode[g].push_back(code);
    }
  }
  return "";
}

// The character of each byte of `code_page` as the C library converts it; 0 where the
// byte is a control code or stands for nothing.
std::string CodePageCharacters(unsigned code_page, uint32_t chars[256]) {
  const std::string name = "IBM" + std::to_string(code_page);
  iconv_t convert = iconv_open("UTF-32LE", name.c_str());
  if (convert == reinterpret_cast<iconv_t>(-1)) return "the C library cannot convert " + name;
  for (unsigned byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    unsigned char out[4] = {};
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(out);
    size_t in_left = 1, out_left = sizeof out;
    const bool converted = iconv(convert, &in_at, &in_left, &out_at, &out_left) != size_t(-1);
    const uint32_t code = uint32_t{out[0]} | uint32_t{out[1]} << 8 | uint32_t{out[2]} << 16;
    // Control codes are pictures in a PC font, so they tell nothing of its order.
    chars[byte] =
        converted && code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0) ? code : 0;
  }
  iconv_close(convert);
  return "";
}

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// A font with a table: every place lists its code page's character.
std::string CheckTable(const PsfFont& font, unsigned code_page, const uint32_t chars[256]) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (chars[byte] == 0) continue;
    bool listed = false;
    for (uint32_t code : font.unicode[byte]) listed = listed || code == chars[byte];
    if (!listed) {
      return font.file + ": glyph " + Hex(byte, 2) + "h is not U+" + Hex(chars[byte], 4) +
             " as code page " + std::to_string(code_page) + " has it there";
    }
  }
  return "";
}

using Drawings = std::map<uint32_t, const uint8_t*>;  // character -> glyph

Drawings DrawingsOf(const PsfFont& font) {
  Drawings drawings;
  for (unsigned g = 0; g < font.glyph_count; ++g) {
    for (uint32_t code : font.unicode[g])
      drawings.emplace(code, &font.glyphs[size_t{g} * font.height]);
  }
  return drawings;
}

bool DrawnAs(const std::vector<Drawings>& references, uint32_t code, const uint8_t* glyph,
             unsigned height) {
  for (const Drawings& drawings : references) {
    const auto found = drawings.find(code);
    if (found != drawings.end() && std::equal(glyph, glyph + height, found->second)) return true;
  }
  return false;
}

// A font without a table, against each other order: of the places where the two code
// pages differ, more must hold a reference's drawing of this code page's character than
// of the other's. Designs differ, so only equal glyphs count, either way.
std::string CheckByReferences(const PsfFont& font, unsigned code_page, const uint32_t chars[256],
                              const std::vector<Drawings>& references) {
  for (unsigned other : OtherOrders) {
    if (other == code_page) continue;
    uint32_t other_chars[256];
    const std::string failed = CodePageCharacters(other, other_chars);
    if (!failed.empty()) return failed;
    int own = 0, others = 0;
    for (unsigned byte = 0; byte < 256; ++byte) {
      if (chars[byte] == 0 || other_chars[byte] == 0 || chars[byte] == other_chars[byte]) continue;
      const uint8_t* glyph = &font.glyphs[size_t{byte} * font.height];
      own += DrawnAs(references, chars[byte], glyph, font.height);
      others += DrawnAs(references, other_chars[byte], glyph, font.height);
    }
    if (own <= others) {
      return font.file + ": not in code page " + std::to_string(code_page) + " order (" +
             std::to_string(own) + " places drawn as in it, " + std::to_string(others) +
             " as in code page " + std::to_string(other) + ")";
    }
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: codepage_font_gen CONSOLE_FONT_FOLDER OUTPUT.cpp\n");
    return 1;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const auto fail = [](const std::string& message) {
    std::fprintf(stderr, "codepage_font_gen: %s\n", message.c_str());
    return 1;
  };
  std::vector<PsfFont> fonts(std::size(Built));
  for (size_t i = 0; i < std::size(Built); ++i) {
    const std::string file = folder + "cp" + std::to_string(Built[i].code_page) + "-8x" +
                             std::to_string(Built[i].height) + ".psf.gz";
    std::string failed = ReadPsf(file, fonts[i]);
    if (failed.empty() && (fonts[i].glyph_count != 256 || fonts[i].height != Built[i].height))
      failed = file + ": not 256 glyphs of " + std::to_string(Built[i].height) + " lines";
    if (!failed.empty()) return fail(failed);
  }
  std::vector<PsfFont> references(std::size(References));
  for (size_t i = 0; i < std::size(References); ++i) {
    const std::string failed = ReadPsf(folder + References[i], references[i]);
    if (!failed.empty()) return fail(failed);
    if (references[i].unicode.empty()) return fail(references[i].file + ": no Unicode table");
  }
  for (size_t i = 0; i < fonts.size(); ++i) {
    uint32_t chars[256];
    std::string failed = CodePageCharacters(Built[i].code_page, chars);
    if (failed.empty() && !fonts[i].unicode.empty()) {
      failed = CheckTable(fonts[i], Built[i].code_page, chars);
    } else if (failed.empty()) {
      std::vector<Drawings> drawings;
      for (const std::vector<PsfFont>* set : {&fonts, &references}) {
        for (const PsfFont& other : *set) {
          if (!other.unicode.empty() && other.height == fonts[i].height)
            drawings.push_back(DrawingsOf(other));
        }
      }
      failed = CheckByReferences(fonts[i], Built[i].code_page, chars, drawings);
    }
    if (!failed.empty()) return fail(failed);
  }

  std::string out =
      "// Generated from the console fonts at build time.\n"
      "#include \"art/codepage_fonts.h\"\n\nnamespace {\n";
  std::string list;
  for (size_t i = 0; i < fonts.size(); ++i) {
    const std::string name =
        "Cp" + std::to_string(Built[i].code_page) + "Font8x" + std::to_string(Built[i].height);
    out += "\nconst uint8_t " + name + "[" + std::to_string(fonts[i].glyphs.size()) + "] = {";
    for (size_t b = 0; b < fonts[i].glyphs.size(); ++b) {
      if (b % 16 == 0) out += "\n   ";
      out += " 0x" + Hex(fonts[i].glyphs[b], 2) + ",";
    }
    out += "\n};\n";
    list += "    {" + std::to_string(Built[i].code_page) + ", " + std::to_string(Built[i].height) +
            ", " + name + "},\n";
  }
  out += "\n}  // namespace\n\nconst CodePageFont CodePageFonts[] = {\n" + list +
         "};\nconst int CodePageFontCount = " + std::to_string(fonts.size()) + ";\n";
  std::FILE* file = std::fopen(argv[2], "wb");
  if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() ||
      std::fclose(file) != 0) {
    return fail(std::string("cannot write ") + argv[2]);
  }
  return 0;
}
