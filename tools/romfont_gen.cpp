// Finds the adapter's 8x8, 8x14 and 8x16 fonts in a video BIOS image and writes them
// out as a C++ source. A table is recognised by its first two glyphs: an empty glyph 0
// followed by the smiley face of glyph 1, drawn to the table's height.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct FontTable {
  const char* name;
  unsigned height;
  std::vector<uint8_t> smiley;  // glyph 1 as drawn at this height
};

// Every offset where `table` starts; glyph 0 all zero and glyph 1 the smiley.
std::vector<size_t> FindTable(const std::vector<uint8_t>& image, const FontTable& table) {
  std::vector<size_t> found;
  const size_t h = table.height;
  const size_t size = 256 * h;
  for (size_t start = 0; start + size <= image.size(); ++start) {
    bool match = true;
    for (size_t i = 0; i < h && match; ++i) match = image[start + i] == 0;
    for (size_t i = 0; i < h && match; ++i) match = image[start + h + i] == table.smiley[i];
    if (match) found.push_back(start);
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: romfont_gen BIOS_IMAGE OUTPUT.cpp\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (image.empty()) {
    std::fprintf(stderr, "romfont_gen: cannot read %s\n", argv[1]);
    return 1;
  }
  const FontTable tables[] = {
      {"RomFont8x8", 8, {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},
      {"RomFont8x14",
       14,
       {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x7E, 0x00, 0x00, 0x00}},
      {"RomFont8x16",
       16,
       {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00,
        0x00}},
  };
  std::string out =
      "// Generated from the video BIOS image at build time.\n"
      "#include \"pc/bios/rom_fonts.h\"\n";
  for (const FontTable& table : tables) {
    const std::vector<size_t> found = FindTable(image, table);
    if (found.size() != 1) {
      std::fprintf(stderr, "romfont_gen: %s found %zu times in %s\n", table.name, found.size(),
                   argv[1]);
      return 1;
    }
    out += "\nconst uint8_t " + std::string(table.name) + "[" + std::to_string(256 * table.height) +
           "] = {";
    for (size_t i = 0; i < 256 * table.height; ++i) {
      if (i % 16 == 0) out += "\n   ";
      char byte[8];
      std::snprintf(byte, sizeof byte, " 0x%02X,", image[found[0] + i]);
      out += byte;
    }
    out += "\n};\n";
  }
  std::FILE* file = std::fopen(argv[2], "wb");
  if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "romfont_gen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
