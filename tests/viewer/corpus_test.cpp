// Every XBIN of the shared corpus: accepted, reported as its recorded header says, and
// every menu command runs on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/corpus.h"
#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

struct CorpusEntry {
  std::string path;  // relative to the corpus folder
  int width, height, fontsize, flags;
};

// An empty field in the middle is kept, but getline yields nothing after a final tab: a, tab, tab,
// b, tab gives the three fields "a", "" and "b". A row can therefore have fewer fields than the
// header.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

std::map<std::string, CorpusEntry> ReadProvenance() {
  std::ifstream in(CorpusDir() + "/PROVENANCE.tsv");
  std::string line;
  std::getline(in, line);
  const auto names = SplitTabs(line);
  // Columns are found by their name in the header line, not by a fixed position. A name that is
  // absent gives names.size(), one past the last index.
  auto column = [&](const std::string& name) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  };
  const size_t path = column("local_path"), width = column("width"), height = column("height"),
               fontsize = column("fontsize"), flags = column("flags_hex"), kind = column("kind");
  std::map<std::string, CorpusEntry> entries;
  while (std::getline(in, line)) {
    const auto fields = SplitTabs(line);
    // Other kinds are passed over before the numbers are read, since std::stoi throws on text that
    // holds no number.
    if (fields.size() <= flags || fields[kind] != "XBIN") continue;
    entries[fields[path]] = {fields[path], std::stoi(fields[width]), std::stoi(fields[height]),
                             std::stoi(fields[fontsize]), std::stoi(fields[flags], nullptr, 16)};
  }
  return entries;
}

std::vector<std::string> CorpusPictures() {
  std::vector<std::string> paths;
  for (const char* folder : {"xb", "odd"}) {
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/" + folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".xb" || ext == ".xbin") {
        // Built as folder/name without the corpus folder in front, the form in which the listing's
        // entries are looked up.
        paths.push_back(std::string(folder) + "/" + entry.path().filename().string());
      }
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::vector<std::string> ExpectedReport(const CorpusEntry& e) {
  // The font flag shapes two lines: it picks the wording, and the full stop, of the font set line,
  // and without it the fontsize line ends in "(Default font)".
  const bool font = e.flags & FontFlag;
  const std::string chars = (e.flags & Chars512Flag) ? "512" : "256";
  return {"   Image width  : " + std::to_string(e.width),
          "   Image height : " + std::to_string(e.height),
          std::string("   Palette      : ") +
              ((e.flags & PaletteFlag) ? "Alternate palette present" : "Default palette"),
          "   Font set     : " + (font ? "Alternate font, " + chars + " characters."
                                       : "Default font, " + chars + " characters"),
          "   Fontsize     : " + std::to_string(e.fontsize) + (font ? "" : " (Default font)"),
          std::string("   Compression  : ") +
              ((e.flags & CompressFlag) ? "XBIN Compressed" : "Uncompressed BIN"),
          std::string("   Blinking     : ") + ((e.flags & NonBlinkFlag) ? "Disabled" : "Enabled")};
}

// X, I, P and F, each screen left with Esc, then Esc at the menu.
std::string MenuKeys(const CorpusEntry& e) {
  // P and F get an Esc of their own only when the picture has a palette or font to show, and a
  // 512-character font takes two. An Esc too many would reach the menu and quit early. Flags 13h
  // (palette, font, 512 characters) give x,esc,i,esc,p,esc,f,esc,esc,esc.
  std::string keys = "x,esc,i,esc,p,";
  if (e.flags & PaletteFlag) keys += "esc,";
  keys += "f,";
  if (e.flags & FontFlag) keys += (e.flags & Chars512Flag) ? "esc,esc," : "esc,";
  return keys + "esc";
}

TEST(ViewerCorpus, EveryPictureIsAcceptedReportedAndShown) {
  XB_SKIP_WITHOUT_CORPUS();
  const auto provenance = ReadProvenance();
  const auto pictures = CorpusPictures();
  ASSERT_FALSE(pictures.empty());
  for (const auto& relative : pictures) {
    SCOPED_TRACE(relative);
    const auto found = provenance.find(relative);
    // A picture with no XBIN row in the listing fails here, so a new file needs its row as well.
    ASSERT_NE(found, provenance.end());
    const CorpusEntry& entry = found->second;
    TempDir dir;
    const RunResult run =
        RunVistrel(dir, {"--keys=" + MenuKeys(entry), CorpusDir() + "/" + relative});
    EXPECT_EQ(run.exit_code, 0);
    const auto lines = SplitLines(run.out);
    const auto report = ExpectedReport(entry);
    const auto first = std::find(lines.begin(), lines.end(), report[0]);
    ASSERT_LE(first + static_cast<std::ptrdiff_t>(report.size()), lines.end());
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(report.size())),
              report);
    const std::string prompt =
        "Display: <P>alette, <F>ont, <I>magedata, <X>BIN, All other keys quit : ";
    std::vector<std::string> echoes;
    for (const auto& line : lines) {
      // What follows the prompt on its line is the echo of the key pressed there.
      if (line.rfind(prompt, 0) == 0) echoes.push_back(line.substr(prompt.size()));
    }
    // Exactly five prompts: an Esc missing or left over in MenuKeys would change this list. The
    // final Esc is echoed as its code page 437 glyph.
    EXPECT_EQ(echoes, (std::vector<std::string>{"X", "I", "P", "F", Utf8FromCp437("\x1b")}));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Closing XBIN...");
    EXPECT_EQ(lines.back(), "Freeing memory...");
  }
}

}  // namespace
