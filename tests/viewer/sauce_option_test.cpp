// --sauce: the record after the report and before the menu, on pictures built here and
// on the corpus, with the record's text shown as its glyphs whatever bytes it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/corpus.h"
#include "support/corpus_listing.h"
#include "viewer/sauce_fixture.h"
#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

// Also the end mark for SauceLines, so it must match the menu's own text exactly.
const std::string MenuPrompt =
    "Display: <P>alette, <F>ont, <I>magedata, <X>BIN, All other keys quit : ";

// A picture of two uncompressed cells with the trailer directly behind its last byte. An empty
// trailer gives a plain XBIN without a record.
std::vector<uint8_t> PictureWith(const std::vector<uint8_t>& trailer) {
  TestPicture picture;
  picture.width = 2;
  picture.height = 1;
  picture.image = {'a', 7, 'b', 7};
  std::vector<uint8_t> bytes = XbinBytes(picture);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

// The lines between the check's closing lines and the menu prompt.
std::vector<std::string> SauceLines(const std::string& out) {
  const auto lines = SplitLines(out);
  const auto ok = std::find(lines.begin(), lines.end(), "XBIN checks out ok...");
  // The closing line and the two after it are skipped. With fewer than three lines left, ok + 3
  // would point past the end, so the result is empty.
  if (ok == lines.end() || lines.end() - ok < 3) return {};
  auto end = ok + 3;
  while (end != lines.end() && end->rfind(MenuPrompt, 0) != 0) ++end;
  // The scan above looks for a line that begins with the prompt, since the echoed key follows on
  // the same line. A blank line printed before the prompt therefore stays in the result as its
  // last element.
  return std::vector<std::string>(ok + 3, end);
}

RunResult RunSauce(const std::vector<uint8_t>& file, const RunOptions& extra = {}) {
  TempDir dir;
  WriteWholeFile(dir.File("t.xb"), file);
  RunOptions options = extra;
  // Set after the copy, so `extra` can change the environment but not where t.xb is looked for.
  options.cwd = dir.path;
  return RunProgram({XB_VISTREL_BIN, "--display=none", "--sauce", "t.xb"}, options);
}

// Columns a line of UTF-8 takes: one a code point.
size_t Columns(const std::string& line) {
  size_t count = 0;
  // Bytes of the form 10xxxxxx continue a code point and are not counted: e-acute, C3 A9, is one
  // column.
  for (const char c : line) count += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  return count;
}

TEST(ViewerSauce, EveryFieldNamedAndAligned) {
  TestSauce sauce;
  sauce.title = "Sunset \x82t\x82";  // CP437 e-acute
  sauce.author = "Someone";
  sauce.group = "Group";
  sauce.date = "19960807";
  sauce.data_type = 1;
  sauce.file_type = 1;
  sauce.tinfo[0] = 80;
  sauce.tinfo[1] = 25;
  sauce.tinfo[3] = 7;  // no meaning for ANSi, but not zero: shown
  // 0x0D is binary 01101: bit 0 is set for iCE, bits 1 and 2 hold 2 for 9-dot, and bits 3 and 4
  // hold 1 for legacy.
  sauce.flags = 0x0D;  // iCE, 9-dot, legacy
  sauce.font = "IBM VGA";
  // The second comment's own two spaces must survive, so it is expected after seven spaces: five
  // of indent and two of text.
  sauce.comments = {"first comment", "  second\xB0"};
  const RunResult run = RunSauce(PictureWith(SauceTrailerBytes(sauce)));
  EXPECT_EQ(run.exit_code, 0);
  // TInfo3 is 0 and has no line, while TInfo4 is shown without a meaning. The empty string at the
  // end is the blank line before the menu.
  EXPECT_EQ(
      SauceLines(run.out),
      (std::vector<std::string>{
          "SAUCE record", "   Title        : Sunset \u00e9t\u00e9", "   Author       : Someone",
          "   Group        : Group", "   Date         : 1996-08-07", "   Data type    : Character",
          "   File type    : ANSi", "   TInfo1       : 80 (character width)",
          "   TInfo2       : 25 (number of lines)", "   TInfo4       : 7", "   iCE colours  : yes",
          "   Spacing      : 9-dot", "   Aspect ratio : legacy", "   Font         : IBM VGA",
          "   Comments     : 2 lines", "     first comment", "       second\u2591", ""}));
  // The menu follows, and the run ends as without --sauce.
  EXPECT_NE(run.out.find(MenuPrompt), std::string::npos);
  EXPECT_EQ(SplitLines(run.out).back(), "Freeing memory...");
}

TEST(ViewerSauce, FullFieldsStayWithin79Columns) {
  TestSauce sauce;
  // The limit is on columns, not bytes: 35 of these glyphs take 105 bytes in UTF-8, but with the
  // 18 columns of indent and label the line is 53 wide.
  sauce.title = std::string(35, '\xDB');
  sauce.author = std::string(20, 'A');
  sauce.group = std::string(20, 'G');
  sauce.date = "2024x1x1";  // not 8 digits: as stored
  sauce.data_type = 200;
  sauce.file_type = 200;
  sauce.tinfo[0] = sauce.tinfo[1] = sauce.tinfo[2] = sauce.tinfo[3] = 65535;
  sauce.flags = 0xFF;
  sauce.font = std::string(22, 'F');
  // The widest lines here: 5 columns of indent and 64 of text make 69.
  sauce.comments = std::vector<std::string>(3, std::string(64, '\xB2'));
  const RunResult run = RunSauce(PictureWith(SauceTrailerBytes(sauce)));
  EXPECT_EQ(run.exit_code, 0);
  const auto lines = SauceLines(run.out);
  // The heading, four text fields, two types, four TInfo values, three flag lines, the font, the
  // comment count, three comments and the blank line: 20 lines.
  ASSERT_EQ(lines.size(), 1u + 4 + 2 + 4 + 3 + 1 + 1 + 3 + 1);
  EXPECT_EQ(lines[4], "   Date         : 2024x1x1");
  EXPECT_EQ(lines[5], "   Data type    : unknown (200)");
  // All flag bits are set, so the two spacing bits hold 3, which names no spacing.
  EXPECT_EQ(lines[12], "   Spacing      : invalid");
  for (const std::string& line : lines) EXPECT_LE(Columns(line), 79u) << line;
}

TEST(ViewerSauce, NoRecord) {
  // The second trailer is longer than a 128-byte record and made of the signature's first letter,
  // so neither length nor first letter may be taken for a record.
  for (const auto& trailer : {std::vector<uint8_t>{}, std::vector<uint8_t>(200, 'S')}) {
    const RunResult run = RunSauce(PictureWith(trailer));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(SauceLines(run.out), (std::vector<std::string>{"No SAUCE record", ""}));
  }
}

// Control bytes in the record's text: each one its glyph, none raw on standard output.
TEST(ViewerSauce, HostileTextShowsGlyphsNotControls) {
  TestSauce sauce;
  // The length is given because the text holds a NUL, where a plain literal would end. Its 12
  // bytes run from the A to the Z.
  sauce.title = std::string("A\x1b[2J\r\x07\0B\n\bZ", 12);
  sauce.author = "\x7f\x0c\x09";
  sauce.comments = {std::string("\x1b]0;owned\x07\r\n", 12)};
  const RunResult run = RunSauce(PictureWith(SauceTrailerBytes(sauce)));
  EXPECT_EQ(run.exit_code, 0);
  for (const char c : run.out) {
    const auto byte = static_cast<uint8_t>(c);
    // The newline is the one control byte allowed in the whole output, not just in the record's
    // lines. Bytes from 0x80 up pass, as they are parts of UTF-8 characters.
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << "raw byte " << int{byte};
  }
  const auto lines = SauceLines(run.out);
  ASSERT_GE(lines.size(), 4u);
  // The NUL has no visible glyph and appears as the space before the B.
  EXPECT_EQ(lines[1], "   Title        : A\u2190[2J\u266a\u2022 B\u25d9\u25d8Z");
  EXPECT_EQ(lines[2], "   Author       : \u2302\u2640\u25cb");
  // The last line is the blank one before the menu, so the comment is the second from the end.
  EXPECT_EQ(lines[lines.size() - 2], "     \u2190]0;owned\u2022\u266a\u25d9");
}

// The console writes UTF-8 whatever the locale says; the record's text goes the same way.
TEST(ViewerSauce, SameUtf8InEveryLocale) {
  TestSauce sauce;
  sauce.title = "Caf\x82 \xC9\xCD\xBB";
  const std::vector<uint8_t> file = PictureWith(SauceTrailerBytes(sauce));
  RunOptions plain;
  // The base run has none of the three variables, so whatever the machine has set cannot affect
  // it. Each run below adds a single one and must give the same bytes.
  plain.unset = {"LANG", "LC_ALL", "LC_CTYPE"};
  const RunResult base = RunSauce(file, plain);
  ASSERT_EQ(base.exit_code, 0);
  EXPECT_EQ(SauceLines(base.out)[1], "   Title        : Caf\u00e9 \u2554\u2550\u2557");
  for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8", "LANG=en_US.UTF-8", "LC_CTYPE=POSIX"}) {
    RunOptions options = plain;
    options.env = {std::string(locale)};
    EXPECT_EQ(RunSauce(file, options).out, base.out) << locale;
  }
}

// The listing's title, author and group, by file.
std::map<std::string, std::string> ListedSauce() {
  std::map<std::string, std::string> listed;
  for (auto& [path, row] : CorpusListing()) {
    // An empty string marks a file listed without a record; the corpus test relies on this to
    // expect "No SAUCE record".
    listed[path] = row["sauce"] == "yes" ? row["sauce_title_author_group"] : "";
  }
  return listed;
}

std::string After(const std::string& line, const std::string& label) {
  // A line with another label gives a marker naming the label that was expected, so the failed
  // comparison shows which field is out of place.
  return line.rfind(label, 0) == 0 ? line.substr(label.size()) : "(no " + label + ")";
}

TEST(ViewerSauceCorpus, EveryPictureShowsItsListedRecord) {
  XB_SKIP_WITHOUT_CORPUS();
  const auto listed = ListedSauce();
  int with_record = 0;
  for (const char* folder : {"xb", "odd"}) {
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/" + folder)) {
      const std::string relative = std::string(folder) + "/" + entry.path().filename().string();
      if (entry.path().extension() == ".bin") continue;
      SCOPED_TRACE(relative);
      TempDir dir;
      const RunResult run = RunVistrel(dir, {"--sauce", entry.path().string()});
      EXPECT_EQ(run.exit_code, 0);
      const auto lines = SauceLines(run.out);
      ASSERT_GE(lines.size(), 2u);
      const auto found = listed.find(relative);
      // A file the listing does not know ends the test, as there would be nothing to compare its
      // record with.
      ASSERT_NE(found, listed.end());
      if (found->second.empty()) {
        EXPECT_EQ(lines[0], "No SAUCE record");
        continue;
      }
      ++with_record;
      ASSERT_GE(lines.size(), 12u);
      EXPECT_EQ(lines[0], "SAUCE record");
      // Empty fields end at the colon; the listing shows them empty.
      auto value = [&](size_t i, const std::string& label) {
        const std::string rest = After(lines[i], "   " + label);
        // Drops the one space after the colon, so "   Title        : Sunset" gives "Sunset".
        return rest.empty() ? rest : After(rest, " ");
      };
      // The three fields are joined with " / " to match the single column in which the listing
      // keeps them.
      EXPECT_EQ(value(1, "Title        :") + " / " + value(2, "Author       :") + " / " +
                    value(3, "Group        :"),
                found->second);
      EXPECT_EQ(lines[5], "   Data type    : XBin");
      for (const std::string& line : lines) EXPECT_LE(Columns(line), 79u) << line;
    }
  }
  // Without this the test would pass even if no picture had been found to carry a record.
  EXPECT_GT(with_record, 0);
}

}  // namespace
