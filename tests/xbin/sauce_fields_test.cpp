// The SAUCE fields and the art readers' lenient trailer finder: records built byte by
// byte here, read back through the block-buffered file, and every file of the shared
// corpus against the fields its listing gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bufile/buffered_file.h"
#include "support/corpus.h"
#include "support/corpus_listing.h"
#include "support/fake_files.h"
#include "support/file_layer_guard.h"
#include "xbin/sauce_fields.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Pieces are laid end to end in the order given, so a file reads in the test as it lies on disk;
// an empty piece adds nothing.
Bytes Join(std::initializer_list<Bytes> pieces) {
  Bytes all;
  for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

// A record with every field given; text is written as is and padded with `pad`.
struct RecordContent {
  // Widths are not checked here: Record cuts text that is too long and fills text that is too
  // short.
  std::string title, author, group, date;
  uint32_t file_size = 0;
  uint8_t data_type = SauceCharacter, file_type = SauceAnsiFile;
  uint16_t tinfo[4] = {};
  uint8_t comments = 0, flags = 0;
  std::string font;
  // Fills the four text fields only; the font's field is filled with NULs whatever this says.
  char pad = ' ';
};

// Lays the fields at their fixed offsets, so the reader is tested against bytes built without any
// of its own code.
Bytes Record(const RecordContent& content) {
  Bytes record(SauceRecordSize, 0);
  // Writes exactly `size` bytes, so a text longer than its field can't spill into the next one.
  auto put = [&](size_t offset, size_t size, const std::string& text, char pad) {
    for (size_t i = 0; i < size; ++i) {
      record[offset + i] = static_cast<uint8_t>(i < text.size() ? text[i] : pad);
    }
  };
  put(0, 7, "SAUCE00", ' ');
  put(7, 35, content.title, content.pad);
  put(42, 20, content.author, content.pad);
  put(62, 20, content.group, content.pad);
  put(82, 8, content.date, content.pad);
  // Low byte first: 0x01020304 becomes 04 03 02 01 at offsets 90 to 93.
  for (size_t i = 0; i < 4; ++i)
    record[90 + i] = static_cast<uint8_t>(content.file_size >> (8 * i));
  record[94] = content.data_type;
  record[95] = content.file_type;
  for (size_t i = 0; i < 4; ++i) {
    // The four values take two bytes each, low byte first, from offset 96 to 103; 0x1234 in
    // tinfo[1] is 34 at 98 and 12 at 99.
    record[96 + 2 * i] = static_cast<uint8_t>(content.tinfo[i]);
    record[97 + 2 * i] = static_cast<uint8_t>(content.tinfo[i] >> 8);
  }
  record[104] = content.comments;
  record[105] = content.flags;
  // The last field: 106 + 22 = 128, the end of the record.
  put(106, 22, content.font, '\0');
  return record;
}

// "COMNT" and one 64-byte line for each text, padded with spaces.
Bytes CommentBlock(const std::vector<std::string>& lines) {
  Bytes block = Text("COMNT");
  for (const std::string& line : lines) {
    Bytes padded = Text(line);
    // Brings each line to exactly 64 bytes, cutting a longer one too, so n lines make a block of 5
    // + 64 * n bytes.
    padded.resize(64, ' ');
    block.insert(block.end(), padded.begin(), padded.end());
  }
  return block;
}

// Sets only the count in the record. The block itself is joined separately, which lets a case
// promise comments that aren't in the file.
RecordContent WithComments(uint8_t count) {
  RecordContent content;
  content.comments = count;
  return content;
}

TEST(SauceFields, EveryFieldReadAndTrimmed) {
  RecordContent content;
  // The control byte inside the title must survive, while the two spaces and the NULs that Record
  // adds after them must both be trimmed: 11 characters are left of the field's 35.
  content.title = std::string("Title \x01 end", 11) + "  ";
  // With 20 characters there is no padding to stop at, and the next byte in the record is the
  // group's "G"; reading one byte too many would show in the author.
  content.author = "AAAAAAAAAABBBBBBBBBB";  // the whole field, nothing to trim
  content.group = "Group";
  content.date = "19960807";
  content.pad = '\0';
  // Four different bytes, so that any wrong byte order gives another number.
  content.file_size = 0x01020304;
  content.data_type = SauceCharacter;
  content.file_type = SauceAnsiFile;
  content.tinfo[0] = 80;
  content.tinfo[1] = 0x1234;
  content.tinfo[2] = 0xFFFF;
  content.tinfo[3] = 1;
  content.comments = 3;
  content.flags = 0x13;
  // The length 12 is needed to carry the NUL and "junk" into the record; without it the string
  // would end at "IBM VGA". The expected name shows that what follows the first NUL is dropped,
  // not merely trimmed.
  content.font = std::string("IBM VGA\0junk", 12);
  const Bytes record = Record(content);
  SauceFields fields;
  ReadSauceFields(record.data(), fields);
  EXPECT_EQ(fields.title, "Title \x01 end");
  EXPECT_EQ(fields.author, "AAAAAAAAAABBBBBBBBBB");
  EXPECT_EQ(fields.group, "Group");
  EXPECT_EQ(fields.date, "19960807");
  EXPECT_EQ(fields.file_size, 0x01020304u);
  EXPECT_EQ(fields.data_type, SauceCharacter);
  EXPECT_EQ(fields.file_type, SauceAnsiFile);
  EXPECT_EQ(fields.tinfo[0], 80);
  EXPECT_EQ(fields.tinfo[1], 0x1234);
  EXPECT_EQ(fields.tinfo[2], 0xFFFF);
  EXPECT_EQ(fields.tinfo[3], 1);
  EXPECT_EQ(fields.comment_count, 3);
  EXPECT_EQ(fields.flags, 0x13);
  EXPECT_EQ(fields.font_name, "IBM VGA");
}

TEST(SauceFields, EmptyFieldsOfSpacesAndOfNuls) {
  for (const char pad : {' ', '\0'}) {
    RecordContent content;
    content.pad = pad;
    // Four spaces followed by Record's NULs, so this field mixes both kinds of padding in either
    // round.
    content.font = "    ";
    SauceFields fields;
    ReadSauceFields(Record(content).data(), fields);
    // The joined text is empty only if each of the five fields is.
    EXPECT_EQ(fields.title + fields.author + fields.group + fields.date + fields.font_name, "");
  }
}

struct BlockCase {
  std::string name;
  Bytes file;
  // `present` is whether a record is found at the end of the file, and `data_length` the bytes
  // left before the trailer, which is the whole file when there is no record.
  bool present;
  int32_t data_length;
  std::vector<std::string> comments;
};

// GoogleTest finds this by argument lookup and prints a failing case by its name instead of
// dumping its members.
void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

std::vector<BlockCase> BlockCases() {
  // Nine bytes: four of the escape sequence, three letters, CR and LF. The lengths expected below
  // are counted from this.
  const Bytes data = Text("\x1b[0mart\r\n");
  const Bytes eof = {0x1A};
  RecordContent wrong_size;
  // The other records leave the size at 0, which doesn't match their data either; the expected
  // lengths follow from where the trailer lies in the file.
  wrong_size.file_size = 99999;
  const Bytes record = Record({});
  // The lengths are sums of the pieces. "CommentsFound" is 9 + 1 + (5 + 3 * 64) + 128 = 335 bytes,
  // of which 9 are data. A count of 255 would need 5 + 255 * 64 = 16325 bytes where only 10
  // precede the record. Without a record nothing is taken off, not even the end-of-file byte: 9 +
  // 1 + 128 = 138, and 142 with "more" after it.
  return {
      {"CommentsFound",
       Join({data, eof, CommentBlock({"first line  ", "", std::string(64, 'x')}),
             Record(WithComments(3))}),
       true,
       9,
       {"first line", "", std::string(64, 'x')}},
      // The count finds no "COMNT": those bytes are data, and there are no comments.
      {"CountFindsNoCommentBlock",
       Join({Bytes(200, 'd'), eof, Record(WithComments(2))}),
       true,
       200,
       {}},
      {"CountReachesBeforeTheStart", Join({data, eof, Record(WithComments(255))}), true, 9, {}},
      {"CountZeroLeavesABlockAsData",
       Join({data, CommentBlock({"c"}), Record(WithComments(0))}),
       true,
       9 + 69,
       {}},
      {"WrongFileSizeStillCounts", Join({data, eof, Record(wrong_size)}), true, 9, {}},
      {"NoEndOfFileByte", Join({data, Record({})}), true, 9, {}},
      {"OnlyOneEndOfFileByteTaken", Join({data, eof, eof, Record({})}), true, 10, {}},
      {"EndOfFileByteBeforeComments",
       Join({data, eof, CommentBlock({"c"}), Record(WithComments(1))}),
       true,
       9,
       {"c"}},
      {"RecordAlone", Record(WithComments(1)), true, 0, {}},
      {"NoRecord", Join({data, eof, Bytes(128, ' ')}), false, 138, {}},
      {"RecordNotAtTheEnd", Join({data, eof, Record({}), Text("more")}), false, 142, {}},
      {"ShorterThanARecord", Bytes(record.begin(), record.end() - 1), false, 127, {}},
      {"Empty", {}, false, 0, {}},
  };
}

class SauceBlockTest : public ::testing::TestWithParam<BlockCase> {
 protected:
  // Must stay ahead of `guard`, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  FakeFiles fake;
  FileLayerGuard guard{fake};
};

TEST_P(SauceBlockTest, PresenceDataLengthAndComments) {
  const BlockCase& c = GetParam();
  fake.Put("ART.ANS", c.file);
  BufferedFile file;
  BfOpen(file, "ART.ANS", BfModeRead);
  ASSERT_EQ(file.Status, BfOk);
  SauceBlock block;
  // No case expects -1, so a length that was never filled in can't pass, not even for the empty
  // file, whose answer is 0.
  block.data_length = -1;
  // True is expected for files without a record as well: the result says whether the end of the
  // file could be examined, and `present` whether a record was there.
  ASSERT_TRUE(ReadSauceBlock(file, BfSize(file), block));
  BfClose(file);
  EXPECT_EQ(block.present, c.present);
  EXPECT_EQ(block.data_length, c.data_length);
  // The file is already closed here, so the comment lines have to come from what the block holds.
  EXPECT_EQ(SauceCommentLines(block), c.comments);
  // Checked only with a record present: for the empty file and the 127-byte one, going back 128
  // bytes from the end would leave the vector.
  if (c.present) {
    EXPECT_EQ(Bytes(block.record, block.record + SauceRecordSize),
              Bytes(c.file.end() - SauceRecordSize, c.file.end()));
  }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sauce, SauceBlockTest, ::testing::ValuesIn(BlockCases()),
                         [](const auto& case_info) { return case_info.param.name; });

TEST(SauceBlock, FalseWhenTheTrailerCannotBeReached) {
  FakeFiles fake;
  const FileLayerGuard guard(fake);
  fake.Put("ART.ANS", Join({Bytes(5000, 'a'), Record({})}));
  BufferedFile file;
  BfOpen(file, "ART.ANS", BfModeRead);
  ASSERT_EQ(file.Status, BfOk);
  SauceBlock block;
  // A length the file no longer has: its last 128 bytes lie past the end.
  EXPECT_FALSE(ReadSauceBlock(file, BfSize(file) + BfBlockSize, block));
  // The length is the right one this time, so the refusal has to come from the file layer's
  // failure and not from the size.
  fake.seeks_until_failure = 0;
  EXPECT_FALSE(ReadSauceBlock(file, BfSize(file), block));
  BfClose(file);
}

TEST(SauceNames, DataTypes) {
  // A name's place in the list is its data type number; 9 is the first number past it.
  const std::vector<std::string> names = {"None",   "Character", "Bitmap",
                                          "Vector", "Audio",     "BinaryText",
                                          "XBin",   "Archive",   "Executable"};
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(SauceDataTypeName(static_cast<uint8_t>(i)), names[i]);
  }
  EXPECT_EQ(SauceDataTypeName(9), "unknown (9)");
  EXPECT_EQ(SauceDataTypeName(255), "unknown (255)");
}

TEST(SauceNames, FileTypes) {
  const std::vector<std::string> character = {"ASCII",      "ANSi",    "ANSiMation",
                                              "RIP script", "PCBoard", "Avatar",
                                              "HTML",       "Source",  "TundraDraw"};
  for (size_t i = 0; i < character.size(); ++i) {
    EXPECT_EQ(SauceFileTypeName(SauceCharacter, static_cast<uint8_t>(i)), character[i]);
  }
  EXPECT_EQ(SauceFileTypeName(SauceCharacter, 9), "unknown (9)");
  // For this data type the file type holds half the width: 80 stands for 160 characters.
  EXPECT_EQ(SauceFileTypeName(SauceBinaryText, 80), "160 characters wide");
  EXPECT_EQ(SauceFileTypeName(SauceXbinData, 0), "0");
  // A data type whose file types have no names here shows the bare number, without "unknown".
  EXPECT_EQ(SauceFileTypeName(2, 7), "7");
}

TEST(SauceNames, TinfoMeanings) {
  // The character kinds that give their size, and XBin; nothing for the others.
  for (const uint8_t file_type : Bytes{0, 1, 2, 4, 5, 8}) {
    // The cast makes the trace show a number; a uint8_t would be printed as a character.
    SCOPED_TRACE(int{file_type});
    EXPECT_EQ(SauceTinfoMeaning(SauceCharacter, file_type, 1), "character width");
    EXPECT_EQ(SauceTinfoMeaning(SauceCharacter, file_type, 2), "number of lines");
    EXPECT_EQ(SauceTinfoMeaning(SauceCharacter, file_type, 3), "");
    EXPECT_EQ(SauceTinfoMeaning(SauceCharacter, file_type, 4), "");
  }
  for (const uint8_t file_type : Bytes{3, 6, 7, 9}) {
    EXPECT_EQ(SauceTinfoMeaning(SauceCharacter, file_type, 1), "") << int{file_type};
  }
  EXPECT_EQ(SauceTinfoMeaning(SauceXbinData, 0, 1), "character width");
  EXPECT_EQ(SauceTinfoMeaning(SauceXbinData, 0, 2), "number of lines");
  EXPECT_EQ(SauceTinfoMeaning(SauceXbinData, 0, 3), "");
  // Every type from 0 to 9 except 1 and 6, the character and XBin types checked above.
  for (const uint8_t data_type : Bytes{0, 2, 3, 4, 5, 7, 8, 9}) {
    for (int index = 1; index <= 4; ++index) {
      EXPECT_EQ(SauceTinfoMeaning(data_type, 1, index), "") << int{data_type} << " " << index;
    }
  }
}

// Letter spacing is read from bits 0x06 and aspect from bits 0x18. Several values set bits outside
// the field asked for, to show that they don't change its answer.
TEST(SauceNames, FlagsAndDates) {
  EXPECT_EQ(SauceLetterSpacingName(0x00), "none");
  EXPECT_EQ(SauceLetterSpacingName(0x02), "8-dot");
  EXPECT_EQ(SauceLetterSpacingName(0x04 | SauceIceFlag), "9-dot");
  EXPECT_EQ(SauceLetterSpacingName(0x06 | 0x18), "invalid");
  EXPECT_EQ(SauceAspectName(0x07), "none");
  EXPECT_EQ(SauceAspectName(0x08), "legacy");
  EXPECT_EQ(SauceAspectName(0x10 | 0x06), "square");
  EXPECT_EQ(SauceAspectName(0x18), "invalid");
  EXPECT_EQ(SauceDateShown("19960807"), "1996-08-07");
  EXPECT_EQ(SauceDateShown("1996087"), "1996087");
  // Eight characters like a full date, but not all digits, so length alone doesn't earn the
  // dashes.
  EXPECT_EQ(SauceDateShown("1996-8-7"), "1996-8-7");
  EXPECT_EQ(SauceDateShown(""), "");
}

TEST(SauceCharacterWidth, OnlyForCharacterKindsThatGiveIt) {
  struct WidthCase {
    bool present;
    uint8_t data_type, file_type;
    uint16_t width;
  };
  const WidthCase cases[] = {{true, SauceCharacter, SauceAnsiFile, 132},
                             {true, SauceCharacter, SauceAsciiFile, 132},
                             {true, SauceCharacter, SaucePcboardFile, 132},
                             {true, SauceCharacter, SauceTundraDrawFile, 132},
                             {true, SauceCharacter, 3, 0},  // RIP: pixels, not characters
                             {true, SauceCharacter, 6, 0},
                             {true, SauceXbinData, 0, 0},
                             {true, SauceBinaryText, 66, 0},
                             {false, SauceCharacter, SauceAnsiFile, 0}};
  for (const WidthCase& c : cases) {
    RecordContent content;
    content.data_type = c.data_type;
    content.file_type = c.file_type;
    // Each record carries 132, so a 0 means the value was there and was withheld, as for a block
    // marked not present.
    content.tinfo[0] = 132;
    SauceBlock block;
    // The block is filled by hand, with no file involved; only the flag and the record are set.
    block.present = c.present;
    const Bytes record = Record(content);
    std::copy(record.begin(), record.end(), block.record);
    EXPECT_EQ(SauceCharacterWidth(block), c.width) << int{c.data_type} << "/" << int{c.file_type};
  }
}

// The listing's SAUCE columns, by file.
struct ListedSauce {
  bool present = false;
  std::string dt_ft, tinfo, tflags, comments, title_author_group, anomalies;
};

// Keyed by folder and file name, as in "ans/NAME", the form the corpus test builds for its
// lookups. Anything but "yes" in the sauce column counts as no record.
std::map<std::string, ListedSauce> ReadListing() {
  std::map<std::string, ListedSauce> listing;
  for (auto& [path, row] : CorpusListing()) {
    listing[path] = {row["sauce"] == "yes", row["sauce_dt_ft"],    row["sauce_tinfo"],
                     row["sauce_tflags"],   row["sauce_comments"], row["sauce_title_author_group"],
                     row["anomalies"]};
  }
  return listing;
}

// Two lower-case digits at all times, 5 giving "0x05", because the result is compared with the
// listing as text.
std::string Hex2(uint8_t value) {
  static const char digits[] = "0123456789abcdef";
  return std::string("0x") + digits[value >> 4] + digits[value & 15];
}

// The payload the listing names for a record whose file size is wrong, else -1.
int64_t ListedPayload(const std::string& anomalies) {
  const std::string key = "_vs_payload=";
  const size_t at = anomalies.find(key);
  if (at == std::string::npos) return -1;
  // Reading stops at the first character that isn't a digit, so further notes may follow the
  // number; a key with no number after it throws.
  return std::stoll(anomalies.substr(at + key.size()));
}

TEST(SauceCorpus, EveryFileAsItsListingSays) {
  XB_SKIP_WITHOUT_CORPUS();
  const auto listing = ReadListing();
  int checked = 0, with_record = 0;
  for (const char* folder : {"ans", "xb", "bin"}) {
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/" + folder)) {
      const std::string relative = std::string(folder) + "/" + entry.path().filename().string();
      SCOPED_TRACE(relative);
      const auto found = listing.find(relative);
      // Stops the test at a file the listing lacks, before the end iterator is dereferenced below.
      ASSERT_NE(found, listing.end());
      const ListedSauce& listed = found->second;
      BufferedFile file;
      BfOpen(file, entry.path().c_str(), BfModeRead);
      ASSERT_EQ(file.Status, BfOk);
      // Kept because it is needed after the file is closed, as the data length expected when there
      // is no record.
      const int32_t size = BfSize(file);
      SauceBlock block;
      ASSERT_TRUE(ReadSauceBlock(file, size, block));
      BfClose(file);
      ++checked;
      EXPECT_EQ(block.present, listed.present);
      if (!block.present) {
        EXPECT_EQ(block.data_length, size);
        continue;
      }
      ++with_record;
      SauceFields fields;
      ReadSauceFields(block.record, fields);
      EXPECT_EQ(std::to_string(fields.data_type) + "/" + std::to_string(fields.file_type),
                listed.dt_ft);
      EXPECT_EQ(std::to_string(fields.tinfo[0]) + "," + std::to_string(fields.tinfo[1]),
                listed.tinfo);
      EXPECT_EQ(Hex2(fields.flags), listed.tflags);
      EXPECT_EQ(std::to_string(fields.comment_count), listed.comments);
      EXPECT_EQ(fields.title + " / " + fields.author + " / " + fields.group,
                listed.title_author_group);
      // Every comment line the count promises, when the block is there.
      const auto lines = SauceCommentLines(block);
      // All or nothing: a partial list of comments would fail here, while a count with no block
      // behind it is accepted.
      EXPECT_TRUE(lines.empty() || lines.size() == fields.comment_count);
      const int64_t payload = ListedPayload(listed.anomalies);
      // The record's own file size is the expected length unless the listing notes another
      // payload. Both sides are widened to 64 bits, so that -1 and large unsigned sizes compare
      // correctly.
      EXPECT_EQ(block.data_length, payload >= 0 ? payload : int64_t{fields.file_size});
    }
  }
  // Empty folders, or a corpus in which no record is found, would otherwise pass without testing
  // anything.
  EXPECT_GT(checked, 0);
  EXPECT_GT(with_record, 0);
}

}  // namespace
