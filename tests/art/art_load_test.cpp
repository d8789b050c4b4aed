// The text-art loader on files: what it refuses and why, what the SAUCE record decides
// (width, PCBoard codes, iCE colours), the trailer never drawn; and every ANSI file of
// the shared corpus read to the size its listing gives.
#include "art/art_load.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "support/corpus_listing.h"
#include "support/fake_files.h"
#include "support/file_layer_guard.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies by the string's length, so NULs survive when the string was built with an explicit
// length.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A SAUCE trailer for `data`: end-of-file byte (when asked), record of character data.
Bytes WithSauce(Bytes data, uint8_t data_type, uint8_t file_type, uint16_t width, uint8_t flags,
                bool eof_byte = true) {
  // Taken before the end-of-file byte is added, so the record's size field counts the art alone.
  const auto size = static_cast<uint32_t>(data.size());
  if (eof_byte) data.push_back(0x1A);
  // Fields not set below stay zero.
  Bytes record(128, 0);
  std::string id = "SAUCE00";
  std::copy(id.begin(), id.end(), record.begin());
  // Low byte first: a size of 150 is stored as 0x96, 0, 0, 0. The width below is stored the same
  // way in two bytes.
  for (size_t i = 0; i < 4; ++i) record[90 + i] = static_cast<uint8_t>(size >> (8 * i));
  record[94] = data_type;
  record[95] = file_type;
  record[96] = static_cast<uint8_t>(width);
  record[97] = static_cast<uint8_t>(width >> 8);
  record[105] = flags;
  data.insert(data.end(), record.begin(), record.end());
  return data;
}

// An empty `first_line` means the characters are not checked, which a picture of height 0 needs,
// as it has no line to read.
struct LoadCase {
  const char* label;
  const char* name;
  Bytes file;
  ArtLoadOptions options;
  uint32_t width, height;
  bool ice;
  std::string first_line;  // the first cells' characters, when worth naming
};

std::string FirstCharacters(const Canvas& canvas, size_t count) {
  std::string text;
  for (size_t x = 0; x < count && x < canvas.width; ++x) {
    text += static_cast<char>(CanvasLineCells(canvas, 0)[x] & 0xFF);
  }
  return text;
}

// Lets a row of the case table set the width in one expression, with the other options left at
// their defaults.
ArtLoadOptions Width(uint32_t width) {
  ArtLoadOptions options;
  options.width = width;
  return options;
}

// `problem` is the whole message LoadArtFile must return, byte offset included.
struct RefusalCase {
  const char* label;
  Bytes file;
  std::string problem;
};

TEST(ArtLoad, RefusesWhatIsNotTextArtAndWhatPassesTheLimits) {
  // The bytes also hold a SUB at 6 and NULs from 8 on, so the message expected shows that the
  // signature is judged before either of them.
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // The offset of a limit is that of the character that needs the line, not of the move: in the
  // last case the sequence takes bytes 0 to 11 and the "!" at 12 is refused.
  const std::vector<RefusalCase> cases = {
      {"a PNG", png, "Not text art: a PNG image (its signature at byte 0)"},
      {"an executable",
       Text("\x7f"
            "ELF\x02\x01\x01"),
       "Not text art: an executable (its signature at byte 0)"},
      {"an XBIN", Text("XBIN\x1a\x50"), "Not text art: an XBIN picture (its signature at byte 0)"},
      {"NUL-filled data", Bytes(5000, 0), "Not text art: NUL bytes at byte 0"},
      {"NULs after text", Text(std::string("Art\r\n\0\0\0", 8)),
       "Not text art: NUL bytes at byte 5"},
      {"a move past the cell limit", Text("\x1b[999999999B!"),
       "The picture is taller than an XBIN holds, 65535 lines (byte 12)"},
  };
  FakeFiles files;
  // While the guard lives, LoadArtFile finds the files put in `files`. Declared after them, it is
  // destroyed first.
  const FileLayerGuard guard(files);
  for (const RefusalCase& c : cases) {
    files.Put("a.ans", c.file);
    ArtLoad art;
    EXPECT_EQ(LoadArtFile("a.ans", {}, art), c.problem) << c.label;
  }
  ArtLoad art;
  EXPECT_EQ(LoadArtFile("missing.ans", {}, art), "Error opening ANSI file missing.ans");
}

TEST(ArtLoad, FilesAsTheRecordAndTheirBytesSay) {
  // Heights follow from the widths: 150 characters make 2 lines at width 100 or 80 and 1 line at
  // 150, where the full line adds no blank one. The third cell in "ab " is there to catch a
  // trailer or bytes after SUB drawn behind the art.
  const std::vector<LoadCase> cases = {
      {"plain text", "a.asc", Text("Hello\r\nworld"), {}, 80, 2, false, "Hello"},
      {"the record's width",
       "a.ans",
       WithSauce(Text(std::string(150, 'x')), 1, 1, 100, 0),
       {},
       100,
       2,
       false,
       "xx"},
      {"--width over the record's", "a.ans", WithSauce(Text(std::string(150, 'x')), 1, 1, 100, 0),
       Width(150), 150, 1, false, ""},
      {"an ASCII record's width",
       "a.asc",
       WithSauce(Text(std::string(150, 'x')), 1, 0, 150, 0),
       {},
       150,
       1,
       false,
       ""},
      {"no width in a BinaryText record",
       "a.ans",
       WithSauce(Text(std::string(150, 'x')), 5, 80, 0, 0),
       {},
       80,
       2,
       false,
       ""},
      {"the iCE flag", "a.ans", WithSauce(Text("x"), 1, 1, 0, 1), {}, 80, 1, true, ""},
      {"iCE by sequence", "a.ans", Text("\x1b[?33hx"), {}, 80, 1, true, ""},
      {"PCBoard codes in a .pcb file", "a.pcb", Text("@X1Fab"), {}, 80, 1, false, "ab"},
      {"PCBoard codes by the record",
       "a.txt",
       WithSauce(Text("@X1Fab"), 1, 4, 0, 0),
       {},
       80,
       1,
       false,
       "ab"},
      {"no PCBoard codes in ANSI", "a.ans", Text("@X1Fab"), {}, 80, 1, false, "@X1Fab"},
      {"the trailer is not drawn",
       "a.ans",
       WithSauce(Text("ab"), 1, 1, 0, 0),
       {},
       80,
       1,
       false,
       "ab "},
      {"nor without an end-of-file byte",
       "a.ans",
       WithSauce(Text("ab"), 1, 1, 0, 0, false),
       {},
       80,
       1,
       false,
       "ab "},
      {"bytes after SUB", "a.ans", Text("ab\x1a\x1b[5Bxyz"), {}, 80, 1, false, "ab "},
      {"nothing drawn", "a.ans", Text("\x1b[0m\x1b[2J"), {}, 80, 0, false, ""},
  };
  FakeFiles files;
  const FileLayerGuard guard(files);
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Stored under the case's own name because the extension counts: the same bytes are colour
    // codes in a.pcb and plain text in a.ans.
    files.Put(c.name, c.file);
    ArtLoad art;
    // An empty string means success; on a refusal the test stops before looking at the canvas.
    ASSERT_EQ(LoadArtFile(c.name, c.options, art), "");
    EXPECT_EQ(art.canvas.width, c.width);
    EXPECT_EQ(art.canvas.height, c.height);
    EXPECT_EQ(art.ice, c.ice);
    if (!c.first_line.empty()) {
      EXPECT_EQ(FirstCharacters(art.canvas, c.first_line.size()), c.first_line);
    }
  }
}

TEST(ArtLoad, KeepsTheCellLimit) {
  FakeFiles files;
  const FileLayerGuard guard(files);
  // The move goes down 20 lines, so x stands on the 21st and the picture needs 80 * 21 = 1680
  // cells: one line over the first limit and exactly the second.
  files.Put("a.ans", Text("\x1b[20Bx"));
  ArtLoadOptions options;
  options.max_cells = 80 * 20;
  ArtLoad art;
  EXPECT_EQ(LoadArtFile("a.ans", options, art),
            "The picture is larger than 1600 cells (--max-cells) (byte 5)");
  options.max_cells = 80 * 21;
  // Loads into the same `art` the refused load used, so what that one left must not show in the
  // result.
  EXPECT_EQ(LoadArtFile("a.ans", options, art), "");
  EXPECT_EQ(art.canvas.height, 21u);
}

// The listing's rows of the ANSI files.
std::map<std::string, ListingRow> ListedAnsiFiles() {
  std::map<std::string, ListingRow> rows;
  for (const auto& [path, row] : CorpusListing()) {
    // rfind from position 0 can match only at the start, which makes this a test for the prefix.
    if (path.rfind("ans/", 0) == 0) rows[path] = row;
  }
  return rows;
}

// The height the listing counts for a picture: lines reached at its width (also where a
// quirk says the record's height is smaller than the picture), else the record's.
uint32_t ListedHeight(ListingRow& row) {
  const std::string& anomalies = row["anomalies"];
  // With "rows_120" the number begins 5 characters on and gives 120; stoul stops at the first
  // character that is not a digit, so further text after it does no harm.
  const size_t rows_at = anomalies.find("rows_");
  if (rows_at != std::string::npos)
    return static_cast<uint32_t>(std::stoul(anomalies.substr(rows_at + 5)));
  return static_cast<uint32_t>(std::stoul(row["height"]));
}

TEST(ArtLoad, EveryCorpusAnsiFileToItsListedSize) {
  XB_SKIP_WITHOUT_CORPUS();
  auto rows = ListedAnsiFiles();
  // Keeps the loop below from passing with few or no files to read.
  ASSERT_GE(rows.size(), 40u);
  for (auto& [path, row] : rows) {
    SCOPED_TRACE(path);
    // The width is passed only for rows marked "(reached)"; for the others the loader must find it
    // from the file itself.
    ArtLoadOptions options;
    // A picture without a record that only its line lengths tell.
    if (row["width"].find("(reached)") != std::string::npos)
      options.width = static_cast<uint32_t>(std::stoul(row["width"]));
    ArtLoad art;
    ASSERT_EQ(LoadArtFile(CorpusDir() + "/" + path, options, art), "");
    EXPECT_EQ(art.canvas.width, std::stoul(row["width"]));
    // Only heights counted from the picture's lines are compared, marked by "(lines)" or a "rows_"
    // anomaly.
    const bool counted = row["height"].find("(lines)") != std::string::npos ||
                         row["anomalies"].find("rows_") != std::string::npos;
    // Records of other pictures give a height a line short or one of a whole screen;
    // the lines written are the picture.
    if (counted) {
      EXPECT_EQ(art.canvas.height, ListedHeight(row));
    }
    const std::string& features = row["flag_names"];
    // Either source is enough, as `art.ice` does not tell the record's flag from the escape
    // sequence.
    const bool ice = features.find("ice_flag") != std::string::npos ||
                     features.find("ice_escape") != std::string::npos;
    EXPECT_EQ(art.ice, ice);
    // Compared both ways: true colour in a file not listed with it fails as well.
    EXPECT_EQ(CanvasHasTrueColour(art.canvas), features.find("truecolor") != std::string::npos);
  }
}

}  // namespace
