#include "xb2png/picture_input.h"

#include <algorithm>
#include <cstring>

#include "art/art_picture.h"
#include "art/cell_dump_load.h"
#include "common/command_line.h"
#include "common/dos_files.h"
#include "xb2png/xb2png_state.h"
#include "xbin/line_decode.h"
#include "xbin/sauce_fields.h"

namespace {

bool EndsWith(const std::string& name, const char* suffix) {
  const size_t length = std::strlen(suffix);
  if (name.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = name[name.size() - length + i];
    if (static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c) != suffix[i]) return false;
  }
  return true;
}

// The kind named by the options, else by the extension; XBIN when neither says.
InputFormat NamedFormat(const std::string& name) {
  if (Xb2png.Options.format != InputFormat::FromContent) return Xb2png.Options.format;
  if (EndsWith(name, ".adf")) return InputFormat::Adf;
  if (EndsWith(name, ".bin")) return InputFormat::Bin;
  if (NamedAsTextArt(name)) return InputFormat::Ansi;
  return InputFormat::Xbin;
}

const char* KindName(InputFormat format) {
  if (format == InputFormat::Adf) return "ADF";
  if (format == InputFormat::Bin) return "BIN";
  if (format == InputFormat::Ansi) return "ANSI";
  return "XBIN";
}

bool StartsAsXbin(BufferedFile& file) {
  uint8_t id[5];
  BfRead(file, id, sizeof id);
  const bool xbin = file.Status == BfOk && std::memcmp(id, "XBIN\x1A", 5) == 0;
  file.Status = BfOk;  // a short file is told apart by its own reader
  BfSeek(file, 0);
  return xbin;
}

// Whether the file's SAUCE record calls it character data (ANSI, ASCII, PCBoard, ...).
bool SauceSaysText(BufferedFile& file) {
  SauceBlock sauce;
  const int32_t size = BfSize(file);
  const bool text = file.Status == BfOk && ReadSauceBlock(file, size, sauce) && sauce.present &&
                    sauce.record[SauceDataTypeOffset] == SauceCharacter;
  file.Status = BfOk;  // a file that cannot be read is told apart by its own reader
  BfSeek(file, 0);
  return text;
}

// The letter spacing a record of character or binary text asks for, unless --dots says.
bool NineDots(const uint8_t record[SauceRecordSize]) {
  if (Xb2png.Options.dots != 0) return Xb2png.Options.dots == 9;
  if (record == nullptr) return false;
  SauceFields fields;
  ReadSauceFields(record, fields);
  const bool text = fields.data_type == SauceCharacter || fields.data_type == SauceBinaryText;
  return text && (fields.flags & SauceSpacingMask) == SauceNineDots;
}

void NoteLineStart(uint16_t line, int32_t offset) {
  if (line == Xb2png.Options.first_line) Xb2png.Picture.first_line_offset = offset;
}

std::string OpenXbin() {
  PictureSource& p = Xb2png.Picture;
  std::string problem = XbinReadFixedParts(p.file, p.parts);
  if (!problem.empty()) return problem;
  p.width = p.parts.header.width;
  p.lines = p.parts.header.height;
  p.compressed = (p.parts.header.flags & CompressFlag) != 0;
  p.image_start = BfPos(p.file);
  p.first_line_offset = p.image_start;
  if (p.width == 0) return {};
  if (p.compressed) {
    return std::string(
        XbinCheckCompressedImage(p.file, p.parts.header, p.run_scratch, NoteLineStart));
  }
  return std::string(XbinCheckUncompressedImage(p.file, p.parts.header));
}

std::string OpenAdf() {
  PictureSource& p = Xb2png.Picture;
  const int32_t size = BfSize(p.file);
  if (p.file.Status != BfOk) return "Error determining size of ADF file";
  AdfParts adf;
  const std::string problem = ReadAdfParts(p.file, size, adf);
  if (!problem.empty()) return problem;
  // The picture the converter makes of it: 16 of the palette entries, the font, 80
  // columns, blinking off.
  std::memcpy(p.parts.palette, adf.palette, PaletteSize);
  std::memcpy(p.parts.font, adf.font, AdfFontSize);
  p.parts.header = XbinHeaderBlank();
  p.parts.header.fontsize = 16;
  p.parts.header.flags = PaletteFlag | FontFlag | NonBlinkFlag;
  p.parts.font_chars = 256;
  p.width = adf.lines == 0 ? 0 : AdfLineCells;
  p.lines = adf.lines;
  p.image_start = AdfImageStart;
  return {};
}

// The cells and the trailer found as the viewer's --format=bin finds them.
std::string OpenBin() {
  PictureSource& p = Xb2png.Picture;
  const int32_t size = BfSize(p.file);
  if (p.file.Status != BfOk) return "Error determining size of BIN file";
  SauceBlock sauce;
  if (!ReadSauceBlock(p.file, size, sauce)) return "Error reading SAUCE info from BIN file";
  const BinLayout layout = BinLayoutOf(sauce, static_cast<uint32_t>(Xb2png.Options.bin_width));
  p.parts.header = XbinHeaderBlank();
  p.parts.header.fontsize = 16;
  p.parts.font_chars = 256;
  // A BIN has no header: its record says whether bit 7 is blink and how letters are spaced.
  if (layout.ice) p.parts.header.flags |= NonBlinkFlag;
  p.nine_dots = NineDots(sauce.present ? sauce.record : nullptr);
  p.width = layout.width;
  p.lines = layout.lines;
  if (p.lines == 0) p.width = 0;
  p.image_start = 0;
  return {};
}

// ANSI art drawn whole into a canvas, as the converter draws it, and its XBIN picture.
std::string OpenAnsi(const std::string& name) {
  PictureSource& p = Xb2png.Picture;
  p.art = std::make_unique<ArtLoad>();
  ArtLoadOptions options;
  options.width = static_cast<uint32_t>(Xb2png.Options.bin_width);
  options.max_cells = Xb2png.Options.max_cells;
  std::string problem = LoadArtFile(name, options, *p.art);
  if (!problem.empty()) return problem;
  ArtPicture picture;
  MakeArtPicture(*p.art, picture);
  p.parts.header = picture.header;
  p.parts.font_chars = 256;
  std::memcpy(p.parts.palette, picture.palette, PaletteSize);
  if (picture.font)
    std::memcpy(p.parts.font, picture.font,
                static_cast<size_t>(FontBlockSize(picture.header.fontsize, 0)));
  p.width = picture.header.width;
  p.lines = picture.header.height;
  p.nine_dots = NineDots(p.art->sauce.present ? p.art->sauce.record : nullptr);
  p.notes = ArtPictureNotes(picture);
  return {};
}

}  // namespace

std::string OpenPicture(const std::string& name) {
  PictureSource& p = Xb2png.Picture;
  p.compressed = false;
  p.first_line_offset = 0;
  p.nine_dots = Xb2png.Options.dots == 9;
  p.art.reset();
  p.notes.clear();
  // Found before the file is read, so that a batch goes on past it.
  std::string too_large = DosTooLargeProblem(name);
  if (!too_large.empty()) return too_large;
  InputFormat format = NamedFormat(name);
  BfOpen(p.file, name.c_str(), BfModeRead);
  if (p.file.Status == BfNoMemory) {
    return "Insufficient memory: --heap=" + std::to_string(HeapOption()) +
           " leaves no room for the file's buffer";
  }
  if (p.file.Status != BfOk)
    return std::string("Error opening ") + KindName(format) + " file " + name;
  if (Xb2png.Options.format == InputFormat::FromContent) {
    if (StartsAsXbin(p.file)) {
      format = InputFormat::Xbin;
    } else if (SauceSaysText(p.file)) {
      format = InputFormat::Ansi;
    }
  }
  p.kind = KindName(format);
  if (format == InputFormat::Ansi) {
    // The art loader reads the file on its own: one buffer at a time in the heap.
    BfClose(p.file);
    return OpenAnsi(name);
  }
  if (format == InputFormat::Adf) return OpenAdf();
  if (format == InputFormat::Bin) return OpenBin();
  return OpenXbin();
}

void ClosePicture() {
  BfClose(Xb2png.Picture.file);
  Xb2png.Picture.art.reset();
}

int64_t PictureSourceBytes() {
  const PictureSource& p = Xb2png.Picture;
  if (!p.art) return 0;
  const Canvas& canvas = p.art->canvas;
  const int64_t block_cells = int64_t{CanvasBlockLines} * canvas.width;
  int64_t bytes = static_cast<int64_t>(canvas.cells.size()) * block_cells * 2 +
                  static_cast<int64_t>(canvas.true_ids.size()) * block_cells * 4;
  // The 24-bit colours' lookup: an id for each DAC colour.
  if (CanvasHasTrueColour(canvas)) bytes += (int64_t{1} << 18) * 2;
  return bytes;
}

PictureLook PictureLookWithOptions() {
  const PictureSource& p = Xb2png.Picture;
  const Xb2pngOptions& options = Xb2png.Options;
  uint8_t flags = p.parts.header.flags;
  if (options.ice) flags |= NonBlinkFlag;
  return PictureLook{
      flags,      p.parts.header.fontsize, p.parts.font_chars, p.parts.palette, p.parts.font,
      p.nine_dots};
}

bool SeekPictureLine(uint32_t first) {
  PictureSource& p = Xb2png.Picture;
  if (p.art) {
    p.next_art_line = first;
    return true;
  }
  if (p.compressed) {
    BfSeek(p.file, p.first_line_offset);
  } else {
    BfSeek(p.file, static_cast<int32_t>(p.image_start + int64_t{2} * p.width * first));
  }
  return p.file.Status == BfOk;
}

bool ReadPictureLine(uint8_t* cells) {
  PictureSource& p = Xb2png.Picture;
  if (p.art) {
    const uint16_t* line = CanvasLineCells(p.art->canvas, p.next_art_line++);
    for (uint32_t x = 0; x < p.width; ++x) {
      cells[2 * x] = static_cast<uint8_t>(line[x]);
      cells[2 * x + 1] = static_cast<uint8_t>(line[x] >> 8);
    }
    return true;
  }
  if (p.compressed) return DecodeLineCells(p.file, 0, p.width, p.run_scratch, cells);
  // A line may be longer than one read takes.
  constexpr uint32_t MaxRead = 65534;
  for (uint32_t done = 0; done < 2 * p.width;) {
    const uint32_t count = std::min(MaxRead, 2 * p.width - done);
    BfRead(p.file, cells + done, static_cast<uint16_t>(count));
    if (p.file.Status != BfOk) return false;
    done += count;
  }
  return true;
}
