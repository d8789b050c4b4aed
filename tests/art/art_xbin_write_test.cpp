// The XBIN writer's files read back as the viewer reads them (its library checks and the
// reference decoder) and their SAUCE trailers as the art readers read them: every cell,
// the palette and the font as given, and a record that now describes the XBIN while
// keeping what the art's author wrote.
#include "art/art_xbin_write.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/fake_files.h"
#include "support/file_layer_guard.h"
#include "support/xbin_reference.h"
#include "xbin/xbin_check.h"

namespace {

constexpr uint32_t Width = 70;  // more than one run's 64 cells
constexpr uint32_t Height = 4;

// Lines of one repeated cell, one character in many colours, and cells all different,
// so that runs of every kind are written.
void DrawCanvas(Canvas& canvas) {
  CanvasStart(canvas, Width, uint64_t{1} << 20);
  for (uint32_t y = 0; y < Height; ++y) {
    uint16_t* cells = CanvasLine(canvas, y);
    for (uint32_t x = 0; x < Width; ++x) {
      const uint32_t attribute = y == 1 ? x : y == 2 ? 0x1E : (x * 37 + y) & 0xFF;
      const uint32_t character = y == 0 ? 0xDB : y == 1 ? 'A' : (x * 11 + 32) & 0xFF;
      cells[x] = static_cast<uint16_t>(y == 0 ? 0x4FDB : (attribute << 8 | character));
    }
  }
}

// Copies the characters without a terminator, so the padding already in the record stays behind
// them. The caller must keep offset plus length within the field.
void PutText(uint8_t* record, int offset, const std::string& text) {
  std::memcpy(record + offset, text.data(), text.size());
}

// The record of an ANSi file as an editor writes it, with a file size and a size in
// TInfo that the XBIN must not keep.
void SetAnsiRecord(SauceBlock& sauce, uint8_t comment_count) {
  sauce.present = true;
  uint8_t* record = sauce.record;
  // The spaces come first because they are the padding of the text fields; the numbers and the
  // font name are then laid over them.
  std::memset(record, ' ', SauceRecordSize);
  PutText(record, 0, "SAUCE00");
  PutText(record, 7, "Title of it");
  PutText(record, 42, "Author");
  PutText(record, 62, "Group");
  PutText(record, 82, "20261224");
  // These 16 bytes run from the file size up to the font name: a size of 0x1234 with its low byte
  // first, the two type bytes, four 16-bit TInfo values (80, 25, 9, 7), the comment count and the
  // flags. The 9 and the 7 are not zero, so that the zeros expected in the XBIN's record show that
  // the writer replaced them.
  const uint8_t numbers[] = {0x34, 0x12, 0, 0, SauceCharacter, SauceAnsiFile, 80, 0, 25, 0,
                             9,    0,    7, 0, comment_count,  0x15};
  std::memcpy(record + SauceFileSizeOffset, numbers, sizeof numbers);
  // The font name is padded with zeros, not with spaces, so its 22 bytes are cleared again before
  // the name goes in.
  std::memset(record + 106, 0, 22);
  PutText(record, 106, "IBM VGA");
}

// Builds the id followed by 64 bytes for each line. A line starts with its own digit, '1', '2' and
// so on, and is spaces after that, so lines lost or swapped would show in a comparison. Two lines
// give 5 + 2 * 64 = 133 bytes.
std::vector<uint8_t> CommentBlock(int lines) {
  std::vector<uint8_t> block(static_cast<size_t>(SauceIdSize + lines * SauceCommentLineSize), ' ');
  std::memcpy(block.data(), "COMNT", SauceIdSize);
  for (int line = 0; line < lines; ++line)
    block[static_cast<size_t>(SauceIdSize + 64 * line)] = static_cast<uint8_t>('1' + line);
  return block;
}

// The record's count and the lines in the block are separate members so that a case can have a
// record claiming lines that the block does not hold.
struct WriteCase {
  std::string label;
  uint8_t flags;              // besides CompressFlag: PaletteFlag, FontFlag
  bool sauce;                 // the art has a trailer
  uint8_t recorded_comments;  // its record's count
  int comment_lines;          // the lines of the block as read
};

// What went into the writer and what came out. The picture's font pointer refers to the font
// vector here, so that vector must not be resized once the pointer is set, and a copy of this
// struct would still point into the original.
struct Written {
  ArtLoad art;
  ArtPicture picture;
  std::vector<uint8_t> font;
  std::vector<uint8_t> bytes;
};

void WriteCaseFile(const WriteCase& c, FakeFiles& fake, Written& w) {
  DrawCanvas(w.art.canvas);
  if (c.sauce) SetAnsiRecord(w.art.sauce, c.recorded_comments);
  if (c.comment_lines > 0) w.art.sauce.comment_block = CommentBlock(c.comment_lines);
  XbinHeader& header = w.picture.header;
  header = XbinHeaderBlank();
  header.width = Width;
  header.height = Height;
  // The 8 rows match the 256 * 8 font bytes made below.
  header.fontsize = c.flags & FontFlag ? 8 : 16;
  header.flags = static_cast<uint8_t>(CompressFlag | c.flags);
  // The palette and the font are filled in whatever the flags say, so a writer that ignored the
  // flags would put extra bytes into the files of the cases without them.
  for (int i = 0; i < PaletteSize; ++i) w.picture.palette[i] = static_cast<uint8_t>(63 - i);
  w.font.resize(256 * 8);
  for (size_t i = 0; i < w.font.size(); ++i) w.font[i] = static_cast<uint8_t>(i * 5 + 1);
  w.picture.font = w.font.data();

  BufferedFile out;
  BfCreate(out, "t.xb");
  ASSERT_EQ(out.Status, BfOk);
  EXPECT_TRUE(WriteArtXbin(out, w.picture, w.art));
  // Closing writes back the last block, so the status is tested again and the bytes are fetched
  // only afterwards.
  BfClose(out);
  ASSERT_EQ(out.Status, BfOk);
  w.bytes = fake.Data("t.xb");
}

TEST(ArtXbinWrite, TheViewerReadsBackEveryCellThePaletteTheFontAndTheTrailer) {
  const WriteCase cases[] = {
      {"palette, font and two comment lines", PaletteFlag | FontFlag, true, 2, 2},
      {"default colours, record without its comment block", 0, true, 3, 0},
      {"no trailer", PaletteFlag, false, 0, 0},
  };
  FakeFiles fake;
  const FileLayerGuard guard(fake);
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.label);
    Written w;
    WriteCaseFile(c, fake, w);

    const ReferencePicture reference = CheckReference(w.bytes.data(), w.bytes.size());
    EXPECT_EQ(reference.message, "");
    EXPECT_EQ(reference.width, Width);
    EXPECT_EQ(reference.height, Height);
    std::vector<uint16_t> cells;
    for (uint32_t y = 0; y < Height; ++y) {
      const uint16_t* line = CanvasLineCells(w.art.canvas, y);
      cells.insert(cells.end(), line, line + Width);
    }
    EXPECT_TRUE(reference.cells == cells);

    BufferedFile in;
    BfOpen(in, "t.xb", BfModeRead);
    ASSERT_EQ(in.Status, BfOk);
    const auto parts = std::make_unique<XbinFixedParts>();
    EXPECT_EQ(XbinReadFixedParts(in, *parts), "");
    EXPECT_EQ(parts->header.flags, CompressFlag | c.flags);
    if (c.flags & PaletteFlag) {
      EXPECT_EQ(std::memcmp(parts->palette, w.picture.palette, PaletteSize), 0);
    }
    if (c.flags & FontFlag) {
      EXPECT_EQ(std::memcmp(parts->font, w.font.data(), w.font.size()), 0);
    }
    uint8_t scratch[MaxRunData];
    EXPECT_EQ(XbinCheckCompressedImage(in, parts->header, scratch, [](uint16_t, int32_t) {}), "");
    // The header, palette, font and image have been read in file order, so the position is now the
    // first byte after the image. It is taken before the trailer is read, because that reads
    // elsewhere in the file.
    const int32_t image_end = BfPos(in);

    SauceBlock trailer;
    ASSERT_TRUE(ReadSauceBlock(in, static_cast<int32_t>(w.bytes.size()), trailer));
    BfClose(in);
    EXPECT_EQ(trailer.present, c.sauce);
    if (!c.sauce) {
      // Without a trailer not even the 0x1A byte may follow the image.
      EXPECT_EQ(static_cast<size_t>(image_end), w.bytes.size());
      continue;
    }
    EXPECT_EQ(w.bytes[static_cast<size_t>(image_end)], 0x1A);
    // The data length ends at the image and leaves out the 0x1A. With two comment lines the file
    // is the image + 1 + 133 + 128 bytes long.
    EXPECT_EQ(trailer.data_length, image_end);
    EXPECT_TRUE(trailer.comment_block == w.art.sauce.comment_block);
    EXPECT_EQ(w.bytes.size(), static_cast<size_t>(image_end) + 1 +
                                  w.art.sauce.comment_block.size() + SauceRecordSize);
    SauceFields fields;
    ReadSauceFields(trailer.record, fields);
    EXPECT_EQ(fields.file_size, static_cast<uint32_t>(image_end));
    EXPECT_EQ(fields.data_type, SauceXbinData);
    EXPECT_EQ(fields.file_type, 0);
    EXPECT_EQ(fields.tinfo[0], Width);
    EXPECT_EQ(fields.tinfo[1], Height);
    EXPECT_EQ(fields.tinfo[2], 0);
    EXPECT_EQ(fields.tinfo[3], 0);
    // The count comes from the block, not from the old record: the case that records 3 comments
    // but has no block must end up with 0.
    EXPECT_EQ(fields.comment_count, c.comment_lines);
    EXPECT_EQ(SauceCommentLines(trailer).size(), static_cast<size_t>(c.comment_lines));
    // What the art's author wrote stays.
    EXPECT_EQ(fields.title, "Title of it");
    EXPECT_EQ(fields.author, "Author");
    EXPECT_EQ(fields.group, "Group");
    EXPECT_EQ(fields.date, "20261224");
    EXPECT_EQ(fields.flags, 0x15);
    EXPECT_EQ(fields.font_name, "IBM VGA");
    // Together these two comparisons allow a change only from the file size up to the comment
    // count; the bytes from 105 on are the flags and the font name.
    EXPECT_EQ(std::memcmp(trailer.record, w.art.sauce.record, SauceFileSizeOffset), 0);
    EXPECT_EQ(std::memcmp(trailer.record + 105, w.art.sauce.record + 105, 23), 0);
  }
}

// With no lines to write, the trailer follows the header at once, so the size it records is that
// of the header alone and both dimensions are 0.
TEST(ArtXbinWrite, AnEmptyPictureIsAHeaderAndItsTrailer) {
  FakeFiles fake;
  const FileLayerGuard guard(fake);
  ArtLoad art;
  CanvasStart(art.canvas, 80, 1000);
  SetAnsiRecord(art.sauce, 0);
  ArtPicture picture;
  picture.header = XbinHeaderBlank();
  picture.header.fontsize = 16;
  picture.header.flags = CompressFlag;
  BufferedFile out;
  BfCreate(out, "t.xb");
  EXPECT_TRUE(WriteArtXbin(out, picture, art));
  BfClose(out);
  const std::vector<uint8_t> bytes = fake.Data("t.xb");
  EXPECT_EQ(CheckReference(bytes.data(), bytes.size()).message, "");
  ASSERT_EQ(bytes.size(), static_cast<size_t>(XbinHeaderSize + 1 + SauceRecordSize));
  EXPECT_EQ(bytes[XbinHeaderSize], 0x1A);
  SauceFields fields;
  ReadSauceFields(bytes.data() + XbinHeaderSize + 1, fields);
  EXPECT_EQ(fields.file_size, static_cast<uint32_t>(XbinHeaderSize));
  EXPECT_EQ(fields.tinfo[0], 0);
  EXPECT_EQ(fields.tinfo[1], 0);
}

TEST(ArtXbinWrite, AFullDiskBeforeTheLinesIsAFailedWrite) {
  FakeFiles fake;
  fake.disk_space = 100;
  const FileLayerGuard guard(fake);
  Written w;
  DrawCanvas(w.art.canvas);
  w.picture.header = XbinHeaderBlank();
  w.picture.header.width = Width;
  w.picture.header.height = Height;
  w.picture.header.fontsize = 16;
  w.picture.header.flags = CompressFlag | FontFlag;
  // 256 characters of 16 rows make 4096 bytes, a whole block by themselves, so with the header in
  // front of them they run into the second block.
  w.font.assign(256 * 16, 0x55);
  w.picture.font = w.font.data();
  BufferedFile out;
  BfCreate(out, "t.xb");
  // The font passes the first block, whose write-back the disk refuses.
  EXPECT_FALSE(WriteArtXbin(out, w.picture, w.art));
  EXPECT_EQ(out.Status, BfShortWrite);
  BfClose(out);
}

}  // namespace
