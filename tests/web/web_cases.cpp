// Writes the pictures of the web tests and their table: each case a file, the viewer's
// arguments before it and the keys typed, for the native viewer and the page's module
// alike. The screens and key paths are those of the viewer's own tests.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

// Becomes one line of four tab-separated columns, so no field may hold a tab or a line break.
struct WebCase {
  std::string name;
  std::string file;
  std::string options;  // before the file, space-separated
  std::string keys;
};

// Repeat("right", 3) gives "right,right,right", with no comma at either end, so callers add their
// own around it. A count of 0 gives an empty string.
std::string Repeat(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += (keys.empty() ? "" : ",") + key;
  return keys;
}

// The same flags go into the header and decide which parts are built, so the two agree. The font
// height is not checked, which lets the refused 40-row font be made here too.
TestPicture Patterned(uint16_t width, uint16_t height, uint8_t fontsize, uint8_t flags) {
  TestPicture picture;
  picture.width = width;
  picture.height = height;
  picture.fontsize = fontsize;
  picture.flags = flags;
  if (flags & PaletteFlag) picture.palette = OwnPalette();
  if (flags & FontFlag) picture.font = OwnFont(fontsize, (flags & Chars512Flag) ? 512 : 256);
  for (int line = 0; line < height; ++line) {
    // Attributes sit at odd offsets, so starting at 1 and stepping by 6 marks cells 0, 3, 6 and so
    // on; PatternAttr leaves bit 7 clear in the rest.
    std::vector<uint8_t> cells = PatternLine(line, width);
    // Some cells blink (or have bright backgrounds), so both phases show.
    for (size_t k = 1; k < cells.size(); k += 6) cells[k] |= 0x80;
    if (flags & CompressFlag) {
      // Called once per line, so no run crosses from one line into the next.
      AppendLiteralRuns(picture.image, cells);
    } else {
      picture.image.insert(picture.image.end(), cells.begin(), cells.end());
    }
  }
  return picture;
}

void Write(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  WriteWholeFile(dir + "/" + name, bytes);
}

// A literal passed here ends at its first zero byte, because it becomes a std::string first.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<WebCase> WriteCases(const std::string& dir) {
  std::vector<WebCase> cases;
  const uint8_t own = PaletteFlag | FontFlag | CompressFlag;
  Write(dir, "tall.xb", XbinBytes(Patterned(90, 120, 8, own | NonBlinkFlag)));
  Write(dir, "wide.xb", XbinBytes(Patterned(400, 30, 16, 0)));
  Write(dir, "blink.xb", XbinBytes(Patterned(100, 40, 16, CompressFlag)));
  // Wider and taller than one tile of the page's whole-picture view at scale 2.
  Write(dir, "long.xb", XbinBytes(Patterned(300, 200, 16, CompressFlag)));
  // With 512 characters, attribute bit 3 selects the upper half of the font; the pattern sets it
  // in some cells, so both halves are drawn.
  Write(dir, "chars512.xb", XbinBytes(Patterned(90, 30, 16, own | Chars512Flag)));
  // None of these heights divides 400 screen lines evenly: 28, 21 and 12 rows fit, with 8, 1 and
  // 16 lines left over.
  for (const int fontsize : {14, 19, 32}) {
    const std::string name = "font" + std::to_string(fontsize) + ".xb";
    Write(dir, name, XbinBytes(Patterned(90, 40, static_cast<uint8_t>(fontsize), own)));
    cases.push_back({"WholePictureFontsize" + std::to_string(fontsize), name, "", "x,esc"});
  }
  cases.insert(
      cases.end(),
      {
          {"ReportAndMenu", "tall.xb", "", "esc"},
          {"EveryScreenOwnPaletteAndFont", "tall.xb", "", "p,esc,f,esc,i,esc,x,esc"},
          {"FontPartsOf512", "chars512.xb", "", "f,esc,esc,x,esc"},
          {"PaletteScreenDefault", "blink.xb", "", "p,esc"},
          {"BlinkingCellsUnderX", "blink.xb", "", "x,down,right,esc"},
          {"ImageDataScrolledToTheCorner", "wide.xb", "",
           "i," + Repeat("right", 130) + ",down,esc"},
          {"PageKeysUnderI", "tall.xb", "", "i,pgdn,pgdn,pgup,end,pgdn,home,esc"},
          {"PageKeysUnderX", "tall.xb", "", "x,pgdn,pgdn,end,home,ctrl-right,ctrl-end,esc"},
          {"ColumnKeysUnderI", "wide.xb", "", "i,ctrl-right,ctrl-end,ctrl-left,ctrl-home,esc"},
          {"ArrowsUnderX", "wide.xb", "", "x,right,right,down,left,up,esc"},
          {"LetterKeysEndTheMenu", "tall.xb", "", "q"},
          {"DigitKeyEndsTheMenu", "tall.xb", "", "5"},
          {"SpaceAndEnterOnScreens", "tall.xb", "", "x,space,enter,esc"},
          {"BreakInThePicture", "tall.xb", "", "x,break"},
          {"BreakAtTheMenu", "tall.xb", "", "break"},
          {"SauceReport", "tall.xb", "--sauce", "esc"},
      });

  // Files the viewer refuses, each with its own message.
  Write(dir, "notxbin.xb", Bytes("This is not an XBIN picture at all.\n"));
  Write(dir, "empty.xb", {});
  std::vector<uint8_t> cut = XbinBytes(Patterned(90, 120, 8, own));
  cut.resize(cut.size() / 2);
  Write(dir, "cut.xb", cut);
  // XBIN allows at most 32 rows per glyph. All 256 * 40 font bytes are written, so the height is
  // the only thing wrong with this file.
  TestPicture bad_font = Patterned(4, 2, 40, FontFlag);
  Write(dir, "badfont.xb", XbinBytes(bad_font));
  cases.insert(cases.end(), {
                                {"NotAnXbin", "notxbin.xb", "", "esc"},
                                {"EmptyFile", "empty.xb", "", "esc"},
                                {"CutShort", "cut.xb", "", "x,esc"},
                                {"FontTooTall", "badfont.xb", "", "esc"},
                                {"MissingFile", "nothere.xb", "", "esc"},
                            });

  // Text art through --format.
  Write(dir, "art.ans",
        Bytes("\x1b[0;1;33;44mHello\x1b[0m \x1b[5;31mblink\x1b[0m\r\n\x1b[10C\xdb\xdb\xb1\r\n"));
  // A BIN is bare character and attribute pairs, so the size of 160 by 30 exists only in the
  // loop's count. The attribute changes every 7 cells and passes through all 256 values in 1792
  // cells.
  std::vector<uint8_t> bin;
  for (int i = 0; i < 160 * 30; ++i) {
    bin.push_back(static_cast<uint8_t>(i % 256));
    bin.push_back(static_cast<uint8_t>((i / 7) % 256));
  }
  Write(dir, "art.bin", bin);
  cases.insert(cases.end(), {
                                {"AnsiThroughFormat", "art.ans", "--format=ans", "x,esc,esc"},
                                {"BinThroughFormat", "art.bin", "--format=bin", "x,pgdn,esc,esc"},
                            });
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_cases DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The directory must already exist, since opening a stream does not create it.
  std::ofstream table(dir + "/cases.tsv");
  for (const WebCase& c : WriteCases(dir)) {
    // Empty options leave two tabs in a row, so a reader must keep empty columns.
    table << c.name << '\t' << c.file << '\t' << c.options << '\t' << c.keys << '\n';
  }
  // A failed open leaves the stream in its failed state through the loop, so this test turns it
  // into exit code 1; wrong usage gives 2.
  return table ? 0 : 1;
}
